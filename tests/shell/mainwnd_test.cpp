// The main window: start-up, page switching, the monitor and report
// addresses, the alarm pop-up.
#include "app/clientapp.h"
#include "app/loginwnd.h"
#include "app/mainwnd.h"
#include "app/model/records.h"
#include "common/plantbuilder.h"
#include "dispatch/alarmwnd.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/newreportwnd.h"
#include "kit/browserrecorder.h"
#include "kit/testresponder.h"
#include "kit/windowframe.h"
#include "records/carmanagewnd.h"
#include "records/contractwnd.h"
#include "records/customereditwnd.h"
#include "records/customersearchwnd.h"
#include "records/drivereditwnd.h"
#include "records/driversearchwnd.h"
#include "records/managetoolbarwnd.h"
#include "records/markerwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

using Kind = kit::BrowserRecorder::Kind;

// The buttons a login unlocks: disabled after start-up, enabled again by OnLoginSucceeded. Both
// states are checked over this one list.
const int kEightButtons[] = { IDC_RAD_MENU_USER, IDC_RAD_MENU_HETONG, IDC_RAD_MENU_XIELIAO, IDC_RAD_MENU_RENWUDAN,
    IDC_RAD_MENU_QUORLEN, IDC_RAD_MENU_JIANKONG, IDC_RAD_REPORT, IDC_BTN_LOGIN_LOGOUT };

class MainWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::TestResponder::Get()->Reset();
        // The recorder is installed afresh for each test and taken out in TearDown, so the page
        // loads counted in one test do not include those of another.
        kit::BrowserRecorder::Install().Reset();
    }
    void TearDown() override { kit::BrowserRecorder::Uninstall(); }

    // A main window created and shown at a fixed size.
    std::unique_ptr<CMainWnd> MakeWindow()
    {
        auto wnd = std::make_unique<CMainWnd>();
        EXPECT_TRUE(wnd->CreateTopLevel("Quorlen_web"));
        // Any maximized state is dropped first, so that the size set next holds. Tests that do not
        // resize count on 1200 by 800 for their corners.
        wnd->setWindowState(Qt::WindowNoState);
        wnd->resize(1200, 800);
        wnd->show();
        return wnd;
    }

    // The pages by name, to say which are visible.
    static std::map<std::string, CUIWnd*> Pages(CMainWnd& w)
    {
        // The pointers are read at the time of the call, so the window must have been created
        // before. A new page needs an entry here, or the checks on visible pages will not notice
        // it.
        return { { "board", w.m_pDispatchBoard }, { "toolbar", w.m_pManageToolbar }, { "contract", w.m_pContractWnd },
            { "task", w.m_pTaskSheet }, { "marker", w.m_pMarkerWnd }, { "monitor", w.m_pMonitorWnd },
            { "customerEdit", w.m_pCustomerEdit }, { "customerSearch", w.m_pCustomerSearch },
            { "strip", w.m_pCarState }, { "login", w.m_pLoginWnd }, { "alarm", w.m_pAlarmWnd },
            { "report", w.m_pReportWnd }, { "driverEdit", w.m_pDriverEdit }, { "driverSearch", w.m_pDriverSearch },
            { "carManage", w.m_pCarManage } };
    }
    static std::set<std::string> VisiblePages(CMainWnd& w)
    {
        std::set<std::string> visible;
        // Qt reports a child as visible only while its window is shown too, so this gives an empty
        // set for a window that was never shown.
        for (const auto& [name, page] : Pages(w))
            if (page && page->isVisible())
                visible.insert(name);
        return visible;
    }
};

TEST_F(MainWndTest, StartsMaximizedWithTheLoginPageBelowTheMenuBarAndTheButtonsDisabled)
{
    // This test takes the program's real start-up and its global window instead of MakeWindow, so
    // it has to end with ExitInstance.
    ASSERT_TRUE(theApp.InitInstance());
    CMainWnd* w = theApp.m_pMainWnd;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->GetWindowText(), "商砼车调度管理");
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(w->CurPage(), 6);
    EXPECT_EQ(VisiblePages(*w), std::set<std::string> { "login" });
    const CRect client = w->GetClientRect();
    // The login page fills the client area below the 100 pixels of the menu bar, with a margin of
    // one pixel on the other three sides. A client area of 1200 by 800 would give (1, 100, 1199,
    // 799).
    EXPECT_EQ(w->m_pLoginWnd->GetWindowRect(), CRect(1, 100, client.right - 1, client.bottom - 1));
    for (int id : kEightButtons)
        EXPECT_FALSE(w->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_EQ(w->GetDlgItemText(IDC_STA_VER), "Ver2.0");
    EXPECT_FALSE(w->GetDlgItem(IDC_CHK_MAX)->isEnabled());
    // The square keeps clear of the logout button and of the pages below the
    // menu bar, at any width of the window.
    for (int width : { 1000, 1280, 1920 }) {
        // The window started maximized, so it must go back to its normal state before a width can
        // be set.
        w->showNormal();
        w->resize(width, 700);
        const QRect square = w->GetDlgItem(IDC_CHK_MAX)->geometry();
        EXPECT_FALSE(square.intersects(w->GetDlgItem(IDC_BTN_LOGIN_LOGOUT)->geometry())) << width;
        // QRect::bottom() is the last row inside the rectangle, so 99 is the row just above the
        // pages, which begin at 100. The right edge is held to width - 1 for the same reason.
        EXPECT_LE(square.bottom(), 99) << width;
        EXPECT_LE(square.right(), width - 1) << width;
    }
    w->showMaximized();
    EXPECT_TRUE(w->HasTimer(CMainWnd::kReloadTimer));
    // The image lists by resource number: five group icons, the tree strip,
    // the fourteen vehicle pictures.
    EXPECT_EQ(g_ImageList.GetImageCount(), 5);
    EXPECT_EQ(g_ImageList.ImageSize(), QSize(16, 16));
    EXPECT_GT(w->Images().TreeImages().GetImageCount(), 0);
    for (const QPixmap& bmp : w->Images().VehicleIcons())
        EXPECT_FALSE(bmp.isNull());
    // Every page was created from its skin with its child id.
    const std::map<std::string, int> childIds = { { "toolbar", 100 }, { "contract", 101 }, { "marker", 102 },
        { "task", 103 }, { "board", 104 }, { "monitor", 105 }, { "customerEdit", 108 }, { "customerSearch", 200 },
        { "strip", 300 }, { "login", 301 }, { "driverEdit", 1641 }, { "driverSearch", 1655 }, { "carManage", 1664 },
        { "alarm", 1678 }, { "report", 1740 } };
    // A page without an entry in childIds makes at() throw, so the two tables have to grow
    // together.
    for (const auto& [name, page] : Pages(*w)) {
        ASSERT_NE(page, nullptr) << name;
        EXPECT_TRUE(page->IsCreated()) << name;
        EXPECT_EQ(page->GetDlgCtrlID(), childIds.at(name)) << name;
        EXPECT_EQ(page->parentWidget(), w) << name;
    }
    EXPECT_EQ(theApp.ExitInstance(), 0);
    // The global pointer is checked itself, since w still holds the old address and must not be
    // used from here on.
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

// One call of ShowPage and what it must lead to. The two kinds are flags of the toolbar page, set
// before the call; -1 as the sub-page leaves the current one in place.
struct PageCase {
    int page;
    int subPage;
    bool customerKind;
    bool vehicleKind;
    std::set<std::string> visible;
    int checkedRadio; // 0: none checked by the switch
};

TEST_F(MainWndTest, ShowPageShowsEachModuleAndRecordsForm)
{
    // On page 0 the sub-page picks the edit form (0) or the search form (1), and the customer flag
    // picks customers or drivers. The vehicle flag wins over both: the sixth row has the customer
    // flag and sub-page 1 set and still gets carManage.
    const PageCase cases[] = {
        { 0, 0, true, false, { "toolbar", "customerEdit" }, IDC_RAD_MENU_USER },
        { 0, 1, true, false, { "toolbar", "customerSearch" }, IDC_RAD_MENU_USER },
        { 0, 0, false, false, { "toolbar", "driverEdit" }, IDC_RAD_MENU_USER },
        { 0, 1, false, false, { "toolbar", "driverSearch" }, IDC_RAD_MENU_USER },
        { 0, 0, false, true, { "toolbar", "carManage" }, IDC_RAD_MENU_USER },
        { 0, 1, true, true, { "toolbar", "carManage" }, IDC_RAD_MENU_USER },
        { 1, -1, true, false, { "contract" }, IDC_RAD_MENU_HETONG },
        { 2, -1, true, false, { "marker" }, IDC_RAD_MENU_XIELIAO },
        { 3, -1, true, false, { "task" }, IDC_RAD_MENU_RENWUDAN },
        { 4, -1, true, false, { "board", "strip" }, IDC_RAD_MENU_QUORLEN },
        { 5, -1, true, false, { "monitor" }, IDC_RAD_MENU_JIANKONG },
        { 6, -1, true, false, { "login" }, 0 },
        { 7, -1, true, false, { "report" }, IDC_RAD_REPORT },
    };
    auto w = MakeWindow();
    // Tall enough for the board's six rows of cards above the whole strip.
    w->resize(1200, 900);
    // Runs the pending events, so that the new size is laid out before the client area is
    // measured.
    QTest::qWait(0);
    const CRect client = w->GetClientRect();
    const CRect full(1, 100, client.right - 1, client.bottom - 1);
    for (const PageCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "page " << c.page << " sub-page " << c.subPage << " customer "
                                          << c.customerKind << " vehicle " << c.vehicleKind);
        // The flags must be in place before ShowPage, which chooses the records form by them.
        w->m_pManageToolbar->m_bCustomerKind = c.customerKind;
        w->m_pManageToolbar->m_bVehicleKind = c.vehicleKind;
        w->ShowPage(c.page, c.subPage);
        EXPECT_EQ(w->CurPage(), c.page);
        EXPECT_EQ(VisiblePages(*w), c.visible);
        for (int radio : { IDC_RAD_MENU_USER, IDC_RAD_MENU_HETONG, IDC_RAD_MENU_XIELIAO, IDC_RAD_MENU_RENWUDAN,
                 IDC_RAD_MENU_QUORLEN, IDC_RAD_MENU_JIANKONG, IDC_RAD_REPORT })
            if (c.checkedRadio != 0) {
                // Checks both ways: the page's own radio is on and the six others are off. The
                // login page has no radio, so its row is left out by the 0.
                EXPECT_EQ(w->IsDlgButtonChecked(radio), radio == c.checkedRadio) << radio;
            }
        for (const auto& [name, page] : Pages(*w)) {
            if (!c.visible.count(name))
                continue;
            if (name == "toolbar")
                EXPECT_EQ(page->GetWindowRect(), CRect(1, 100, client.right - 1, 142));
            else if (c.page == 0)
                EXPECT_EQ(page->GetWindowRect(), CRect(1, 184, client.right - 1, client.bottom - 1)) << name;
            else if (name == "board")
                EXPECT_EQ(page->GetWindowRect(), CRect(1, 100, client.right - 1, client.bottom - 150));
            else if (name == "strip")
                EXPECT_EQ(page->GetWindowRect(), CRect(1, client.bottom - 154, client.right - 1, client.bottom - 1));
            else
                EXPECT_EQ(page->GetWindowRect(), full) << name;
        }
    }
    // A negative argument keeps the current value: the sub-page stays.
    w->m_pManageToolbar->m_bCustomerKind = true;
    w->m_pManageToolbar->m_bVehicleKind = false;
    // The last records row left the sub-page at 1 and the loop ended on page 7, so both values are
    // set to 0 here first. Otherwise the call with -1 could not be told from one that keeps older
    // values.
    w->ShowPage(0, 0);
    w->ShowPage(-1, -1);
    EXPECT_EQ(w->RecordsSubPage(), 0);
    EXPECT_EQ(VisiblePages(*w), (std::set<std::string> { "toolbar", "customerEdit" }));
}

TEST_F(MainWndTest, ResizingLaysTheCurrentPageOutAgain)
{
    auto w = MakeWindow();
    w->ShowPage(3, -1);
    w->resize(1000, 700);
    QTest::qWait(0);
    // The task page was laid out for 1200 by 800 before; 1000 by 700 less the margin of one pixel
    // gives 999 and 699.
    EXPECT_EQ(w->m_pTaskSheet->GetWindowRect(), CRect(1, 100, 999, 699));
}

// The main window is never smaller than its skin: there the boxes of the
// caption row stand apart from the menu radios and from each other.
TEST_F(MainWndTest, TheMainWindowKeepsItsSkinSizeSoNoControlOverlaps)
{
    auto w = MakeWindow();
    ASSERT_TRUE(w->SkinSize().isValid());
    EXPECT_EQ(w->minimumSize(), w->SkinSize());
    // Qt holds a resize to the minimum size, so asking for less than the skin must end at exactly
    // the skin's size.
    w->resize(800, 600);
    QTest::qWait(0);
    EXPECT_EQ(w->size(), w->SkinSize());
    // (The disabled maximize check sits in the logout button's corner in
    // the skin itself.)
    const int ids[] = { IDC_BTN_MIN, IDC_BTN_CLOSE, IDC_BTN_SETTING, IDC_BTN_LOGIN_LOGOUT, IDC_RAD_MENU_USER,
        IDC_RAD_MENU_HETONG, IDC_RAD_MENU_XIELIAO, IDC_RAD_MENU_RENWUDAN, IDC_RAD_MENU_QUORLEN, IDC_RAD_MENU_JIANKONG,
        IDC_RAD_REPORT };
    for (int a : ids) {
        const QWidget* wa = w->GetDlgItem(a);
        ASSERT_NE(wa, nullptr) << a;
        EXPECT_TRUE(w->rect().contains(wa->geometry())) << a;
        for (int b : ids) {
            // Comparing the ids takes each pair once and keeps a control from being tested against
            // itself.
            if (a < b) {
                EXPECT_FALSE(wa->geometry().intersects(w->GetDlgItem(b)->geometry())) << a << " over " << b;
            }
        }
    }
}

// At every width the menu bar keeps a stretch of caption beside the menu
// radios, to drag the window by and to double-click; where the skin's
// places leave room for it, the radios stand in them.
TEST_F(MainWndTest, AtEveryWidthTheMenuBarKeepsAStretchOfCaption)
{
    auto w = MakeWindow();
    // The order is that of the bar from left to right. The loop relies on it: each radio is
    // compared with the one before, and the last one's right edge is where the free caption
    // begins.
    const int radios[] = { IDC_RAD_MENU_USER, IDC_RAD_MENU_HETONG, IDC_RAD_MENU_XIELIAO, IDC_RAD_MENU_RENWUDAN,
        IDC_RAD_MENU_QUORLEN, IDC_RAD_MENU_JIANKONG, IDC_RAD_REPORT };
    for (int width : { 1000, 1020, 1100, 1366, 1600 }) {
        SCOPED_TRACE(width);
        w->resize(width, 700);
        QTest::qWait(0);
        const int versionLeft = w->GetDlgItem(IDC_STA_VER)->x();
        // A null rectangle intersects nothing, so the first radio passes without a special case.
        QRect previous;
        for (int id : radios) {
            const QRect r = w->GetDlgItem(id)->geometry();
            EXPECT_GE(r.width(), 100) << id; // the picture and its text whole
            EXPECT_FALSE(r.intersects(previous)) << id;
            previous = r;
        }
        // QRect::right() is the last column inside, so the free stretch begins one further. With
        // the report radio at 708 and 114 wide, right() is 821 and the stretch starts at 822.
        const int stretchLeft = previous.right() + 1;
        EXPECT_GE(versionLeft - stretchLeft, 80);
        // Samples the stretch every five pixels near the top, middle and bottom of the bar. A
        // control reaching into it would make those points no caption.
        for (int x = stretchLeft; x < versionLeft; x += 5)
            for (int y : { 5, 50, 95 })
                EXPECT_TRUE(w->Frame()->IsOnCaption({ x, y })) << x << "," << y;
        // From 1100 on the radios must stand in the skin's places. At 1000 and 1020 only their
        // width, their order without overlap and the 80 pixels of caption are held.
        if (width >= 1100) {
            EXPECT_EQ(w->GetDlgItem(IDC_RAD_MENU_USER)->geometry(), QRect(6, 2, 114, 98));
            EXPECT_EQ(w->GetDlgItem(IDC_RAD_REPORT)->geometry(), QRect(708, 2, 114, 98));
        }
    }
}

TEST_F(MainWndTest, MenuButtonsSwitchPages)
{
    auto w = MakeWindow();
    // The menu buttons are disabled until a login, and a disabled button takes no click, so they
    // are enabled here without one.
    EnableMenuButtons(*w, true);
    const std::pair<int, const char*> buttons[]
        = { { IDC_RAD_MENU_HETONG, "contract" }, { IDC_RAD_MENU_XIELIAO, "marker" }, { IDC_RAD_MENU_RENWUDAN, "task" },
              { IDC_RAD_MENU_USER, "toolbar" }, { IDC_RAD_REPORT, "report" }, { IDC_RAD_MENU_JIANKONG, "monitor" } };
    for (const auto& [id, page] : buttons) {
        QTest::mouseClick(w->GetDlgItem(id), Qt::LeftButton);
        // Asks only that the named page is among the visible ones, since the user button brings up
        // a records form along with the toolbar.
        EXPECT_TRUE(VisiblePages(*w).count(page)) << page;
        EXPECT_TRUE(w->IsDlgButtonChecked(id)) << page;
    }
}

TEST_F(MainWndTest, MonitorPageIsNavigatedOncePerLoginWithEveryValueWhole)
{
    auto w = MakeWindow();
    // The monitor address is built from the login page's fields, so they are filled before the
    // login is reported. The password holds the characters that would cut or split a query if they
    // went out bare.
    w->m_pLoginWnd->m_strServer = "10.0.0.8";
    w->m_pLoginWnd->m_strUser = "调度 1";
    w->m_pLoginWnd->m_strPassword = "a&b#c=d+e";
    // Reporting the login opens the monitor page by itself; the test makes no call of its own for
    // the first load.
    w->OnLoginSucceeded();

    kit::BrowserRecorder& r = *kit::BrowserRecorder::Get();
    // Reads the recorder again at each call, so the same lambda counts the later loads as well.
    auto monitorLoads = [&] { return r.Texts(Kind::Navigate, &w->m_pMonitorWnd->m_wndMap); };
    ASSERT_EQ(monitorLoads().size(), 1u);
    const std::string url = monitorLoads().front();
    const std::string head = "http://10.0.0.8:89/mymiravek/miravek/jsp/AutomaticLogin.jsp?uName=%E8%B0%83%E5%BA%A6%201"
                             "&uPass=a%26b%23c%3Dd%2Be&uType=100&";
    // Only the beginning is compared: the address goes on with a number after the last &, which
    // this test does not fix.
    EXPECT_EQ(url.substr(0, head.size()), head);
    // Reads the address back as a receiver would. A bare & would end uPass after "a", and a bare #
    // would end the whole query.
    const QUrlQuery query(QUrl::fromEncoded(QByteArray::fromStdString(url)));
    EXPECT_EQ(query.queryItemValue("uPass", QUrl::FullyDecoded).toStdString(), "a&b#c=d+e");
    EXPECT_EQ(query.queryItemValue("uName", QUrl::FullyDecoded).toStdString(), "调度 1");

    EXPECT_EQ(VisiblePages(*w), std::set<std::string> { "monitor" });
    for (int id : kEightButtons)
        EXPECT_TRUE(w->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(w->IsDlgButtonChecked(IDC_RAD_MENU_JIANKONG));
    EXPECT_EQ(w->GetDlgItemText(IDC_STA_LOGIN_H_USERNAME), "调度 1");
    EXPECT_TRUE(w->HasTimer(CMainWnd::kMonitorTimer));

    // Leaving the monitor page and coming back must show it again without a second load, for the
    // flag is still set.
    w->OpenContractPage();
    w->OpenMonitorPage();
    EXPECT_EQ(monitorLoads().size(), 1u);

    // A new socket login clears the flag: the next opening navigates again.
    w->m_bMonitorNavigated = false;
    w->OpenMonitorPage();
    EXPECT_EQ(monitorLoads().size(), 2u);
}

TEST_F(MainWndTest, ReportPageIsNavigatedOnceAndItsErrorClearsTheMonitorFlag)
{
    auto w = MakeWindow();
    w->m_pLoginWnd->m_strServer = "host";
    w->m_pLoginWnd->m_strUser = "张三";
    w->m_pLoginWnd->m_strPassword = "p w#1";
    // Sets the monitor flag and makes the first monitor load, so that the error below has
    // something to clear.
    w->OpenMonitorPage();
    ASSERT_TRUE(w->m_bMonitorNavigated);

    kit::BrowserRecorder& r = *kit::BrowserRecorder::Get();
    w->OpenReportPage();
    w->OpenReportPage();
    const auto loads = r.Texts(Kind::Navigate, &w->m_pReportWnd->m_wndReport);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads.front(),
        "http://host:89/kembrin/jsp/login/loginx.jsp?uName=%E5%BC%A0%E4%B8%89&uPass=p%20w%231&uType=stc");
    EXPECT_EQ(VisiblePages(*w), std::set<std::string> { "report" });

    // Raises the error by hand on the report page's browser. It clears the monitor page's flag, so
    // the next opening makes the second monitor load: one from the start of the test and one from
    // here.
    w->m_pReportWnd->m_wndReport.NavigateError(loads.front());
    EXPECT_FALSE(w->m_bMonitorNavigated);
    w->OpenMonitorPage();
    EXPECT_EQ(r.Texts(Kind::Navigate, &w->m_pMonitorWnd->m_wndMap).size(), 2u);
}

TEST_F(MainWndTest, AlarmPopupIsFlushWithTheLowerRightCornerEachTimeItIsShown)
{
    auto w = MakeWindow();
    // A fixed clock makes the time shown in the pop-up predictable.
    kit::TestResponder::Get()->SetClock(1765000000);
    const QSize own = w->m_pAlarmWnd->SkinSize();
    AlarmPopup popup(*w);
    // The pop-up works on pages handed to it, so they are set before the first showing.
    popup.SetPages(w->m_pAlarmWnd, w->m_pDispatchBoard, w->m_pCarState);
    popup.ShowAlarmPopup("粤B12345 到达工地");
    EXPECT_TRUE(w->m_pAlarmWnd->isVisible());
    // The right and lower edges are the window's own 1200 and 800, without the one-pixel margin of
    // the other pages; the skin's size gives the left and upper edges.
    EXPECT_EQ(w->m_pAlarmWnd->GetWindowRect(), CRect(1200 - own.width(), 800 - own.height(), 1200, 800));
    EXPECT_EQ(w->m_pAlarmWnd->GetDlgItemText(IDC_EDT_ALARM_INFO), "粤B12345 到达工地");
    // The expected text is made from the same seconds in local time, so the check holds in any
    // time zone.
    EXPECT_EQ(w->m_pAlarmWnd->GetDlgItemText(IDC_STA_ALARM_INFO),
        QDateTime::fromSecsSinceEpoch(1765000000).toString("yyyy-MM-dd HH:mm:ss").toStdString());

    // A later resize does not move it; the next showing follows the new corner.
    w->resize(1000, 700);
    QTest::qWait(0);
    EXPECT_EQ(w->m_pAlarmWnd->GetWindowRect(), CRect(1200 - own.width(), 800 - own.height(), 1200, 800));
    popup.ShowAlarmPopup("second");
    EXPECT_EQ(w->m_pAlarmWnd->GetWindowRect(), CRect(1000 - own.width(), 700 - own.height(), 1000, 700));

    w->m_pAlarmWnd->SendCommand(IDC_BTN_CLOSE_ALARM);
    EXPECT_FALSE(w->m_pAlarmWnd->isVisible());
}

TEST_F(MainWndTest, SettingShowsTheOrderBoxThenEachCustomersContact)
{
    auto w = MakeWindow();
    // With no customers on record the order box is the only one.
    w->SendCommand(IDC_BTN_SETTING);
    EXPECT_EQ(kit::TestResponder::Get()->BoxTexts(), std::vector<std::string> { "升序" });

    // Drops the first box, so that the list compared below starts anew with the second command.
    kit::TestResponder::Get()->Reset();
    PlantBuilder plant;
    plant.Customer("").Linkman("王工", "0571-1");
    // A contact without a number still gets the line break after the name, so its box text ends in
    // an empty second line.
    plant.Customer("").Linkman("李工");
    w->SendCommand(IDC_BTN_SETTING);
    // The records are shared by the whole program and have to go before another test runs. The box
    // texts are already recorded, so they can be compared afterwards.
    FreeAllRecords();
    EXPECT_EQ(
        kit::TestResponder::Get()->BoxTexts(), (std::vector<std::string> { "升序", "王工\r\n0571-1", "李工\r\n" }));
}

} // namespace
