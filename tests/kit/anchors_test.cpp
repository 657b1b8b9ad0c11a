// Skin controls that follow their window: the anchor words of a skin, and a
// skinned window laid out at its skin size and at a larger and a smaller
// one, made shown (through the loader) and made hidden (a plain skin built
// right into the window).
#include "kit/skinanchors.h"
#include "kit/uiwnd.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Edge = kit::Anchor::Edge;

struct ReadCase {
    const char* text;
    std::optional<std::pair<Edge, Edge>> edges; // horizontal, vertical; none: refused
};

TEST(Anchors, WordsReadIntoEdgesAndBadOnesAreRefused)
{
    const ReadCase cases[] = {
        { "right", { { Edge::End, Edge::Start } } },
        { "bottom", { { Edge::Start, Edge::End } } },
        { "right|bottom", { { Edge::End, Edge::End } } },
        { " left | right ", { { Edge::Both, Edge::Start } } },
        { "top|bottom", { { Edge::Start, Edge::Both } } },
        { "left|right|top|bottom", { { Edge::Both, Edge::Both } } },
        { "right|left|bottom|top", { { Edge::Both, Edge::Both } } },
        { "center", { { Edge::Center, Edge::Center } } },
        { "hcenter|bottom", { { Edge::Center, Edge::End } } },
        { "left|left", { { Edge::Start, Edge::Start } } },
        { "", std::nullopt },
        { "sideways", std::nullopt },
        { "Right", std::nullopt },
        { "hcenter|right", std::nullopt },
        { "center|top", std::nullopt },
        { "stretch", std::nullopt },
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<kit::Anchor> anchor = kit::ReadAnchor(QString::fromUtf8(c.text));
        ASSERT_EQ(anchor.has_value(), c.edges.has_value());
        if (anchor) {
            EXPECT_EQ(anchor->horizontal, c.edges->first);
            EXPECT_EQ(anchor->vertical, c.edges->second);
        }
    }
}

constexpr int kClose = 5201;
constexpr int kPlain = 5202;
constexpr int kList = 5203;
constexpr int kCentred = 5204;
constexpr int kCorner = 5205;
constexpr int kBadAnchor = 5206;

class AnchorWnd : public CUIWnd {
public:
    explicit AnchorWnd(const char* skin) { m_strSkinWindowName = skin; }
};

struct Place {
    int id;
    QRect rect;
};

struct LayoutCase {
    QSize size;
    std::vector<Place> places;
};

void ExpectPlaces(const CUIWnd& wnd, const std::vector<Place>& places)
{
    for (const Place& p : places) {
        SCOPED_TRACE(p.id);
        const QWidget* w = wnd.GetDlgItem(p.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), p.rect);
    }
}

TEST(Anchors, SkinnedWindowLaysItsControlsOutForItsSize)
{
    AnchorWnd wnd("KIT_ANCHORS");
    ASSERT_TRUE(wnd.CreateTopLevel(""));
    wnd.show();
    // The close box keeps 19 pixels to the right edge, the list fills the page
    // under the 100-pixel bar, the form stays in the middle, the corner label
    // in its corner; the edit without an anchor and the one whose anchor does
    // not read stay where the skin put them. Back at the skin size every
    // control is at its skin place again.
    const LayoutCase cases[] = {
        { { 1000, 700 },
            { { kClose, { 934, 0, 47, 20 } }, { kList, { 1, 100, 998, 599 } }, { kCentred, { 434, 400, 132, 34 } },
                { kCorner, { 900, 670, 90, 20 } }, { kPlain, { 10, 30, 120, 22 } },
                { kBadAnchor, { 200, 30, 90, 20 } } } },
        { { 1600, 1000 },
            { { kClose, { 1534, 0, 47, 20 } }, { kList, { 1, 100, 1598, 899 } }, { kCentred, { 734, 550, 132, 34 } },
                { kCorner, { 1500, 970, 90, 20 } }, { kPlain, { 10, 30, 120, 22 } },
                { kBadAnchor, { 200, 30, 90, 20 } } } },
        { { 801, 501 },
            { { kClose, { 735, 0, 47, 20 } }, { kList, { 1, 100, 799, 400 } }, { kCentred, { 335, 301, 132, 34 } },
                { kCorner, { 701, 471, 90, 20 } }, { kPlain, { 10, 30, 120, 22 } },
                { kBadAnchor, { 200, 30, 90, 20 } } } },
        { { 300, 200 },
            { { kList, { 1, 100, 298, 99 } }, { kClose, { 234, 0, 47, 20 } }, { kPlain, { 10, 30, 120, 22 } } } },
        { { 1000, 700 },
            { { kClose, { 934, 0, 47, 20 } }, { kList, { 1, 100, 998, 599 } }, { kCentred, { 434, 400, 132, 34 } } } },
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        wnd.resize(c.size);
        QCoreApplication::processEvents();
        ASSERT_EQ(wnd.size(), c.size);
        ExpectPlaces(wnd, c.places);
        const QWidget* close = wnd.GetDlgItem(kClose);
        EXPECT_EQ(c.size.width() - (close->x() + close->width()), 19);
    }
}

TEST(Anchors, AWindowSmallerThanTheMarginsSqueezesAStretchedControlToNothing)
{
    const kit::Anchor stretched { Edge::Both, Edge::Both };
    EXPECT_EQ(kit::AnchoredRect(stretched, { 1, 100, 998, 599 }, { 1000, 700 }, { 50, 60 }), QRect(1, 100, 48, 0));
}

// A child made hidden from a plain skin (as the board's cards are) takes its
// controls right into the window: they follow it once it is shown.
TEST(Anchors, WindowMadeHiddenFollowsItsSizeWhenShown)
{
    QWidget parent;
    parent.resize(800, 600);
    AnchorWnd card("KIT_ANCHORS_CARD");
    ASSERT_TRUE(card.Create(&parent, 300, false));
    card.MoveWindow(0, 0, 300, 140);
    parent.show();
    card.ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();
    ExpectPlaces(card, { { 5211, { 280, 0, 20, 20 } }, { 5212, { 10, 30, 280, 22 } }, { 5213, { 10, 70, 100, 20 } } });
}

} // namespace
