/*
 * Gives Qt's buttons the kit's way of reporting: a click becomes BN_CLICKED, sent to the owning
 * window. The connections use clicked and not toggled, so a state set by code sends nothing.
 * Pictures are loaded by file name, and the focus ring is painted after them so that it stays
 * visible.
 */
#include "kit/button.h"

#include "kit/controlutil.h"
#include "kit/types.h"

#include <QPainter>

namespace {

// The focus of a picture control, whose picture covers the style's own
// focus frame: a ring just inside its edge, white round the highlight
// colour, so that it shows on the dark menu bar and on a light page alike.
void DrawFocusRing(QWidget* w)
{
    if (!w->hasFocus())
        return;
    QPainter painter(w);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    // The half pixel puts the one-pixel pen on whole pixels: in a control 20 wide this ring runs
    // from 0.5 to 19.5, the inner one from 1.5 to 18.5.
    painter.drawRect(QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(QPen(w->palette().color(QPalette::Active, QPalette::Highlight).darker(130), 1));
    painter.drawRect(QRectF(w->rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

} // namespace

CButton::CButton(QWidget* parent)
    : QPushButton(parent)
{
    // Qt makes push buttons in a dialog auto-default, which lets Enter press them; this turns it
    // off.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { kit::NotifyOwner(this, BN_CLICKED); });
}

void CButton::SetBitmap(const std::string& imageFile)
{
    const QPixmap pm = kit::LoadImageFile(imageFile);
    if (pm.isNull())
        return;
    setIcon(QIcon(pm));
    setIconSize(pm.deviceIndependentSize().toSize());
    m_bPicture = true;
}

void CButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (m_bPicture)
        DrawFocusRing(this);
}

CCheckBox::CCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    connect(this, &QCheckBox::clicked, this, [this] { kit::NotifyOwner(this, BN_CLICKED); });
}

void CCheckBox::SetBitmap(const std::string& imageFile)
{
    // An image that cannot be loaded leaves a null pixmap, and the box is then drawn in the
    // ordinary way.
    m_bitmap = kit::LoadImageFile(imageFile);
    update();
}

void CCheckBox::paintEvent(QPaintEvent* event)
{
    if (m_bitmap.isNull()) {
        QCheckBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QSize size = m_bitmap.deviceIndependentSize().toSize();
    painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_bitmap);
    // This painter has to end before DrawFocusRing opens its own on the same widget.
    painter.end();
    DrawFocusRing(this);
}

bool CCheckBox::hitButton(const QPoint& pos) const
{
    // The style's hit area fits its own box and text; with a picture the whole control takes the
    // click.
    return m_bitmap.isNull() ? QCheckBox::hitButton(pos) : rect().contains(pos);
}

CRadioButton::CRadioButton(QWidget* parent)
    : QRadioButton(parent)
{
    connect(this, &QRadioButton::clicked, this, [this] { kit::NotifyOwner(this, BN_CLICKED); });
}

void CRadioButton::SetCheck(bool checked)
{
    if (checked == isChecked())
        return;
    // Qt does not let the checked button of an exclusive group be unchecked by code, so the
    // exclusiveness is lifted for the change and then restored.
    const bool exclusive = autoExclusive();
    setAutoExclusive(false);
    setChecked(checked);
    setAutoExclusive(exclusive);
}

CImageRadio::CImageRadio(QWidget* parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setAutoExclusive(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] { kit::NotifyOwner(this, BN_CLICKED); });
}

void CImageRadio::SetCheck(bool checked)
{
    if (checked == isChecked())
        return;
    const bool exclusive = autoExclusive();
    setAutoExclusive(false);
    setChecked(checked);
    setAutoExclusive(exclusive);
}

void CImageRadio::SetBitmap(const std::string& imageFile)
{
    const QPixmap pm = kit::LoadImageFile(imageFile);
    if (pm.isNull())
        return;
    setIcon(QIcon(pm));
    setIconSize(pm.deviceIndependentSize().toSize());
}

void CImageRadio::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    DrawFocusRing(this);
}
