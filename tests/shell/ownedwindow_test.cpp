// A window owned by a record goes when its owner lets it go.
#include "app/model/ownedwindow.h"
#include "kit/uiwnd.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Checks when an owned window is hidden, deleted or given up. A QPointer beside the owner shows
// whether the window still exists. The owner's deletions are posted as deferred events and no
// event loop runs here, so the tests must deliver them through this helper before they look.
void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(OwnedWindowTest, DestroysTheWindowWithTheOwner)
{
    QPointer<CUIWnd> watched;
    {
        OwnedWindow<CUIWnd> owned;
        auto* wnd = new CUIWnd;
        wnd->show();
        owned = wnd;
        watched = wnd;
        EXPECT_EQ(owned.get(), wnd);
    }
    ASSERT_TRUE(watched);
    EXPECT_FALSE(watched->isVisible()); // hidden at once
    RunDeferredDeletes();
    EXPECT_TRUE(watched.isNull());
}

TEST(OwnedWindowTest, ForgetsAWindowDeletedElsewhereAndCanGiveItUp)
{
    OwnedWindow<CUIWnd> owned;
    {
        CUIWnd parent;
        owned = new CUIWnd(&parent);
        EXPECT_TRUE(owned);
    }
    // The parent has deleted its child by now, and the reset below must cope with having no window
    // left.
    EXPECT_FALSE(owned);
    EXPECT_EQ(owned.get(), nullptr);
    owned.reset();

    auto* wnd = new CUIWnd;
    owned = wnd;
    QPointer<CUIWnd> watched = wnd;
    EXPECT_EQ(owned.release(), wnd);
    EXPECT_FALSE(owned);
    // After release no deletion may be pending, so the window survives this and the test deletes
    // it.
    RunDeferredDeletes();
    ASSERT_TRUE(watched);
    delete wnd;

    // A new window replaces the old one, which is destroyed.
    auto* first = new CUIWnd;
    auto* second = new CUIWnd;
    QPointer<CUIWnd> firstWatched = first;
    owned = first;
    owned = second;
    RunDeferredDeletes();
    EXPECT_TRUE(firstWatched.isNull());
    EXPECT_EQ(owned.get(), second);
}

} // namespace
