#pragma once

// The message box of kit::MessageBox: a dialog of the window it belongs to,
// with the window manager's dialog frame (a close box, no minimize or
// maximize box), centred on its owner and wide enough for its caption as
// well as its text.

#include <QMessageBox>

#include <string>
#include <utility>
#include <vector>

class CMessageBox : public QMessageBox {
    Q_OBJECT
public:
    // type is MB_ buttons | MB_ icon | MB_DEFBUTTON2.
    CMessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type);

    // The answer of the button pressed (IDOK, IDCANCEL, IDYES or IDNO); the
    // close box answers IDCANCEL, or IDOK when OK is the only button.
    int Answer() const;

    // The least width that shows the caption in the window manager's title
    // bar beside its close box.
    static int CaptionWidth(const QString& caption);

private:
    std::vector<std::pair<QAbstractButton*, int>> m_buttons;
};
