#pragma once

// How a skin control follows its window when the window is not at its skin
// size. A control says it in its .ui file with the string property "anchor"
// (stdset="0"): words joined by "|", one or two for each direction.
//
//   left        keeps its distance from the left edge (what a control that
//               says nothing of the direction does)
//   right       keeps its distance from the right edge, its width kept
//   left|right  keeps both distances: stretched with the window's width
//   hcenter     keeps its distance from the window's centre line
//   top, bottom, top|bottom, vcenter: the same, up and down
//   center      hcenter|vcenter
//
// e.g. "right", "right|bottom", "left|right|top|bottom" (a list that fills
// its page), "center". A control with no "anchor" keeps its skin place.
// The places are those of the skin: a window smaller than its skin moves a
// right-anchored control left and narrows a stretched one, to no less than
// nothing.

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace kit {

// An anchor text read: how each direction follows the window.
struct Anchor {
    enum class Edge { Start, End, Both, Center }; // left/top, right/bottom, both, centre
    Edge horizontal = Edge::Start;
    Edge vertical = Edge::Start;
};

// The anchor of a text; nothing when a word is unknown or two words of a
// direction do not go together ("hcenter|right").
std::optional<Anchor> ReadAnchor(const QString& text);

// Where a control of the skin place skinPlace, in a skin of skinSize, stands
// in a window of size.
QRect AnchoredRect(const Anchor& anchor, const QRect& skinPlace, const QSize& skinSize, const QSize& size);

// Keeps the control's present geometry as its skin place when it has an
// "anchor" property (a bad one is logged once and the control keeps its
// place). The skin loader calls it for every control it makes.
void KeepSkinPlace(QWidget* control);

// Moves every child of window that has a skin place to where its anchor puts
// it at the window's present size; the window's skin is skinSize.
void LayOutAnchoredControls(QWidget* window, const QSize& skinSize);

} // namespace kit
