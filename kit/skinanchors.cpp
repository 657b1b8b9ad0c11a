/*
 * Turns anchor texts into edge rules and uses them to place controls when a window differs from
 * its skin size. KeepSkinPlace must run while a control still has its skin geometry; it stores
 * that geometry and the anchor as dynamic properties on the control. LayOutAnchoredControls then
 * computes from these stored values and not from the current geometry, so repeated resizing adds
 * up no rounding or clamping.
 */
#include "kit/skinanchors.h"

#include <QVariant>
#include <QWidget>
#include <QtDebug>

#include <algorithm>

namespace kit {

namespace {

// The properties a control with an anchor carries: its place in the skin and
// its anchor read, as a number (horizontal * 4 + vertical).
constexpr char kSkinPlace[] = "skinPlace";
// Edge has four values, 0 to 3, so the pair fits one number: End with Both is 1 * 4 + 2 = 6, read
// back as 6 / 4 = 1 and 6 % 4 = 2. A fifth edge would need a larger factor here and in both
// functions that use it.
constexpr char kSkinAnchor[] = "skinAnchor";

using Edge = Anchor::Edge;

// Adds a word's edge to the edge of a direction read so far (nothing read
// yet: empty); false when the two do not go together.
bool AddEdge(std::optional<Edge>& edge, Edge word)
{
    // A repeated word is harmless, but once two words have made Both, a third such as "left" in
    // "left|right|left" is refused.
    if (!edge || *edge == word) {
        edge = word;
        return true;
    }
    const bool startAndEnd = (*edge == Edge::Start && word == Edge::End) || (*edge == Edge::End && word == Edge::Start);
    if (!startAndEnd)
        return false;
    edge = Edge::Both;
    return true;
}

// One direction of a rectangle: where it starts and how long it is.
void Place(Edge edge, int skinStart, int skinLength, int skinExtent, int extent, int& start, int& length)
{
    // For a control at 100, 50 long, in a skin of 800 and a window of 1000, the change is 200: End
    // starts at 300, Both is 250 long, Center starts at 200. In a window of 700 the Both length
    // would be -50 and is held at 0.
    const int change = extent - skinExtent;
    start = skinStart;
    length = skinLength;
    switch (edge) {
    case Edge::Start:
        break;
    case Edge::End:
        start += change;
        break;
    case Edge::Both:
        length = std::max(0, skinLength + change);
        break;
    case Edge::Center:
        start += change / 2;
        break;
    }
}

} // namespace

std::optional<Anchor> ReadAnchor(const QString& text)
{
    std::optional<Edge> horizontal;
    std::optional<Edge> vertical;
    // Empty parts are dropped, so "left||top" reads as "left|top"; a part of blanks alone survives
    // the split and is refused as an unknown word.
    const QStringList words = text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    for (const QString& raw : words) {
        const QString word = raw.trimmed();
        bool ok = false;
        if (word == QLatin1String("left"))
            ok = AddEdge(horizontal, Edge::Start);
        else if (word == QLatin1String("right"))
            ok = AddEdge(horizontal, Edge::End);
        else if (word == QLatin1String("hcenter"))
            ok = AddEdge(horizontal, Edge::Center);
        else if (word == QLatin1String("top"))
            ok = AddEdge(vertical, Edge::Start);
        else if (word == QLatin1String("bottom"))
            ok = AddEdge(vertical, Edge::End);
        else if (word == QLatin1String("vcenter"))
            ok = AddEdge(vertical, Edge::Center);
        else if (word == QLatin1String("center"))
            ok = AddEdge(horizontal, Edge::Center) && AddEdge(vertical, Edge::Center);
        if (!ok)
            return std::nullopt;
    }
    Anchor anchor;
    anchor.horizontal = horizontal.value_or(Edge::Start);
    anchor.vertical = vertical.value_or(Edge::Start);
    return anchor;
}

QRect AnchoredRect(const Anchor& anchor, const QRect& skinPlace, const QSize& skinSize, const QSize& size)
{
    int x = 0, width = 0, y = 0, height = 0;
    Place(anchor.horizontal, skinPlace.x(), skinPlace.width(), skinSize.width(), size.width(), x, width);
    Place(anchor.vertical, skinPlace.y(), skinPlace.height(), skinSize.height(), size.height(), y, height);
    return QRect(x, y, width, height);
}

void KeepSkinPlace(QWidget* control)
{
    const QVariant text = control->property("anchor");
    if (!text.isValid())
        return;
    const std::optional<Anchor> anchor = ReadAnchor(text.toString());
    if (!anchor) {
        qWarning().noquote() << "skin control" << control->objectName() << "has an unknown anchor" << text.toString()
                             << "and keeps its place";
        return;
    }
    // Setting these marks the control for layout; one that returned earlier has no stored place
    // and is passed over there.
    control->setProperty(kSkinPlace, control->geometry());
    control->setProperty(kSkinAnchor, static_cast<int>(anchor->horizontal) * 4 + static_cast<int>(anchor->vertical));
}

void LayOutAnchoredControls(QWidget* window, const QSize& skinSize)
{
    // An empty skin size gives no base to measure the change from, so the controls stay where they
    // are.
    if (skinSize.isEmpty())
        return;
    // Direct children only: a nested control's geometry is relative to its own parent, not to this
    // window.
    for (QObject* child : window->children()) {
        if (!child->isWidgetType())
            continue;
        const QVariant place = child->property(kSkinPlace);
        if (!place.isValid())
            continue;
        const int edges = child->property(kSkinAnchor).toInt();
        Anchor anchor;
        anchor.horizontal = static_cast<Edge>(edges / 4);
        anchor.vertical = static_cast<Edge>(edges % 4);
        static_cast<QWidget*>(child)->setGeometry(AnchoredRect(anchor, place.toRect(), skinSize, window->size()));
    }
}

} // namespace kit
