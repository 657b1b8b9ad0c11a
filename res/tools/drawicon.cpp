// Draws the program's icon (a mixer truck on a blue tile) into res/images/
// at every size the desktop asks for, "appicon_<size>.png". Run it again
// after a change and commit the images:
//
//   cmake --build build --target drawicon && build/res/tools/drawicon res/images

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

QImage DrawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Drawn on a 64-unit grid, scaled to the size.
    p.scale(size / 64.0, size / 64.0);

    // The tile.
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(0x2F, 0x7F, 0xD0));
    tile.setColorAt(1, QColor(0x17, 0x4E, 0x8F));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 12, 12);

    // The chassis and the cab.
    p.setBrush(QColor(0xF2, 0xF2, 0xF2));
    p.drawRect(QRectF(8, 40, 48, 6));
    QPainterPath cab;
    cab.moveTo(42, 40);
    cab.lineTo(42, 24);
    cab.lineTo(51, 24);
    cab.lineTo(57, 32);
    cab.lineTo(57, 40);
    cab.closeSubpath();
    p.setBrush(QColor(0xFF, 0xC1, 0x2E));
    p.drawPath(cab);
    p.setBrush(QColor(0x9C, 0xD3, 0xFF));
    QPainterPath window;
    window.moveTo(45, 27);
    window.lineTo(50, 27);
    window.lineTo(54, 32);
    window.lineTo(45, 32);
    window.closeSubpath();
    p.drawPath(window);

    // The drum, tilted, with its stripes.
    p.save();
    p.translate(24, 31);
    p.rotate(-12);
    p.setBrush(QColor(0xF5, 0xF5, 0xF5));
    p.drawEllipse(QRectF(-17, -10, 34, 20));
    p.setPen(QPen(QColor(0xE0, 0x4B, 0x2A), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-6, -8), QPointF(2, 8));
    p.drawLine(QPointF(4, -9), QPointF(11, 6));
    p.restore();

    // The wheels.
    p.setPen(Qt::NoPen);
    for (const double x : { 16.0, 30.0, 50.0 }) {
        p.setBrush(QColor(0x22, 0x22, 0x22));
        p.drawEllipse(QPointF(x, 48), 5.5, 5.5);
        p.setBrush(QColor(0xBB, 0xBB, 0xBB));
        p.drawEllipse(QPointF(x, 48), 2.2, 2.2);
    }
    p.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawicon OUT_DIR\n");
        return 2;
    }
    int failures = 0;
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 }) {
        const QString path = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/appicon_%1.png").arg(size);
        if (!DrawIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
