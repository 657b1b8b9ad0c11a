/*
 * Builds its controls once; each Show call then refreshes the two texts, and only a call that
 * finds the box hidden also sizes, places and raises it.
 */
#include "kit/waitbox.h"

#include "kit/messagebox.h"
#include "kit/uiwnd.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CWaitBox::CWaitBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("IDD_POST_WAIT");
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(parent ? parent->window()->windowTitle() : QString());
    auto* layout = new QVBoxLayout(this);
    // Below the caption strip, inside the border.
    layout->setContentsMargins(12, kCaptionHeight + 8, 12, 12);
    m_pText = new QLabel(this);
    // Plain text keeps any markup in the given text from being interpreted.
    m_pText->setTextFormat(Qt::PlainText);
    m_pText->setAlignment(Qt::AlignCenter);
    m_pSeconds = new QLabel(this);
    m_pSeconds->setTextFormat(Qt::PlainText);
    m_pSeconds->setAlignment(Qt::AlignCenter);
    m_pCancel = new QPushButton(QString::fromUtf8("取消"), this);
    m_pCancel->setObjectName("IDCANCEL");
    // A push button in a QDialog is auto-default, so Enter would otherwise give up the wait;
    // Escape still rejects.
    m_pCancel->setAutoDefault(false);
    layout->addWidget(m_pText);
    layout->addWidget(m_pSeconds);
    layout->addWidget(m_pCancel, 0, Qt::AlignHCenter);
    setMinimumSize(240, 130);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CWaitBox::Show(const std::string& text, int seconds)
{
    m_pText->setText(QString::fromStdString(text));
    m_pSeconds->setText(QString::fromUtf8("已等待 %1 秒").arg(seconds));
    // While visible, the box keeps the size and place worked out from its first texts.
    if (isVisible())
        return;
    // Of its own size: nothing to resize, minimize or maximize.
    setFixedSize(sizeHint().expandedTo(minimumSize()));
    if (QWidget* owner = parentWidget()) {
        // Needs the final size set above: an 800x600 owner at (0,0) has its centre at (399,299),
        // so a 240x130 box goes to (280,235).
        const QRect frame = owner->window()->frameGeometry();
        move(frame.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

std::string CWaitBox::Text() const
{
    return m_pText->text().toStdString();
}

std::string CWaitBox::SecondsText() const
{
    return m_pSeconds->text().toStdString();
}

void CWaitBox::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Framed as the message boxes are: a caption strip and a border.
    CMessageBox::PaintFrame(*this, width() - 10);
}
