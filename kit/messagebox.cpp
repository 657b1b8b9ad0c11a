/*
 * Turns a type word into a QMessageBox's icon and buttons and draws its own frame in place of the
 * window manager's. The constructor pairs each button with its id, reserves room for the caption
 * strip in the layout and adds the close box; resizing puts that box in the corner, and painting
 * lays the frame over the base class's output. After the box has closed, Answer maps the clicked
 * button back to its id.
 */
#include "kit/messagebox.h"

#include "kit/controlutil.h"
#include "kit/types.h"
#include "kit/uiwnd.h"
#include "kit/windowframe.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>

CMessageBox::CMessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type)
    : QMessageBox(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(kit::Q(caption));
    setText(kit::Q(text));
    setTextFormat(Qt::PlainText);
    // The icon is one value in these four bits, not a set of flags, so it is compared whole; an
    // unknown value leaves the box without an icon.
    switch (type & 0xF0) {
    case MB_ICONERROR:
        setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Button {
        const char* text;
        int id;
        QMessageBox::ButtonRole role;
    };
    std::vector<Button> buttons;
    switch (type & 0xF) {
    case MB_OKCANCEL:
        buttons = { { "确定", IDOK, QMessageBox::AcceptRole }, { "取消", IDCANCEL, QMessageBox::RejectRole } };
        break;
    case MB_YESNO:
        buttons = { { "是(&Y)", IDYES, QMessageBox::YesRole }, { "否(&N)", IDNO, QMessageBox::NoRole } };
        break;
    case MB_YESNOCANCEL:
        buttons = { { "是(&Y)", IDYES, QMessageBox::YesRole }, { "否(&N)", IDNO, QMessageBox::NoRole },
            { "取消", IDCANCEL, QMessageBox::RejectRole } };
        break;
    // An unknown button set falls back to OK alone, so the list is never empty and the indexing
    // and back() below hold.
    default:
        buttons = { { "确定", IDOK, QMessageBox::AcceptRole } };
        break;
    }
    for (const Button& b : buttons)
        m_buttons.emplace_back(addButton(kit::Q(b.text), b.role), b.id);
    // The second-button flag is ignored when there is only one button: index 1 would lie past the
    // end.
    const std::size_t nDefault = (type & MB_DEFBUTTON2) && m_buttons.size() > 1 ? 1 : 0;
    setDefaultButton(static_cast<QPushButton*>(m_buttons[nDefault].first));
    // Cancel is put last in its sets, so back() is the button for Escape. Yes/No sets none here
    // and leaves the choice to QMessageBox.
    if (buttons.back().id == IDCANCEL || buttons.size() == 1)
        setEscapeButton(m_buttons.back().first);
    // The box sizes itself to its layout: room above it for the caption
    // strip, and a strut across its grid keeps it as wide as the caption
    // needs.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        QMargins margins = grid->contentsMargins();
        margins.setTop(margins.top() + kCaptionHeight);
        grid->setContentsMargins(margins);
        grid->addItem(new QSpacerItem(CaptionWidth(windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
    // The close box: the road of the window manager's close (the escape
    // button's answer).
    auto* closeBox = new QToolButton(this);
    closeBox->setText(QString::fromUtf8("×"));
    closeBox->setAutoRaise(true);
    closeBox->setFocusPolicy(Qt::NoFocus);
    closeBox->setStyleSheet("QToolButton { color: white; border: none; font-size: 16px; }"
                            " QToolButton:hover { background: #c0392b; }");
    connect(closeBox, &QToolButton::clicked, this, &QWidget::close);
    m_pCloseBox = closeBox;
    new CWindowFrame(this, kCaptionHeight);
}

void CMessageBox::resizeEvent(QResizeEvent* event)
{
    QMessageBox::resizeEvent(event);
    // The close box is outside the layout and is placed by hand, inside the one-pixel border: in a
    // box 300 wide it covers x 271 to 298 and y 1 to 26.
    m_pCloseBox->setGeometry(width() - kCaptionHeight - 1, 1, kCaptionHeight, kCaptionHeight - 2);
}

void CMessageBox::paintEvent(QPaintEvent* event)
{
    QMessageBox::paintEvent(event);
    PaintFrame(*this, width() - kCaptionHeight - 4);
}

// Opens a painter on the box, so it must be called from that box's paint event.
void CMessageBox::PaintFrame(QWidget& box, int textRight)
{
    QPainter painter(&box);
    const QColor frame = QColor::fromRgb(CUIWnd::kFrameBorderColour);
    painter.fillRect(QRect(0, 0, box.width(), kCaptionHeight), frame);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRect text(10, 0, textRight - 10, kCaptionHeight);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(box.windowTitle(), Qt::ElideRight, text.width()));
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced to keep the right and bottom edges visible.
    painter.drawRect(box.rect().adjusted(0, 0, -1, -1));
}

int CMessageBox::Answer() const
{
    // With no button clicked, clickedButton() is null, matches nothing and leads to the fallback
    // below.
    for (const auto& [button, id] : m_buttons)
        if (clickedButton() == button)
            return id;
    return m_buttons.size() == 1 ? IDOK : IDCANCEL;
}

int CMessageBox::CaptionWidth(const QString& caption)
{
    // The caption in bold, its margin and the close box.
    QFont font = QApplication::font();
    font.setBold(true);
    // A caption 100 wide gives 162. In a box of that width the strip's text runs from 10 to 130,
    // which leaves 20 pixels to spare before it would be elided.
    return QFontMetrics(font).horizontalAdvance(caption) + 10 + kCaptionHeight + 4 + 20;
}
