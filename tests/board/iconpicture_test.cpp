// A vehicle icon draws its truck whole on a screen of twice the density, as
// it does at 1x.
#include "dispatch/mystatic.h"
#include "kit/controlutil.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The icon drawn with bitmap into an image of the screen's ratio, brought
// down to 22 by 22 device-independent pixels.
QImage DrawnIcon(const QPixmap& bitmap, qreal ratio)
{
    QWidget parent;
    CMyStatic icon;
    icon.Create(&parent, QRect(0, 0, 22, 22), 4000);
    icon.SetBitmap(bitmap);
    QImage image(QSize(22, 22) * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    icon.render(&image);
    image.setDevicePixelRatio(1.0);
    return image.scaled(22, 22, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TEST(IconPicture, TheTruckIsDrawnWholeAtTwiceTheDensity)
{
    const QImage one = DrawnIcon(kit::LoadImageFile("179.png", 1.0), 1.0);
    const QImage two = DrawnIcon(kit::LoadImageFile("179.png", 2.0), 2.0);
    // Pixel for pixel the two are near: the same truck at the same place.
    int far = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x) {
            const QColor a = one.pixelColor(x, y);
            const QColor b = two.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 150)
                ++far;
        }
    EXPECT_LT(far, 22 * 22 / 10) << "pixels far from the 1x icon's";
}

} // namespace
