// Draws the program's own images into res/images/ (PNG). Run it again after a
// change and commit the images:
//
//   cmake --build build --target drawimages && build/res/tools/drawimages res/images
//
// The images are looked up by resource number ("173.png") or by the file name
// that the skin names ("menu_user.png" for "menu_user.bmp").

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <functional>

namespace {

// Paints a fixed set of pictures with QPainter and writes each one as a PNG into a single folder.
// main sets the folder and runs the drawing functions once per scale; these describe a picture as
// a painting callback, Draw turns it into an image at the current scale, and Save names and writes
// it. Folder, scale and failure count are shared through the variables here, so folder and scale
// must be set before a picture is drawn. A failed write does not stop the run; it is counted and
// decides the exit code.
QString g_outDir;
int g_failures = 0;
// The scale the images are drawn at: 1, then 2 for screens at twice the
// density ("name@2x.png", the same drawing in twice the pixels).
int g_scale = 1;

// The light blue of the task cards and the white of the status strip.
const QColor kCardBlue(0xE3, 0xF0, 0xFB);
// The one-unit border of the card background and the rule under its summary line.
const QColor kCardEdge(0xC9, 0xE2, 0xF5);
const QColor kWhite(0xFF, 0xFF, 0xFF);

void Save(const QImage& image, const QString& name)
{
    QString file = name;
    if (g_scale > 1)
        file.insert(file.lastIndexOf(QLatin1Char('.')), QStringLiteral("@%1x").arg(g_scale));
    const QString path = g_outDir + QLatin1Char('/') + file;
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        // Counted instead of ending the run, so one pass reports every file that could not be
        // written.
        ++g_failures;
    }
}

// A w by h image at the scale drawn: a painter on it draws in w by h.
QImage Canvas(int w, int h, const QColor& background)
{
    QImage image(w * g_scale, h * g_scale, QImage::Format_ARGB32);
    // With a ratio of 2 the painter maps one unit to two pixels: a 22 by 22 picture has 44 by 44
    // pixels but is still drawn in 22 by 22 coordinates. Without it the 2x drawing would fill only
    // the top left quarter.
    image.setDevicePixelRatio(g_scale);
    image.fill(background);
    return image;
}

// Runs the callback on a fresh canvas with antialiasing already on; a callback that needs hard
// edges turns it off itself. The callback has finished when Draw returns, so callers may capture
// their locals by reference.
QImage Draw(int w, int h, const QColor& background, const std::function<void(QPainter&)>& paint)
{
    QImage image = Canvas(w, h, background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    paint(p);
    // Ends the painting first, so that no painter is still active on the image when it is
    // returned.
    p.end();
    return image;
}

// Blends linearly from a (t = 0) to b (t = 1) and expects t within that range. For the black
// truck's red of 30, going 0.62 of the way to white gives 30 * 0.38 + 255 * 0.62, about 170. Alpha
// is not blended: the result is opaque.
QColor Mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(
        a.redF() * (1 - t) + b.redF() * t, a.greenF() * (1 - t) + b.greenF() * t, a.blueF() * (1 - t) + b.blueF() * t);
}

// ---------------------------------------------------------------- trucks

enum class TruckKind { Mixer, Pump };

// A 22 by 22 truck facing right. The middle of the picture stays light, so
// that the internal number written over it in black stays readable.
void PaintTruck(QPainter& p, const QColor& colour, TruckKind kind)
{
    // The varying tones all derive from the truck's one colour: dark has two thirds of its
    // brightness and serves chassis and outlines, light lies 62 percent of the way to white and
    // fills the area behind the number. A new truck colour therefore needs only a row in kTrucks.
    const QColor dark = colour.darker(150);
    const QColor light = Mix(colour, kWhite, 0.62);
    p.setPen(Qt::NoPen);

    // Chassis.
    p.setBrush(dark);
    p.drawRect(QRectF(1.0, 15.0, 20.0, 2.0));

    // Cab on the right, with its window.
    QPainterPath cab;
    cab.moveTo(15.0, 16.0);
    cab.lineTo(15.0, 7.5);
    cab.lineTo(18.5, 7.5);
    cab.lineTo(21.0, 11.0);
    cab.lineTo(21.0, 16.0);
    cab.closeSubpath();
    p.setBrush(colour);
    p.setPen(QPen(dark, 0.8));
    p.drawPath(cab);
    // The cab's outline pen would otherwise also draw a dark frame around the window.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF4, 0xFA, 0xFF));
    QPolygonF window;
    window << QPointF(16.2, 8.6) << QPointF(18.0, 8.6) << QPointF(19.8, 11.0) << QPointF(16.2, 11.0);
    p.drawPolygon(window);

    // Both shapes leave the cab free. The drum and the pump's body end left of x = 15, where the
    // cab starts; the boom reaches x = 17.5, but at height 3, above the cab's roof at 7.5.
    if (kind == TruckKind::Mixer) {
        // The drum: a light barrel with coloured rings.
        p.setBrush(light);
        p.setPen(QPen(colour, 1.2));
        QPainterPath drum;
        drum.moveTo(1.5, 12.5);
        drum.cubicTo(1.5, 5.0, 5.0, 3.5, 9.0, 3.5);
        drum.lineTo(12.5, 5.0);
        drum.cubicTo(14.5, 6.5, 14.5, 13.5, 12.5, 14.5);
        drum.lineTo(3.0, 14.5);
        drum.closeSubpath();
        p.drawPath(drum);
        p.setPen(QPen(colour, 1.3));
        p.drawLine(QPointF(5.5, 4.6), QPointF(5.5, 14.2));
        p.drawLine(QPointF(10.0, 4.0), QPointF(10.0, 14.2));
    } else {
        // The pump: a light body with the folded boom on top.
        p.setBrush(light);
        p.setPen(QPen(colour, 1.2));
        p.drawRoundedRect(QRectF(1.5, 8.5, 12.5, 6.0), 1.0, 1.0);
        p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.0, 5.5), QPointF(17.5, 3.0));
        p.drawLine(QPointF(3.0, 5.5), QPointF(12.0, 8.5));
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        p.drawEllipse(QPointF(3.0, 5.5), 1.6, 1.6);
    }

    // Wheels.
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 0.8));
    p.setBrush(QColor(0x50, 0x50, 0x50));
    // The tyres come first and the hubs on top in a second pass, so both loops must list the same
    // x positions. The lowest point is 18.2 + 2.1 plus half the pen, 20.7, which stays inside the
    // 22 units.
    for (double x : { 4.0, 8.5, 17.5 })
        p.drawEllipse(QPointF(x, 18.2), 2.1, 2.1);
    p.setBrush(QColor(0xD8, 0xD8, 0xD8));
    p.setPen(Qt::NoPen);
    for (double x : { 4.0, 8.5, 17.5 })
        p.drawEllipse(QPointF(x, 18.2), 0.7, 0.7);
}

// One row describes one truck and yields three files per scale: the light blue picture under
// cardNumber and again under name, and the white one under stripNumber.
struct TruckPicture {
    int cardNumber; // on the cards' light blue
    int stripNumber; // on white
    // The file name without its extension; DrawTrucks appends ".png".
    const char* name;
    QColor colour;
    TruckKind kind;
};

// In each row the strip number is the card number plus 20, but both are written out and nothing
// checks them. A new row must avoid the numbers used elsewhere here (168 to 172, 182, 183, 191,
// 192), since a later Save to the same name replaces the earlier file. Rows 174 and 177 share one
// blue and differ only in the kind of truck.
const TruckPicture kTrucks[] = {
    { 173, 193, "car_yellow", QColor(0xF2, 0xC1, 0x00), TruckKind::Mixer },
    { 174, 194, "car_bc_blue", QColor(0x1E, 0x6F, 0xE0), TruckKind::Pump },
    { 175, 195, "car_bc_orange", QColor(0xF0, 0x84, 0x00), TruckKind::Pump },
    { 176, 196, "car_black", QColor(0x1E, 0x1E, 0x1E), TruckKind::Mixer },
    { 177, 197, "car_blue", QColor(0x1E, 0x6F, 0xE0), TruckKind::Mixer },
    { 178, 198, "car_gray", QColor(0x8E, 0x8E, 0x8E), TruckKind::Mixer },
    { 179, 199, "car_green", QColor(0x18, 0xA0, 0x30), TruckKind::Mixer },
    { 180, 200, "car_red", QColor(0xE0, 0x20, 0x20), TruckKind::Mixer },
    { 181, 201, "car_rose", QColor(0xF0, 0x78, 0xB4), TruckKind::Mixer },
};

void DrawTrucks()
{
    for (const TruckPicture& t : kTrucks) {
        // The background is part of the picture and the antialiased edges blend into it, so the
        // white version is painted anew below, not recoloured from this one.
        const QImage onBlue = Draw(22, 22, kCardBlue, [&](QPainter& p) { PaintTruck(p, t.colour, t.kind); });
        Save(onBlue, QString::number(t.cardNumber) + QLatin1String(".png"));
        Save(onBlue, QLatin1String(t.name) + QLatin1String(".png"));
        Save(Draw(22, 22, kWhite, [&](QPainter& p) { PaintTruck(p, t.colour, t.kind); }),
            QString::number(t.stripNumber) + QLatin1String(".png"));
    }
}

// ---------------------------------------------------------------- task card

void DrawCard()
{
    // Card background, 634 by 92: the edge colour of the panel around a
    // lighter face, a rule under the summary line.
    Save(Draw(634, 92, kCardEdge,
             [](QPainter& p) {
                 // Hard edges keep the one-unit border and the rule sharp. The face starts at 1
                 // and is 632 by 90, which leaves one unit on every side of 634 by 92; the summary
                 // band fills rows 1 to 19 and the rule is row 20.
                 p.setRenderHint(QPainter::Antialiasing, false);
                 p.setPen(Qt::NoPen);
                 p.setBrush(kCardBlue);
                 p.drawRect(1, 1, 632, 90);
                 p.setBrush(QColor(0xD3, 0xE7, 0xF7));
                 p.drawRect(1, 1, 632, 19);
                 p.setBrush(kCardEdge);
                 p.drawRect(1, 20, 632, 1);
             }),
        QStringLiteral("quorlen_pic_bg.png"));

    // Plant picture, 47 by 38: a batching plant with its silo and mixer house.
    const QImage plant = Draw(47, 38, kCardBlue, [](QPainter& p) {
        // Like the site and work pictures, this one is opaque on kCardBlue, the colour of the
        // card's face. Changing that constant changes the card and its pictures together.
        const QColor wall(0x5B, 0x7F, 0xA6);
        const QColor roof(0x3A, 0x5C, 0x82);
        p.setPen(QPen(roof, 1.0));
        p.setBrush(QColor(0xB8, 0xC8, 0xD8));
        // The .5 coordinates put a one-unit pen on whole pixels: a line centred on 5.5 covers 5 to
        // 6. On whole numbers antialiasing would smear it over two pixels at 1x.
        p.drawRoundedRect(QRectF(5.5, 3.5, 9.0, 22.0), 4.0, 4.0); // silo
        p.drawRect(QRectF(7.0, 25.5, 6.0, 8.0));
        p.setBrush(wall);
        p.drawRect(QRectF(18.5, 12.5, 16.0, 21.0)); // mixer house
        p.setBrush(roof);
        QPolygonF r;
        r << QPointF(17.0, 13.0) << QPointF(26.5, 6.0) << QPointF(36.0, 13.0);
        p.drawPolygon(r);
        p.setPen(QPen(roof, 1.6));
        p.drawLine(QPointF(14.5, 8.0), QPointF(22.0, 13.0)); // conveyor
        p.drawLine(QPointF(34.5, 20.0), QPointF(44.0, 30.0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xE0, 0x70));
        p.drawRect(QRectF(21.0, 17.0, 4.0, 4.0));
        p.drawRect(QRectF(28.0, 17.0, 4.0, 4.0));
        p.setBrush(QColor(0x2A, 0x3D, 0x52));
        p.drawRect(QRectF(24.0, 26.0, 5.0, 7.5));
        p.setBrush(QColor(0x8A, 0x9A, 0xA8));
        p.drawRect(QRectF(1.0, 33.5, 45.0, 2.5)); // ground
    });
    Save(plant, QStringLiteral("ico_quorlen_start.png"));

    // Site picture, 47 by 38: a building going up beside a crane; greyed
    // when the task names no site.
    auto site = [](bool named) {
        return Draw(47, 38, kCardBlue, [named](QPainter& p) {
            // Only the colours depend on named. The geometry is shared, so 191 and 192 can replace
            // each other without anything shifting.
            const QColor crane = named ? QColor(0xE8, 0x9A, 0x10) : QColor(0xA8, 0xA8, 0xA8);
            const QColor wall = named ? QColor(0xB0, 0x6A, 0x40) : QColor(0xB8, 0xB8, 0xB8);
            const QColor frame = named ? QColor(0x6E, 0x3E, 0x22) : QColor(0x88, 0x88, 0x88);
            p.setPen(QPen(frame, 1.0));
            p.setBrush(wall);
            p.drawRect(QRectF(20.5, 14.5, 20.0, 19.0));
            p.setPen(QPen(frame, 1.0, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(20.5, 7.5, 20.0, 7.0)); // floor not yet built
            p.setPen(Qt::NoPen);
            p.setBrush(named ? QColor(0xFF, 0xF2, 0xC8) : QColor(0xE4, 0xE4, 0xE4));
            // Three columns start at x = 23, 29 and 35 and two rows at y = 17 and 25. The last
            // window ends at 38.5 by 29.5, inside the wall, which reaches 40.5 by 33.5.
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 3; ++col)
                    p.drawRect(QRectF(23.0 + col * 6.0, 17.0 + row * 8.0, 3.5, 4.5));
            p.setPen(QPen(crane, 1.6));
            p.drawLine(QPointF(8.0, 34.0), QPointF(8.0, 3.0)); // mast
            p.drawLine(QPointF(2.0, 4.0), QPointF(34.0, 4.0)); // jib
            p.setPen(QPen(crane, 0.8));
            p.drawLine(QPointF(8.0, 1.0), QPointF(30.0, 4.0));
            p.drawLine(QPointF(28.0, 4.0), QPointF(28.0, 10.0)); // hook line
            p.setPen(Qt::NoPen);
            p.setBrush(crane);
            p.drawRect(QRectF(26.0, 10.0, 4.0, 2.5));
            p.drawRect(QRectF(1.0, 3.0, 4.0, 3.0)); // counterweight
            p.setBrush(QColor(0x8A, 0x9A, 0xA8));
            // The ground is drawn last so that it covers the foot of the mast, which runs down to
            // 34.
            p.drawRect(QRectF(1.0, 33.5, 45.0, 2.5));
        });
    };
    // The same picture is saved under its number and under its file name; the greyed one has a
    // number only.
    Save(site(true), QStringLiteral("192.png"));
    Save(site(true), QStringLiteral("ico_quorlen_end.png"));
    Save(site(false), QStringLiteral("191.png"));

    // Work area, 115 by 61: the task's waybills; the card writes the volumes
    // over it, so it stays a quiet panel.
    Save(Draw(115, 61, kCardBlue,
             [](QPainter& p) {
                 p.setPen(QPen(QColor(0x9C, 0xBC, 0xDC), 1.0, Qt::DotLine));
                 p.setBrush(QColor(0xEE, 0xF6, 0xFD));
                 p.drawRoundedRect(QRectF(1.5, 1.5, 112.0, 58.0), 4.0, 4.0);
             }),
        QStringLiteral("quorlen_pic_work.png"));
}

// ---------------------------------------------------------------- tree icons

QImage Icon16(const QColor& background, const std::function<void(QPainter&)>& paint)
{
    // Fixes the size for the Paint functions below, whose coordinates assume a 16 by 16 tile with
    // its origin at the top left.
    return Draw(16, 16, background, paint);
}

// Draws the tab first and the body over its lower edge; the open form replaces the plain front by
// one with a flap reaching x = 15. The pen and brush stay set afterwards, so a caller that paints
// on top must choose its own.
void PaintFolder(QPainter& p, const QColor& colour, bool open)
{
    p.setPen(QPen(colour.darker(140), 0.8));
    p.setBrush(colour.darker(110));
    p.drawRect(QRectF(1.5, 3.5, 6.0, 2.0));
    p.setBrush(colour);
    if (open) {
        QPolygonF f;
        f << QPointF(1.5, 5.5) << QPointF(12.5, 5.5) << QPointF(12.5, 7.5) << QPointF(15.0, 7.5) << QPointF(12.5, 13.5)
          << QPointF(1.5, 13.5);
        p.drawPolygon(f);
    } else {
        p.drawRect(QRectF(1.5, 5.5, 13.0, 8.0));
    }
}

void PaintSmallTruck(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour.darker(150), 0.8));
    p.setBrush(Mix(colour, kWhite, 0.45));
    p.drawRoundedRect(QRectF(1.0, 4.0, 9.0, 7.0), 2.0, 2.0);
    p.setBrush(colour);
    QPolygonF cab;
    cab << QPointF(10.5, 11.5) << QPointF(10.5, 5.5) << QPointF(13.0, 5.5) << QPointF(15.0, 8.5) << QPointF(15.0, 11.5);
    p.drawPolygon(cab);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    for (double x : { 3.5, 7.5, 12.5 })
        p.drawEllipse(QPointF(x, 12.8), 1.6, 1.6);
}

// dx moves the whole figure sideways, so that two people can share one tile; at 0 the shoulders
// run from 2.5 to 13.5.
void PaintPerson(QPainter& p, const QColor& colour, double dx = 0.0)
{
    p.setPen(QPen(colour.darker(140), 0.8));
    p.setBrush(Mix(colour, kWhite, 0.35));
    p.drawEllipse(QPointF(8.0 + dx, 5.0), 3.0, 3.0);
    p.setBrush(colour);
    QPainterPath body;
    body.moveTo(2.5 + dx, 15.0);
    body.cubicTo(2.5 + dx, 10.0, 13.5 + dx, 10.0, 13.5 + dx, 15.0);
    body.closeSubpath();
    p.drawPath(body);
}

void PaintSheet(QPainter& p, const QColor& lines, bool seal)
{
    p.setPen(QPen(QColor(0x6A, 0x7C, 0x90), 0.8));
    p.setBrush(kWhite);
    QPolygonF s;
    s << QPointF(3.5, 1.5) << QPointF(10.0, 1.5) << QPointF(12.5, 4.0) << QPointF(12.5, 14.5) << QPointF(3.5, 14.5);
    p.drawPolygon(s);
    p.setPen(QPen(lines, 1.0));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(5.0, 5.5 + i * 2.2), QPointF(11.0, 5.5 + i * 2.2));
    // The seal comes after the text lines because it covers the end of the lowest one: the lines
    // lie at 5.5, 7.7, 9.9 and 12.1, and the seal is centred at 12.5.
    if (seal) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD8, 0x30, 0x30));
        p.drawEllipse(QPointF(10.5, 12.5), 2.4, 2.4);
    }
}

void PaintBuilding(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour.darker(150), 0.8));
    p.setBrush(colour);
    p.drawRect(QRectF(2.5, 4.5, 7.0, 10.0));
    p.setBrush(colour.lighter(125));
    p.drawRect(QRectF(9.5, 7.5, 5.0, 7.0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xF0, 0xB0));
    // The windows belong to the taller wing only: columns at 3.8 and 6.8, rows at 6.0, 8.8 and
    // 11.6. The last ends at 8.4 by 13.2, inside the wing's 9.5 by 14.5.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            p.drawRect(QRectF(3.8 + c * 3.0, 6.0 + r * 2.8, 1.6, 1.6));
}

void DrawTreeIcons()
{
    // Alpha 0: the single icons have a transparent background, unlike the strips below, which mark
    // their background by colour.
    const QColor none(0, 0, 0, 0);
    const QColor folder(0xF0, 0xC0, 0x50);
    const QColor truck(0x18, 0xA0, 0x30);

    // The shared list of the trees, 168 to 172: group, vehicle, task,
    // contract, customer.
    Save(Icon16(none, [&](QPainter& p) { PaintFolder(p, folder, false); }), QStringLiteral("168.png"));
    Save(Icon16(none, [&](QPainter& p) { PaintSmallTruck(p, truck); }), QStringLiteral("169.png"));
    Save(Icon16(none, [&](QPainter& p) { PaintSheet(p, QColor(0x4A, 0x88, 0xD0), false); }), QStringLiteral("170.png"));
    Save(Icon16(none, [&](QPainter& p) { PaintSheet(p, QColor(0x8A, 0x9A, 0xAA), true); }), QStringLiteral("171.png"));
    Save(Icon16(none, [&](QPainter& p) { PaintPerson(p, QColor(0x3A, 0x78, 0xC0)); }), QStringLiteral("172.png"));

    // The strips below are cut into 16 by 16 images by pixels: drawn at 1x
    // only.
    if (g_scale > 1)
        return;

    // The vehicle management tree's strip 182: 16 by 16 images side by side
    // on black, the strip's mask colour (so no image uses pure black).
    const int count = 10;
    // Made with Canvas and not Draw, because the strip needs one painter across all tiles with
    // antialiasing off from the start.
    QImage strip = Canvas(16 * count, 16, QColor(0, 0, 0));
    // The position here is the image's place in the strip: entry 8, the green truck, starts at
    // pixel 128. Inserting an entry shifts all later ones. The number of entries must equal count,
    // since a missing one would be an empty std::function, which throws when called.
    const std::function<void(QPainter&)> images[count] = {
        [&](QPainter& p) { PaintFolder(p, folder, false); },
        [&](QPainter& p) { PaintFolder(p, folder, true); },
        [&](QPainter& p) { PaintBuilding(p, QColor(0x5B, 0x7F, 0xA6)); },
        [&](QPainter& p) { PaintBuilding(p, QColor(0x7B, 0x9F, 0xC6)); },
        [&](QPainter& p) { PaintPerson(p, QColor(0x3A, 0x78, 0xC0)); },
        [&](QPainter& p) {
            // The paler person is painted first and to the right, so that the darker one stands in
            // front of it.
            PaintPerson(p, QColor(0x7A, 0x9A, 0xC0), 2.5);
            PaintPerson(p, QColor(0x3A, 0x78, 0xC0), -2.0);
        },
        [&](QPainter& p) {
            PaintFolder(p, folder, false);
            // PaintFolder leaves its outline pen set, which would frame the green patch.
            p.setPen(Qt::NoPen);
            p.setBrush(truck);
            p.drawRect(QRectF(5.0, 8.0, 6.0, 3.0));
        },
        [&](QPainter& p) {
            PaintFolder(p, folder, true);
            p.setPen(Qt::NoPen);
            p.setBrush(truck);
            p.drawRect(QRectF(5.0, 8.0, 6.0, 3.0));
        },
        [&](QPainter& p) { PaintSmallTruck(p, truck); },
        [&](QPainter& p) { PaintSmallTruck(p, QColor(0x1E, 0x6F, 0xE0)); },
    };
    {
        QPainter p(&strip);
        p.setRenderHint(QPainter::Antialiasing, false); // no blend into the mask colour
        for (int i = 0; i < count; ++i) {
            // Each tile starts again from the strip's origin. Without save and restore the shifts
            // would add up: tile 2 would land at 0 + 16 + 32 = 48 instead of 32. It also keeps one
            // tile's pen and brush out of the next.
            p.save();
            p.translate(16 * i, 0);
            images[i](p);
            p.restore();
        }
    }
    Save(strip, QStringLiteral("182.png"));

    // The marker list's strip 183 on black: a plant area and a site flag.
    QImage markers = Canvas(16 * 2, 16, QColor(0, 0, 0));
    {
        QPainter p(&markers);
        // Off for the same reason as in strip 182: blended edge pixels would no longer match the
        // black mask colour.
        p.setRenderHint(QPainter::Antialiasing, false);
        PaintBuilding(p, QColor(0x2F, 0x6F, 0xB0));
        // Moves to the second tile. Nothing is painted in the first one after this, so the shift
        // is not undone.
        p.translate(16, 0);
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.0));
        p.drawLine(QPointF(4.5, 2.0), QPointF(4.5, 14.0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE0, 0x8A, 0x20));
        p.drawPolygon(QPolygonF({ QPointF(5.0, 2.0), QPointF(13.0, 5.0), QPointF(5.0, 8.0) }));
    }
    Save(markers, QStringLiteral("183.png"));
}

// ---------------------------------------------------------------- menu bar

// A 64 by 64 menu image: a rounded tile with a white symbol.
QImage MenuTile(const QColor& colour, const std::function<void(QPainter&)>& symbol)
{
    return Draw(64, 64, QColor(0, 0, 0, 0), [&](QPainter& p) {
        QLinearGradient g(0, 4, 0, 60);
        g.setColorAt(0.0, colour.lighter(125));
        g.setColorAt(1.0, colour.darker(115));
        p.setPen(QPen(colour.darker(140), 1.0));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(4.5, 4.5, 55.0, 55.0), 12.0, 12.0);
        // Set after the tile is painted, as the state each symbol starts from: a white rounded pen
        // 3 units wide and no fill. A symbol is therefore an outline until its callback sets a
        // brush, and filled shapes grow by half the pen, 1.5 units, on each side.
        p.setPen(QPen(kWhite, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        symbol(p);
    });
}

void DrawMenuImages()
{
    // Records: a person.
    Save(MenuTile(QColor(0x3A, 0x86, 0xD0),
             [](QPainter& p) {
                 p.setBrush(kWhite);
                 p.drawEllipse(QPointF(32, 24), 8, 8);
                 QPainterPath body;
                 body.moveTo(16, 50);
                 body.cubicTo(16, 34, 48, 34, 48, 50);
                 body.closeSubpath();
                 p.drawPath(body);
             }),
        QStringLiteral("menu_user.png"));
    // Contracts: a sheet with a seal.
    Save(MenuTile(QColor(0x2E, 0xA0, 0x8C),
             [](QPainter& p) {
                 p.drawRect(QRectF(19, 14, 26, 36));
                 p.drawLine(QPointF(24, 23), QPointF(40, 23));
                 p.drawLine(QPointF(24, 30), QPointF(40, 30));
                 p.drawLine(QPointF(24, 37), QPointF(33, 37));
                 p.setBrush(QColor(0xF0, 0x60, 0x50));
                 p.drawEllipse(QPointF(41, 44), 6, 6);
             }),
        QStringLiteral("menu_gongcheng.png"));
    // Areas: a map pin over a rectangle.
    Save(MenuTile(QColor(0x8E, 0x6A, 0xC8),
             [](QPainter& p) {
                 p.setPen(QPen(kWhite, 2.5, Qt::DashLine));
                 p.drawRect(QRectF(14, 34, 36, 16));
                 // Back to a solid line before the pin, whose edge would otherwise be dashed like
                 // the rectangle.
                 p.setPen(QPen(kWhite, 3.0));
                 QPainterPath pin;
                 pin.moveTo(32, 44);
                 pin.cubicTo(22, 32, 22, 14, 32, 14);
                 pin.cubicTo(42, 14, 42, 32, 32, 44);
                 p.setBrush(kWhite);
                 p.drawPath(pin);
                 // The tile's own base colour, so that the dot looks like a hole in the pin. It
                 // has to change together with the colour passed to MenuTile.
                 p.setBrush(QColor(0x8E, 0x6A, 0xC8));
                 p.setPen(Qt::NoPen);
                 p.drawEllipse(QPointF(32, 24), 4, 4);
             }),
        QStringLiteral("menu_xiehuo.png"));
    // Tasks: a clipboard with ticks.
    Save(MenuTile(QColor(0xE0, 0x8A, 0x20),
             [](QPainter& p) {
                 p.drawRoundedRect(QRectF(17, 14, 30, 38), 3, 3);
                 p.setBrush(kWhite);
                 p.drawRect(QRectF(26, 11, 12, 6));
                 p.setBrush(Qt::NoBrush);
                 p.drawPolyline(QPolygonF() << QPointF(22, 28) << QPointF(25, 31) << QPointF(30, 25));
                 p.drawLine(QPointF(33, 28), QPointF(42, 28));
                 p.drawPolyline(QPolygonF() << QPointF(22, 40) << QPointF(25, 43) << QPointF(30, 37));
                 p.drawLine(QPointF(33, 40), QPointF(42, 40));
             }),
        QStringLiteral("menu_renwu.png"));
    // Dispatch: a mixer truck.
    Save(MenuTile(QColor(0x20, 0x9A, 0x50),
             [](QPainter& p) {
                 p.setBrush(Qt::NoBrush);
                 QPainterPath drum;
                 drum.moveTo(12, 40);
                 drum.cubicTo(12, 22, 22, 18, 30, 18);
                 drum.lineTo(38, 22);
                 drum.cubicTo(42, 26, 42, 38, 38, 40);
                 drum.closeSubpath();
                 p.drawPath(drum);
                 p.drawPolyline(QPolygonF()
                     << QPointF(42, 42) << QPointF(42, 26) << QPointF(48, 26) << QPointF(53, 34) << QPointF(53, 42));
                 p.drawLine(QPointF(10, 43), QPointF(54, 43));
                 p.setBrush(kWhite);
                 p.drawEllipse(QPointF(19, 48), 4, 4);
                 p.drawEllipse(QPointF(30, 48), 4, 4);
                 p.drawEllipse(QPointF(47, 48), 4, 4);
             }),
        QStringLiteral("menu_quorlen.png"));
    // Monitor: a screen with a position mark.
    Save(MenuTile(QColor(0x2F, 0x6F, 0xB0),
             [](QPainter& p) {
                 p.drawRoundedRect(QRectF(13, 15, 38, 26), 2, 2);
                 p.drawLine(QPointF(32, 41), QPointF(32, 47));
                 p.drawLine(QPointF(22, 49), QPointF(42, 49));
                 p.drawEllipse(QPointF(32, 28), 6, 6);
                 p.setBrush(kWhite);
                 p.drawEllipse(QPointF(32, 28), 2, 2);
             }),
        QStringLiteral("menu_jiankong.png"));
    // Reports: a bar chart.
    Save(MenuTile(QColor(0xC8, 0x44, 0x5A),
             [](QPainter& p) {
                 p.drawPolyline(QPolygonF() << QPointF(14, 14) << QPointF(14, 50) << QPointF(50, 50));
                 p.setBrush(kWhite);
                 // The three bars share one foot line: 34 + 12, 24 + 22 and 29 + 17 all give 46,
                 // just above the axis at 50. A bar's height is changed by moving its top as well.
                 p.drawRect(QRectF(20, 34, 6, 12));
                 p.drawRect(QRectF(30, 24, 6, 22));
                 p.drawRect(QRectF(40, 29, 6, 17));
             }),
        QStringLiteral("menu_report.png"));
}

// ---------------------------------------------------------------- title bar

QImage TitleButton(int w, int h, const QColor& colour, const std::function<void(QPainter&)>& symbol)
{
    // Only the rounded face follows w and h; the symbol's coordinates are absolute. Each caller
    // centres its own, such as 19 to 28 around 23.5 on the 47-unit close button, so a new width
    // needs new symbol coordinates.
    return Draw(w, h, QColor(0, 0, 0, 0), [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0), 3, 3);
        p.setPen(QPen(kWhite, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        symbol(p);
    });
}

// The background of the main window's menu bar, 100 pixels high, repeated
// across the window.
void DrawMenuBar()
{
    Save(Draw(8, 100, QColor(0x1F, 0x4E, 0x85),
             [](QPainter& p) {
                 // The gradient runs only from top to bottom, so all columns are alike and the
                 // 8-unit image repeats sideways without a seam. It covers the whole canvas,
                 // including the background colour.
                 QLinearGradient g(0, 0, 0, 100);
                 g.setColorAt(0.0, QColor(0x2A, 0x66, 0xA6));
                 g.setColorAt(1.0, QColor(0x1B, 0x47, 0x7B));
                 p.fillRect(QRect(0, 0, 8, 100), g);
             }),
        QStringLiteral("menu_bar.png"));
}

void DrawTitleButtons()
{
    const QColor blue(0x2F, 0x6F, 0xB0);
    Save(TitleButton(33, 20, blue, [](QPainter& p) { p.drawLine(QPointF(11, 13.5), QPointF(22, 13.5)); }),
        QStringLiteral("ico_small.png"));
    Save(TitleButton(33, 20, blue, [](QPainter& p) { p.drawRect(QRectF(11.5, 5.5, 10, 9)); }),
        QStringLiteral("ico_max.png"));
    Save(TitleButton(47, 20, QColor(0xD0, 0x3A, 0x30),
             [](QPainter& p) {
                 p.drawLine(QPointF(19, 5), QPointF(28, 14));
                 p.drawLine(QPointF(28, 5), QPointF(19, 14));
             }),
        QStringLiteral("ico_close.png"));
    // The close button of the pop-ups and query windows.
    Save(TitleButton(27, 21, QColor(0xD0, 0x3A, 0x30),
             [](QPainter& p) {
                 p.drawLine(QPointF(9, 6), QPointF(18, 15));
                 p.drawLine(QPointF(18, 6), QPointF(9, 15));
             }),
        QStringLiteral("chaxun_ico_close.png"));
    Save(TitleButton(33, 20, blue,
             [](QPainter& p) {
                 p.drawEllipse(QPointF(16.5, 10), 4.5, 4.5);
                 // Eight teeth, 45 degrees apart, each drawn from 5.5 to 7.0 units off the centre,
                 // outside the ring of radius 4.5. Shift and rotation are undone after each tooth,
                 // as the next one sets both again from the button's origin.
                 for (int i = 0; i < 8; ++i) {
                     p.save();
                     p.translate(16.5, 10);
                     p.rotate(45.0 * i);
                     p.drawLine(QPointF(5.5, 0), QPointF(7.0, 0));
                     p.restore();
                 }
                 p.drawEllipse(QPointF(16.5, 10), 1.2, 1.2);
             }),
        QStringLiteral("ico_setting.png"));
    // Log-out, 32 by 31: the power symbol.
    Save(Draw(32, 31, QColor(0, 0, 0, 0),
             [](QPainter& p) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(QColor(0xD0, 0x3A, 0x30));
                 p.drawEllipse(QRectF(1, 0.5, 30, 30));
                 p.setPen(QPen(kWhite, 2.4, Qt::SolidLine, Qt::RoundCap));
                 p.setBrush(Qt::NoBrush);
                 // Qt counts arc angles in sixteenths of a degree, counterclockwise from three
                 // o'clock. Starting at 120 and spanning 300 degrees, the arc ends at 420, which
                 // is 60, and leaves a gap of 60 degrees centred at the top, where the vertical
                 // stroke enters.
                 p.drawArc(QRectF(8.5, 8.0, 15, 15), 120 * 16, 300 * 16);
                 p.drawLine(QPointF(16, 5.5), QPointF(16, 15));
             }),
        QStringLiteral("logout.png"));
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when constructed.
    // Offscreen lets the program run without a display, and it replaces any value already in the
    // environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The folder is the one required argument. Exit code 2 means wrong usage, 1 that at least one
    // file could not be written, 0 that all were.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too and accepts an existing folder. The result is not checked
    // here; if the folder cannot be made, the writes into it fail and are counted by Save.
    QDir().mkpath(g_outDir);
    for (const int scale : { 1, 2 }) {
        // Canvas and Save both read this, so it has to be set before the drawing functions of the
        // pass run; pixel size and file name then agree.
        g_scale = scale;
        DrawTrucks();
        DrawCard();
        DrawTreeIcons();
        DrawMenuImages();
        DrawTitleButtons();
    }
    // The menu bar's background is a style sheet's, repeated: 1x only.
    g_scale = 1;
    DrawMenuBar();
    return g_failures == 0 ? 0 : 1;
}
