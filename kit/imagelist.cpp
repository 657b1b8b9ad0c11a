/*
 * Cuts pixmap strips into cells of one size and keeps each cell twice, as a pixmap and as a ready
 * icon, under the same index. Create sets the cell size and empties the list; Add refuses pictures
 * while the cell width is not positive.
 */
#include "kit/imagelist.h"

#include "kit/controlutil.h"

#include <QBitmap>

void CImageList::Create(int cx, int cy)
{
    m_cx = cx;
    m_cy = cy;
    m_images.clear();
    m_icons.clear();
}

int CImageList::Add(const QPixmap& bitmap, const QColor& mask)
{
    if (bitmap.isNull() || m_cx <= 0)
        return -1;
    QPixmap source = bitmap;
    if (mask.isValid())
        source.setMask(source.createMaskFromColor(mask, Qt::MaskInColor));
    const int first = GetImageCount();
    // A picture drawn at twice the density is cut in twice the pixels.
    const qreal ratio = source.devicePixelRatio();
    const int cx = qRound(m_cx * ratio);
    const int cy = qRound(m_cy * ratio);
    // With cells 16 pixels wide a strip of 70 gives 4 images and its last 6 pixels are left out; a
    // strip narrower than a cell still gives 1.
    const int n = std::max(1, source.width() / cx);
    for (int i = 0; i < n; ++i) {
        m_images.push_back(source.copy(i * cx, 0, cx, std::min(cy, source.height())));
        m_images.back().setDevicePixelRatio(ratio);
        m_icons.push_back(m_images.back().isNull() ? QIcon() : QIcon(m_images.back()));
    }
    return first;
}

int CImageList::Add(int bitmapResource, const QColor& mask)
{
    return Add(kit::LoadBitmap(bitmapResource), mask);
}

QIcon CImageList::Icon(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_icons.size()))
        return QIcon();
    return m_icons[static_cast<std::size_t>(index)];
}
