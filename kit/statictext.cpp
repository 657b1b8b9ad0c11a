/*
 * Labels and pictures of the skin that can report a left click to their owner as BN_CLICKED.
 * Clicks go through QLabel's handling first, then through kit::NotifyOwner.
 */
#include "kit/statictext.h"

#include "kit/controlutil.h"
#include "kit/types.h"

#include <QMouseEvent>
#include <QPainter>

CStatic::CStatic(QWidget* parent)
    : QLabel(parent)
{
    // What a static shows is text, whoever wrote it.
    setTextFormat(Qt::PlainText);
}

void CStatic::SetOwnerDraw(std::function<void(QPainter&, const QRect&)> draw)
{
    m_draw = std::move(draw);
    update();
}

void CStatic::paintEvent(QPaintEvent* event)
{
    // Setting an empty routine brings the label's normal painting back.
    if (!m_draw) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    m_draw(painter, rect());
}

void CStatic::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (m_bNotify && event->button() == Qt::LeftButton)
        kit::NotifyOwner(this, BN_CLICKED);
}

CWLPicture::CWLPicture(QWidget* parent)
    : QLabel(parent)
{
    // The pixmap is stretched to the widget's size, whatever its own.
    setScaledContents(true);
}

void CWLPicture::SetBitmap(const QPixmap& bitmap)
{
    setPixmap(bitmap);
}

void CWLPicture::SetBitmapFile(const std::string& imageFile)
{
    setPixmap(kit::LoadImageFile(imageFile));
}

void CWLPicture::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    // Unlike CStatic, a picture notifies without being switched on.
    if (event->button() == Qt::LeftButton)
        kit::NotifyOwner(this, BN_CLICKED);
}
