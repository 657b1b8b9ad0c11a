#include "kit/messagebox.h"

#include "kit/controlutil.h"
#include "kit/types.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

CMessageBox::CMessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type)
    : QMessageBox(parent)
{
    setWindowFlags(kit::DialogFlags());
    setWindowTitle(kit::Q(caption));
    setText(kit::Q(text));
    setTextFormat(Qt::PlainText);
    switch (type & 0xF0) {
    case MB_ICONERROR: setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Button {
        const char* text;
        int id;
        QMessageBox::ButtonRole role;
    };
    std::vector<Button> buttons;
    switch (type & 0xF) {
    case MB_OKCANCEL: buttons = {{"确定", IDOK, QMessageBox::AcceptRole}, {"取消", IDCANCEL, QMessageBox::RejectRole}}; break;
    case MB_YESNO: buttons = {{"是(&Y)", IDYES, QMessageBox::YesRole}, {"否(&N)", IDNO, QMessageBox::NoRole}}; break;
    case MB_YESNOCANCEL:
        buttons = {{"是(&Y)", IDYES, QMessageBox::YesRole}, {"否(&N)", IDNO, QMessageBox::NoRole},
                   {"取消", IDCANCEL, QMessageBox::RejectRole}};
        break;
    default: buttons = {{"确定", IDOK, QMessageBox::AcceptRole}}; break;
    }
    for (const Button& b : buttons)
        m_buttons.emplace_back(addButton(kit::Q(b.text), b.role), b.id);
    const std::size_t nDefault = (type & MB_DEFBUTTON2) && m_buttons.size() > 1 ? 1 : 0;
    setDefaultButton(static_cast<QPushButton*>(m_buttons[nDefault].first));
    if (buttons.back().id == IDCANCEL || buttons.size() == 1)
        setEscapeButton(m_buttons.back().first);
    // The box sizes itself to its layout: a strut across its grid keeps it
    // as wide as its caption needs.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addItem(new QSpacerItem(CaptionWidth(windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

int CMessageBox::Answer() const
{
    for (const auto& [button, id] : m_buttons)
        if (clickedButton() == button)
            return id;
    return m_buttons.size() == 1 ? IDOK : IDCANCEL;
}

int CMessageBox::CaptionWidth(const QString& caption)
{
    // A title bar's font is a window manager's choice: the application's
    // own, in bold, is a fair measure of it. Room on the left for the
    // window's icon and on the right for the close box and the margins.
    QFont font = QApplication::font();
    font.setBold(true);
    const int kIconAndBoxes = 96;
    return QFontMetrics(font).horizontalAdvance(caption) + kIconAndBoxes;
}
