#pragma once

// The message box of kit::MessageBox: a dialog of the window it belongs to,
// centred on it, framed as the program's skinned windows are (no frame of
// the window manager's, which would offer to minimize and maximize it): a
// border, a caption strip that moves it and holds the caption and a close
// box, wide enough for the caption as well as the text.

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

    // The least width that shows the caption in the strip beside the close
    // box.
    static int CaptionWidth(const QString& caption);
    // The caption strip's height and its close box.
    static constexpr int kCaptionHeight = 28;
    QAbstractButton* CloseBox() const { return m_pCloseBox; }
    // Paints a box's frame: the caption strip with the box's title, elided
    // before textRight, and a border (also the wait box's frame).
    static void PaintFrame(QWidget& box, int textRight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<std::pair<QAbstractButton*, int>> m_buttons;
    QAbstractButton* m_pCloseBox = nullptr;
};
