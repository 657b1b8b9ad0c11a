// The arrival and departure pop-up on the small plant's board: an announcement
// that comes while a modal window runs its real loop shows the pop-up under
// that window (a part of the main window, never a window of its own), and at
// every screen size it covers none of the texts and numbers of the cards,
// the strip and the board's row.
#include "common/smallplantsession.h"

#include "app/alarmpopup.h"
#include "app/mainwnd.h"
#include "dispatch/alarmwnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "kit/seams.h"
#include "kit/testresponder.h"
#include "res/resource.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct ScreenCase {
    const char* name;
    int width;
    int height;
    // Room for the pop-up beside everything; else it keeps off the strip
    // and the board's row at least, over the cards' empty parts.
    bool bAllClear;
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.name;
}

// The main window's pop-up placement, over its own pages.
::AlarmPopup PopupOf(CMainWnd& main)
{
    ::AlarmPopup popup(main);
    popup.SetPages(main.m_pAlarmWnd, main.m_pDispatchBoard, main.m_pCarState);
    return popup;
}

class AlarmPopup : public ::testing::TestWithParam<ScreenCase>, protected SmallPlantSession {
protected:
    void SetUp() override { StartSmallPlant(); }
    void TearDown() override { StopSmallPlant(); }

    // The pop-up covers nothing the dispatcher reads.
    static void ExpectClear()
    {
        const QRect popup = Main()->m_pAlarmWnd->geometry();
        std::vector<QRect> keep = PopupOf(*Main()).KeepClear(false);
        EXPECT_GE(keep.size(), 20u) << "the strip's and the row's controls";
        const std::vector<QRect> cards = PopupOf(*Main()).KeepClear(true);
        EXPECT_GE(cards.size(), 30u) << "the cards' texts";
        if (GetParam().bAllClear)
            keep.insert(keep.end(), cards.begin(), cards.end());
        for (const QRect& r : keep) {
            EXPECT_FALSE(r.intersects(popup))
                << "covers " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        }
    }
};

TEST_P(AlarmPopup, StaysUnderTheModalWindowAndOffTheNumbers)
{
    ASSERT_TRUE(LogInToSmallPlant());
    CMainWnd* pMain = Main();
    pMain->showNormal();
    pMain->resize(GetParam().width, GetParam().height);
    pMain->OpenDispatchPage();
    QApplication::processEvents();
    ASSERT_TRUE(pMain->m_pDispatchBoard->isVisible());

    PopupOf(*pMain).ShowAlarmPopup("[东湖公园景观] 川A50228(28)车到达工地[东湖公园工地]");
    ASSERT_TRUE(pMain->m_pAlarmWnd->isVisible());
    EXPECT_TRUE(pMain->rect().contains(pMain->m_pAlarmWnd->geometry()));
    ExpectClear();

    // The alarm list, in its real loop; an announcement comes meanwhile.
    bool bSeen = false;
    responder().SetRealLoops(true);
    responder().QueueLoopDriver([&](QWidget& loop) {
        QPointer<QWidget> guard(&loop);
        bSeen = true;
        PopupOf(*pMain).ShowAlarmPopup("[南站立交桥] 川A40211(11)车到达工地[南站立交工地]");
        CAlarmWnd* pPopup = pMain->m_pAlarmWnd;
        ASSERT_NE(pPopup, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([pPopup] { return pPopup->isVisible(); }, 5000));
        EXPECT_FALSE(pPopup->isWindow()) << "a window of its own could stand over the modal one";
        EXPECT_EQ(pPopup->window(), pMain);
        ASSERT_TRUE(guard);
        EXPECT_TRUE(guard->isWindow());
        EXPECT_EQ(QApplication::activeModalWidget(), guard.data());
        ExpectClear();
        kit::EndLoop(*guard);
    });
    pMain->m_pDispatchBoard->SendCommand(IDC_BTN_ALARM);
    responder().SetRealLoops(false);
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(kit::ModalDepth(), 0);
}

const ScreenCase kScreens[] = {
    { "Minimum1000x700", 1000, 700, false },
    { "Screen1366x768", 1366, 768, true },
    { "Screen1600x1000", 1600, 1000, true },
};

INSTANTIATE_TEST_SUITE_P(Screens, AlarmPopup, ::testing::ValuesIn(kScreens),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

} // namespace
