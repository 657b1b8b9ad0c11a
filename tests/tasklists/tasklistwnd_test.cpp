// The task view, the unload list, the waybills with their transport note
// window and the restore of finished tasks, driven as a dispatcher would,
// with the requests going to the simulated server.
#include "app/model/plantrecords.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "common/plantbuilder.h"
#include "dispatch/mystatic.h"
#include "dispatch/regaindlg.h"
#include "dispatch/taskcardwnd.h"
#include "dispatch/tasksituation.h"
#include "dispatch/unloadlistdlg.h"
#include "dispatch/vehicletripdlg.h"
#include "dispatch/waybilldlg.h"
#include "dispatch/waybilleditdlg.h"
#include "kit/combobox.h"
#include "kit/listctrl.h"
#include "kit/rangectrl.h"
#include "kit/testresponder.h"
#include "res/resource.h"
#include "sim/documents.h"
#include "sim/simserver.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The plant's records, given to the windows that the tests here build alone.
PlantRecords plantRecords;

// Number of the one task that SetUp builds. AddVehicleOnCard assigns its vehicles to it, and the
// request checks compare task fields against it.
const std::string kTaskNo = "20261216001";

// Fixture that gives each test a started server, the session globals pointing at it, and one task
// with its card. A test puts trucks on the card, scripts the server's replies, opens a window
// through Run and checks the window, the records and the requests that arrived. The card works on
// the member records, while the windows built in the tests get the namespace's plantRecords.
class TaskListWndTest : public ::testing::Test {
protected:
    // The order matters: the port and the session key come from the server, so it has to be
    // running first, and old records are freed before the new task is built. A failed ASSERT here
    // skips the test body, but TearDown still runs.
    void SetUp() override
    {
        // The responder is one shared instance, so boxes, menus and hooks left by an earlier test
        // would otherwise be counted in this one.
        responder().Reset();
        ASSERT_TRUE(server.Start());
        const std::string base = "http://127.0.0.1:" + std::to_string(server.HttpPort());
        g_strClientUrl = base + "/Tarnel/ClientManagerAction.action";
        g_strScheduleUrl = base + "/Tarnel/vehiclescheduleAction.action";
        g_strBoxName = "调度";
        // The key of a session opened on this server; the test that lists the dispatches expects
        // it in the request's "key" member.
        g_strKey = server.OpenSession();
        g_strCreater = "demo";
        // These values come back in the requests: "1" as PID and usertype, "demo" as creater, "7"
        // as userid. Changing one here means changing the expectations in the transport and
        // correction tests.
        g_strPID = "1";
        g_strUserType = "1";
        g_strUserId = "7";
        FreeAllRecords();
        panel = std::make_unique<QWidget>();
        // The delivered volume of "100.0" is the base of the correction tests, which expect it to
        // fall to 98.0 and then 97.0. The grade C30 differs from the C35 of the transport notes,
        // so a window's text shows which of the two it was taken from.
        task = PlantBuilder()
                   .Task(kTaskNo)
                   .Grade("C30")
                   .PourAt("二层楼板")
                   .Volume("300")
                   .Delivered("100.0")
                   .Distance("5.2")
                   .Trips("3");
        // The card is reached through task->card from here on, so no truck can be added before
        // this has succeeded.
        ASSERT_NE(CTaskCardWnd::CreateForTask(*task, &records, panel.get()), nullptr);
    }
    // Records are freed while the panel holding the card still exists; then the panel goes, and
    // pending events run before the server stops and the responder is cleared.
    void TearDown() override
    {
        FreeAllRecords();
        panel.reset();
        QApplication::processEvents();
        server.Stop();
        responder().Reset();
    }
    static kit::TestResponder& responder() { return *kit::TestResponder::Get(); }

    // A vehicle of the task with its icon on the card.
    CMyStatic* AddVehicleOnCard(
        const std::string& id, const std::string& state, int phase, int progress, const std::string& motion = "运行")
    {
        // Plate and number both derive from the id: "301" gives the plate 川A301 and the number
        // "01". The id must not be empty, because substr(1) would then throw.
        VehicleRecord* v = PlantBuilder()
                               .Vehicle(id)
                               .Plate("川A" + id)
                               .Number(id.substr(1))
                               .State(state)
                               .Task(kTaskNo)
                               .Motion(motion)
                               .Kind("搅拌车")
                               .TerminalStates("ACC点火");
        // Phase and progress belong to the icon on the card, not to the vehicle record, so they
        // are set after the icon exists. The task view reads them to choose a box: phase 1 below
        // 100 is on the way, phase 1 at 100 is at the site, and phase 2 at 0 is in the plant.
        CMyStatic* icon = task->card->AddVehicleIcon(*v);
        icon->m_nPhase = phase;
        icon->m_nProgress = progress;
        return icon;
    }

    // Runs a window modally; drive handles it once it is shown. A window
    // still open after a few seconds is ended with IDABORT.
    template <class Wnd> int Run(Wnd& wnd, const std::function<void(Wnd&)>& drive)
    {
        // Queued before DoModal, which does not return until the window has ended. The callback
        // refers to drive and is cast to Wnd unchecked, so the first modal window to appear must
        // be wnd itself; a test that opens a second window from drive queues another callback for
        // it.
        responder().QueueModal([&](CUIWnd& shown) { drive(static_cast<Wnd&>(shown)); });
        // With wnd as context object, Qt drops the timer when the window is destroyed, so a test
        // that ends early leaves no call on a dead window. IDABORT differs from the IDOK and
        // IDCANCEL the tests expect, which makes a time-out show up in the result.
        QTimer::singleShot(5000, &wnd, [&wnd] {
            if (wnd.IsModalRunning())
                wnd.EndDialog(IDABORT);
        });
        return wnd.DoModal();
    }

    // Reads the row across the list's full column count, so comparing it with a vector also fails
    // when a column is added or missing.
    static std::vector<std::string> Row(CListCtrl* list, int row)
    {
        std::vector<std::string> texts;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            texts.push_back(list->GetItemText(row, c));
        return texts;
    }

    sim::SimServer server;
    // The card is given this object's address. Being declared before panel, it is destroyed after
    // it, should TearDown not have released the panel already.
    PlantRecords records;
    std::unique_ptr<QWidget> panel;
    // Points into the shared records and is not owned here; it is dead once the task has been
    // removed or the records are freed.
    TaskRecord* task = nullptr;
};

// ---------------------------------------------------------------- task view

TEST_F(TaskListWndTest, TaskViewSortsTheVehiclesIntoBoxesWithWrap)
{
    // Eight trucks on the way are one more than a row of the box holds. Icons are 22 wide and 30
    // apart, starting 5 from the edge: the seventh ends at 5 + 180 + 22 = 207, while an eighth
    // would end at 237, beyond the width of 222.
    for (int i = 0; i < 8; ++i)
        AddVehicleOnCard("30" + std::to_string(i), "执行中", 1, 50);
    AddVehicleOnCard("310", "执行中", 1, 100);
    AddVehicleOnCard("311", "执行中", 2, 0);
    // By phase and progress this truck would stand among those on the way; its state 空闲 is what
    // keeps it out of the boxes.
    AddVehicleOnCard("312", "空闲", 1, 50);
    AddVehicleOnCard("313", "维修中", 2, 30);
    CTask_situation view;
    view.SetRecords(&plantRecords);
    // The view is filled before it is shown, so the callback finds the icons already made and
    // placed.
    view.FillFromTask(*task);
    const int result = Run<CTask_situation>(view, [](CTask_situation& v) {
        EXPECT_EQ(v.GetDlgItemText(IDC_EDT_QUORLEN_RWCK_RWDH), kTaskNo);
        EXPECT_EQ(v.GetDlgItemText(IDC_EDT_QUORLEN_RWCK_JFZFL), "100.0");
        // The idle truck and the one under repair have icons too, only hidden, so an index in
        // m_vecIcons matches the order in which the trucks were added. A failed ASSERT leaves just
        // the callback; the window then stays open until Run ends it.
        ASSERT_EQ(v.m_vecIcons.size(), 12u);
        const QRect go = v.GetDlgItem(IDC_EDT_GOPIC)->geometry();
        // The positions expected below hold only for this width, since it decides where the row
        // wraps.
        EXPECT_EQ(go.width(), 222);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(v.m_vecIcons[static_cast<std::size_t>(i)]->geometry(),
                QRect(go.left() + 5 + 30 * i, go.top() + 5, 22, 22))
                << i;
        // The eighth icon starts the second row: back to the left margin of 5, and one step of 30
        // further down, 5 + 30 = 35.
        EXPECT_EQ(v.m_vecIcons[7]->geometry(), QRect(go.left() + 5, go.top() + 35, 22, 22));
        const QRect site = v.GetDlgItem(IDC_EDT_INSITEPIC)->geometry();
        EXPECT_EQ(v.m_vecIcons[8]->geometry().topLeft(), site.topLeft() + QPoint(5, 5));
        const QRect plant = v.GetDlgItem(IDC_EDT_INPLANTPIC)->geometry();
        EXPECT_EQ(v.m_vecIcons[9]->geometry().topLeft(), plant.topLeft() + QPoint(5, 5));
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_TRUE(v.m_vecIcons[i]->isVisible()) << i;
        EXPECT_FALSE(v.m_vecIcons[10]->isVisible()); // 空闲
        EXPECT_FALSE(v.m_vecIcons[11]->isVisible()); // 维修中
        // Ids run on without gaps from kFirstIconId, hidden icons included, so an id can be turned
        // back into an index.
        for (std::size_t i = 0; i < v.m_vecIcons.size(); ++i)
            EXPECT_EQ(v.m_vecIcons[i]->m_nId, CTask_situation::kFirstIconId + static_cast<int>(i));
        v.EndDialog(IDOK);
    });
    EXPECT_EQ(result, IDOK);
}

TEST_F(TaskListWndTest, TaskViewMenuOnlyOnAVehicleStillOnTheCard)
{
    AddVehicleOnCard("301", "执行中", 1, 50);
    AddVehicleOnCard("302", "执行中", 1, 50);
    CTask_situation view;
    view.SetRecords(&plantRecords);
    view.FillFromTask(*task);
    Run<CTask_situation>(view, [this](CTask_situation& v) {
        v.OnRButtonDown(QPoint(3, v.height() - 3)); // empty space
        EXPECT_TRUE(responder().Menus().empty());
        // Taken off the card after the view was filled: the view still has its icon for 301, but
        // the menu's commands run on the card, so a click on that icon must open nothing.
        task->card->RemoveVehicleIcon("301");
        v.OnRButtonDown(v.m_vecIcons[0]->geometry().center()); // its icon left the card
        EXPECT_TRUE(responder().Menus().empty());
        v.OnRButtonDown(v.m_vecIcons[1]->geometry().center());
        ASSERT_EQ(responder().Menus().size(), 1u);
        EXPECT_EQ(responder().Menus()[0].items,
            (std::vector<std::string> { "回车", "取消出车", "查看位置", "运输状况", "车辆管理器", "车辆报告" }));
        // The right click in the view also selects the truck on the card, with the text id "302"
        // held as a number.
        EXPECT_EQ(task->card->m_nSelectedId, 302);
        v.EndDialog(IDOK);
    });
}

TEST_F(TaskListWndTest, TaskViewReturnRunsTheCardsCommandAndRedraws)
{
    AddVehicleOnCard("301", "执行中", 1, 50);
    // Action "1" of "schedule" is the return command; cancelling a trip, tested further down, uses
    // action "2".
    server.ScriptHttp("schedule", "1", sim::HttpReply::Success());
    // The server's state change reaches the client while "回车完成！" waits.
    responder().SetBoxHook([](const std::string& text) {
        // The hook runs while the message box is up, before the command returns to the view. The
        // redraw that follows therefore already finds the truck idle; a state changed only after
        // OnRButtonDown would come too late to be drawn.
        if (text == "回车完成！")
            FindVehicle("301")->state = "空闲";
    });
    CTask_situation view;
    view.SetRecords(&plantRecords);
    view.FillFromTask(*task);
    Run<CTask_situation>(view, [this](CTask_situation& v) {
        ASSERT_EQ(v.m_vecIcons.size(), 1u);
        ASSERT_TRUE(v.m_vecIcons[0]->isVisible());
        // The choice has to be waiting before the click, because the menu is opened and answered
        // inside OnRButtonDown.
        responder().QueueMenuChoice("回车");
        v.OnRButtonDown(v.m_vecIcons[0]->geometry().center());
        const std::vector<sim::Request> sent = server.HttpRequests("schedule", "1");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].json["body"]["carID"].asString(), "301");
        EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "回车完成！" }));
        // Drawn again from the records: the idle truck is no longer shown.
        ASSERT_EQ(v.m_vecIcons.size(), 1u);
        EXPECT_FALSE(v.m_vecIcons[0]->isVisible());
        v.EndDialog(IDOK);
    });
}

// "取消出车", "运输状况" and "查看位置" of the view run the card's commands
// for the vehicle under the cursor; the first two draw the view again from
// the records, the last closes it.
TEST_F(TaskListWndTest, TaskViewCancelTransportStateAndPositionActOnTheCard)
{
    AddVehicleOnCard("301", "执行中", 1, 50);
    // Kept so that the truck can be moved on the card while the view is open; the view has icons
    // of its own and follows only when it is drawn again.
    CMyStatic* second = AddVehicleOnCard("302", "执行中", 1, 50);
    server.ScriptHttp("schedule", "2", sim::HttpReply::Success());
    responder().SetBoxHook([](const std::string& text) {
        if (text == "取消完成！")
            FindVehicle("301")->state = "空闲";
    });
    CTask_situation view;
    view.SetRecords(&plantRecords);
    view.FillFromTask(*task);
    std::vector<std::string> shown; // the plates of the transport windows
    const int result = Run<CTask_situation>(view, [&](CTask_situation& v) {
        ASSERT_EQ(v.m_vecIcons.size(), 2u);
        const QRect go = v.GetDlgItem(IDC_EDT_GOPIC)->geometry();
        const QRect site = v.GetDlgItem(IDC_EDT_INSITEPIC)->geometry();
        // Fixes the starting point: 302 is still on the way here, so finding it in the site box
        // later proves that the view was redrawn.
        ASSERT_TRUE(go.contains(v.m_vecIcons[1]->geometry()));

        responder().QueueMenuChoice("取消出车");
        v.OnRButtonDown(v.m_vecIcons[0]->geometry().center());
        const std::vector<sim::Request> cancelled = server.HttpRequests("schedule", "2");
        ASSERT_EQ(cancelled.size(), 1u);
        EXPECT_EQ(cancelled[0].json["body"]["carID"].asString(), "301");
        EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "取消完成！" }));
        ASSERT_EQ(v.m_vecIcons.size(), 2u);
        EXPECT_FALSE(v.m_vecIcons[0]->isVisible()); // idle now: not shown
        EXPECT_TRUE(v.m_vecIcons[1]->isVisible());

        // While the transport window is open the truck reaches the site.
        responder().QueueModal([&](CUIWnd& wnd) {
            shown.push_back(wnd.GetDlgItemText(IDC_EDT_RWD_GCHT_XUANZE));
            // Progress goes from 50 to 100 in phase 1, which moves the truck from the box of those
            // on the way to the site box at the next redraw.
            second->m_nProgress = 100;
            wnd.EndDialog(IDCANCEL);
        });
        responder().QueueMenuChoice("运输状况");
        v.OnRButtonDown(v.m_vecIcons[1]->geometry().center());
        const std::vector<sim::Request> times = server.HttpRequests("markTime", "1");
        ASSERT_EQ(times.size(), 1u);
        EXPECT_EQ(times[0].json["body"]["vhcid"].asString(), "302");
        EXPECT_EQ(shown, (std::vector<std::string> { "川A302" }));
        ASSERT_EQ(v.m_vecIcons.size(), 2u);
        // First place in the site box, 5 from each edge. Truck 301, now idle, takes up no place in
        // any box.
        EXPECT_EQ(v.m_vecIcons[1]->geometry().topLeft(), site.topLeft() + QPoint(5, 5));
        EXPECT_TRUE(v.m_vecIcons[1]->isVisible());

        // The callback ends without EndDialog on purpose: closing is left to the command, and the
        // IDCANCEL checked below can then only come from it, as the time-out gives IDABORT.
        responder().QueueMenuChoice("查看位置");
        v.OnRButtonDown(v.m_vecIcons[1]->geometry().center());
    });
    EXPECT_EQ(result, IDCANCEL); // closed by "查看位置", not by the time-out
    EXPECT_EQ(task->card->m_nSelectedId, 302);
    ASSERT_EQ(responder().Menus().size(), 3u);
    EXPECT_EQ(responder().Menus().back().chosen, "查看位置");
}

TEST_F(TaskListWndTest, TaskViewListsEveryDispatchOfTheTask)
{
    AddVehicleOnCard("301", "执行中", 1, 50);
    // One reply carries several JSON documents separated by CRLF. The refused one in the middle
    // must be skipped without losing the one after it. YS2 names a vehicle that has no record, so
    // its number and plate stay blank, and its flag 3 gives no state text, whereas flag 1 gives
    // 完成.
    const std::string docs
        = R"({"result":"success","body":{"bianhao":"YS1","fangliang":8,"flag":1,"vehicleid":"301"}})"
          "\r\n"
          R"({"result":"failed","msg":"查询失败"})"
          "\r\n"
          R"({"result":"success","body":{"bianhao":"YS2","fangliang":6,"flag":3,"vehicleid":"999"}})";
    server.ScriptHttp("task_concrte", "1", sim::HttpReply { 200, docs });
    CTask_situation view;
    view.SetRecords(&plantRecords);
    view.FillFromTask(*task);
    Run<CTask_situation>(view, [this](CTask_situation& v) {
        v.SendCommand(IDC_BTN_ask_all);
        auto* list = v.GetDlgItemAs<CListCtrl>(IDC_LST_All_Car);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(Row(list, 0), (std::vector<std::string> { "YS1", "01", "川A301", "8", "完成" }));
        EXPECT_EQ(Row(list, 1), (std::vector<std::string> { "YS2", "", "", "6", "" }));
        // The result is optional and is read through the pointer below, so it has to be asserted
        // first.
        const std::optional<sim::Request> sent = server.WaitForHttp("task_concrte", "1");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->json["body"]["rwd_ID"].asString(), kTaskNo);
        EXPECT_EQ(sent->json["key"].asString(), g_strKey);
        v.EndDialog(IDOK);
    });
}

TEST_F(TaskListWndTest, TaskViewClosesWhenItsTaskIsDeleted)
{
    AddVehicleOnCard("301", "执行中", 1, 50);
    CTask_situation view;
    view.SetRecords(&plantRecords);
    view.FillFromTask(*task);
    // The callback does not end the window itself. IDCANCEL therefore shows that the view closed
    // in answer to the removal, not through the time-out.
    const int result = Run<CTask_situation>(view, [](CTask_situation&) {
        // What a change notice deleting the task does.
        EXPECT_TRUE(RemoveTask(kTaskNo));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(view.m_vecIcons.empty());
    // The record is gone, so the fixture's pointer is cleared rather than left dangling.
    task = nullptr;
}

// ---------------------------------------------------------------- transport window

// "运输状况" on the card: the cycle times are asked for (no session key, the
// user type as "usertype"), stored in the vehicle, and the transport window
// opens with the vehicle, its transport note and its times; without a note
// the note's four texts stay empty; a failed request leaves the times the
// vehicle had and the window opens all the same.
TEST_F(TaskListWndTest, TransportStateFromTheCardFillsTheTransportWindow)
{
    // Three cases: a note and a good reply, no note, and a note with a failing request. The texts
    // C35, 滨江花园工地, "1" and "12" need the note and are blank for 302. In the good cases the empty
    // return time from the server replaces the stored "08:20 回厂"; in the failing one the four old
    // times remain.
    const struct {
        const char* vehicle;
        bool bNote;
        bool bFails;
        std::vector<std::string> edits; // the thirteen edits in their order
        std::vector<std::string> times; // the vehicle's four stored times afterwards
    } cases[] = {
        { "301", true, false,
            { "川A301", "", kTaskNo, "C35", "滨江花园工地", "二层楼板", "1", "12", "执行中", "2026-12-16 08:00:00",
                "2026-12-16 08:30:00", "2026-12-16 08:50:00", "" },
            { "2026-12-16 08:00:00", "2026-12-16 08:30:00", "2026-12-16 08:50:00", "" } },
        { "302", false, false,
            { "川A302", "", kTaskNo, "", "", "二层楼板", "", "", "执行中", "2026-12-16 08:00:00", "2026-12-16 08:30:00",
                "2026-12-16 08:50:00", "" },
            { "2026-12-16 08:00:00", "2026-12-16 08:30:00", "2026-12-16 08:50:00", "" } },
        { "303", true, true,
            { "川A303", "", kTaskNo, "C35", "滨江花园工地", "二层楼板", "1", "12", "执行中", "07:00 出厂", "07:30 到达",
                "07:50 离开", "08:20 回厂" },
            { "07:00 出厂", "07:30 到达", "07:50 离开", "08:20 回厂" } },
    };
    // Same order as the edits in the table above; the two are compared position by position, so a
    // change to one needs the same change to the other.
    const int editIds[] = { IDC_EDT_RWD_GCHT_XUANZE, IDC_EDT_QUORLEN_CLYS_JIASHIYUAN, IDC_EDT_QUORLEN_CLYS_RWDH,
        IDC_EDT_QUORLEN_CLYS_BIAOHAO, IDC_EDT_QUORLEN_CLYS_GONGCHENGNAME, IDC_EDT_QUORLEN_CLYS_SHIGONG,
        IDC_EDT_QUORLEN_CLYS_CHECI, IDC_EDT_QUORLEN_CLYS_FANGLIANG, IDC_EDT_QUORLEN_YSCL_ZHUANGTAI,
        IDC_EDT_QUORLEN_CLYS_CHUCHANGSHIJIAN, IDC_EDT_QUORLEN_CLYS_DAODATIME, IDC_EDT_QUORLEN_CLYS_LIKAITIME,
        IDC_EDT_QUORLEN_CLYS_HUICHANGTIME };
    int progress = 0;
    // All three trucks are put on the card before it is laid out and shown; their progress comes
    // to 25, 50 and 75, each still below 100 and so on the way.
    for (const auto& c : cases) {
        // Apart on the bar, so that each is the one under the cursor.
        AddVehicleOnCard(c.vehicle, "执行中", 1, progress += 25);
        VehicleRecord* v = FindVehicle(c.vehicle);
        v->gpstime = "2026-12-16 08:45:00";
        v->lng = "104.0800";
        v->lat = "30.6900";
        v->veo = "0";
        v->dir = "90";
        // Shown in the window's table with two decimals, as "2.50".
        v->distance = 2.5;
        v->posinfo = "滨江花园工地";
        // Old times in a form the server never sends here, so each stored value tells whether the
        // reply replaced it.
        v->plantLeaveTime = "07:00 出厂";
        // Despite its name, this field holds the arrival at the site: the server's intoBulTime
        // replaces it, and the window shows it as the eleventh edit.
        v->lastFinishTime = "07:30 到达";
        v->siteLeaveTime = "07:50 离开";
        v->plantArriveTime = "08:20 回厂";
        // The note is tied to the truck by both the task number and the vehicle id. The trip text
        // "1" expected in the window is not set here.
        if (c.bNote) {
            TransportNoteRecord* note = AppendTransportNote();
            note->bianhao = std::string("YS") + c.vehicle;
            note->rwdID = kTaskNo;
            note->vhcID = c.vehicle;
            note->fangliang = "12";
            note->biaohao = "C35";
            note->gd_name = "滨江花园工地";
        }
    }
    // Truck 303 has times on the server as well, so only the failing reply can explain why its old
    // ones stay.
    server.EditFixture([](sim::Fixture& f) {
        for (const char* id : { "301", "302", "303" }) {
            sim::Vehicle sv;
            sv.id = id;
            sv.outFacTime = "2026-12-16 08:00:00";
            sv.intoBulTime = "2026-12-16 08:30:00";
            sv.outBulTime = "2026-12-16 08:50:00";
            sv.backFacTime = "";
            f.vehicles.push_back(sv);
        }
    });
    // The card as the board shows it.
    panel->resize(700, 100);
    // A child widget counts as visible only when its parents are shown too, and the isVisible()
    // check on the icons below depends on that.
    panel->show();
    task->card->setGeometry(0, 0, 634, 92);
    task->card->show();
    task->card->FillFromTask(task);
    QApplication::processEvents();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.vehicle);
        if (c.bFails)
            server.ScriptHttp("markTime", "1", sim::HttpReply::Status(500, "busy"));
        // Requests of the previous case are dropped so that each case can insist on exactly one.
        server.ClearRequests();
        CMyStatic* icon = task->card->FindVehicleIcon(c.vehicle);
        ASSERT_NE(icon, nullptr);
        ASSERT_TRUE(icon->isVisible());
        std::vector<std::string> edits;
        std::vector<std::string> row;
        bool bTripWindow = false;
        // The window opens inside OnRButtonDown, so its texts are copied into locals here and
        // checked once it has closed.
        responder().QueueModal([&](CUIWnd& wnd) {
            // A checked cast, so that a different window gives a plain test failure instead of
            // being read as the wrong type.
            bTripWindow = dynamic_cast<CVehicleTripDlg*>(&wnd) != nullptr;
            for (int id : editIds)
                edits.push_back(wnd.GetDlgItemText(id));
            // The row stays empty unless the table holds exactly one line, so the later comparison
            // also catches a missing or an extra line.
            if (auto* list = wnd.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCHT_TABLE); list && list->GetItemCount() == 1)
                row = Row(list, 0);
            wnd.EndDialog(IDCANCEL);
        });
        responder().QueueMenuChoice("运输状况");
        task->card->OnRButtonDown(icon->geometry().center());

        EXPECT_TRUE(bTripWindow);
        EXPECT_EQ(edits, c.edits);
        EXPECT_EQ(row,
            (std::vector<std::string> { std::string(c.vehicle).substr(1), "2026-12-16 08:45:00", "104.0800", "30.6900",
                "0", "90", "ACC点火", "2.50", "执行中", "滨江花园工地" }));
        const VehicleRecord* v = FindVehicle(c.vehicle);
        EXPECT_EQ((std::vector<std::string> { v->plantLeaveTime.str(), v->lastFinishTime.str(), v->siteLeaveTime.str(),
                      v->plantArriveTime.str() }),
            c.times);
        const std::vector<sim::Request> sent = server.HttpRequests("markTime", "1");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].path, "/Tarnel/vehiclescheduleAction.action");
        EXPECT_FALSE(sent[0].json.isMember("key"));
        EXPECT_EQ(sent[0].json["header"]["type"].asString(), "quorlen");
        // jsoncpp returns member names sorted, so this pins the complete set of fields: one more
        // or one fewer fails.
        EXPECT_EQ(sent[0].json["body"].getMemberNames(),
            (std::vector<std::string> { "PID", "creater", "usertype", "vhcid" }));
        EXPECT_EQ(sent[0].json["body"]["vhcid"].asString(), c.vehicle);
        EXPECT_EQ(sent[0].json["body"]["usertype"].asString(), "1");
        EXPECT_EQ(sent[0].json["body"]["PID"].asString(), "1");
        EXPECT_EQ(sent[0].json["body"]["creater"].asString(), "demo");
    }
    EXPECT_TRUE(responder().Boxes().empty()); // a failed request shows nothing
}

// ---------------------------------------------------------------- unload list

TEST_F(TaskListWndTest, UnloadListShowsTrucksUnloadingAtTheSite)
{
    // Only 301 meets both conditions, having arrived (phase 1 at 100) and having the motion 卸过料.
    // 302 has arrived but has another motion, and 303 has the motion but stands at 99.
    AddVehicleOnCard("301", "执行中", 1, 100, "卸过料");
    AddVehicleOnCard("302", "执行中", 1, 100, "运行");
    AddVehicleOnCard("303", "执行中", 1, 99, "卸过料");
    // A stale arrival time; the list has to show the 08:20:00 fetched from the server in its
    // place.
    FindVehicle("301")->lastFinishTime = "old";
    server.EditFixture([](sim::Fixture& f) {
        sim::Vehicle v;
        v.id = "301";
        v.intoBulTime = "2026-12-16 08:20:00";
        v.unloadingTime = "2026-12-16 08:21:00";
        v.lastUnloadingTime = "2026-12-16 08:30:00";
        f.vehicles.push_back(v);
    });
    CUnloadListDlg dlg;
    dlg.SetRecords(&plantRecords);
    dlg.m_strTaskNo = kTaskNo;
    Run<CUnloadListDlg>(dlg, [](CUnloadListDlg& d) {
        auto* list = d.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_UNLOAD);
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(Row(list, 0),
            (std::vector<std::string> {
                "川A301", "2026-12-16 08:20:00", "2026-12-16 08:21:00", "2026-12-16 08:30:00", "ACC点火" }));
        d.EndDialog(IDOK);
    });
    // One request for three trucks: times are asked for the listed truck only.
    EXPECT_EQ(server.HttpRequests("markTime").size(), 1u);
}

TEST_F(TaskListWndTest, UnloadListOfATaskWithoutCardIsEmpty)
{
    CUnloadListDlg dlg;
    dlg.SetRecords(&plantRecords);
    dlg.m_strTaskNo = "nosuchtask";
    Run<CUnloadListDlg>(dlg, [](CUnloadListDlg& d) {
        EXPECT_EQ(d.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_UNLOAD)->GetItemCount(), 0);
        d.EndDialog(IDOK);
    });
    // Without a card there are no trucks to ask about, so the window must open empty and send
    // nothing.
    EXPECT_TRUE(server.HttpRequests("markTime").empty());
}

// ---------------------------------------------------------------- waybills

std::string WaybillDocs()
{
    // Four waybills, two of which the window lists. YS1 and YS2 have flags 1 and 0; YS3 is dropped
    // for its flag 2, and YS4 for its time of exactly midnight although its flag is 1.
    const struct {
        const char* number;
        int volume;
        double returned;
        int flag;
        const char* vehicle;
        const char* time;
    } notes[] = {
        { "YS1", 8, 0, 1, "301", "2026-12-16 08:00:00" },
        { "YS2", 10, 1.5, 0, "302", "2026-12-16 09:00:00" },
        { "YS3", 12, 0, 2, "301", "2026-12-16 10:00:00" },
        { "YS4", 8, 0, 1, "301", "2026-12-16 00:00:00" },
    };
    std::string out;
    for (const auto& n : notes) {
        Json::Value doc = sim::Result("success");
        doc["body"]["bianhao"] = n.number;
        doc["body"]["fangliang"] = n.volume;
        doc["body"]["tuiliao"] = n.returned;
        doc["body"]["flag"] = n.flag;
        doc["body"]["vehicleid"] = n.vehicle;
        doc["body"]["creatertime"] = n.time;
        doc["body"]["ht_name"] = "滨江花园二期";
        doc["body"]["driverName"] = "李强";
        // Each document ends with CRLF, the separator the client splits a reply on.
        out += sim::FastWrite(doc) + "\r\n";
    }
    return out;
}

TEST_F(TaskListWndTest, WaybillsOfEveryVehicleOrOne)
{
    AddVehicleOnCard("301", "执行中", 1, 50);
    AddVehicleOnCard("302", "执行中", 1, 50);
    // The last argument, false, keeps the reply in place, since both queries below need it.
    server.ScriptHttp("task_concrte", "1", sim::HttpReply { 200, WaybillDocs() }, false);
    // Sets the clock to noon on the day of the waybills, because the test leaves the window's two
    // days as they are.
    responder().SetClock(QDateTime(QDate(2026, 12, 16), QTime(12, 0)).toSecsSinceEpoch());
    CWaybillDlg dlg;
    dlg.SetRecords(&plantRecords);
    dlg.m_strTaskNo = kTaskNo;
    Run<CWaybillDlg>(dlg, [](CWaybillDlg& d) {
        auto* combo = d.GetDlgItemAs<CComboBox>(IDC_CMB_JOBCODE);
        ASSERT_EQ(combo->GetCount(), 2);
        EXPECT_EQ(combo->GetLBText(0), "川A301(01)");
        // Nothing is chosen at first, which the query takes as no filter on the vehicle.
        EXPECT_EQ(combo->GetWindowText(), "");
        d.OnQuery();
        auto* list = d.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JOB);
        ASSERT_EQ(list->GetItemCount(), 2); // failed and midnight waybills left out
        EXPECT_EQ(Row(list, 0),
            (std::vector<std::string> { "滨江花园二期", kTaskNo, "C30", "2026-12-16 08:00:00", "李强", "川A301(01)",
                "8.0", "8.0", "0.0", "YS1" }));
        // Column 7 is the volume less what came back: YS2 has 10 - 1.5 = 8.5.
        EXPECT_EQ(Row(list, 1)[7], "8.5");
        // The numbers, the time and the plate show whole.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        // CutTextAt gives an empty text where a cell shows whole. Columns 0, 2 and 4 (project,
        // grade and driver) are left out of the check.
        for (int row = 0; row < list->GetItemCount(); ++row)
            for (int column : { 1, 3, 5, 6, 7, 8, 9 })
                EXPECT_EQ(list->CutTextAt(list->GetSubItemRect(row, column).center()), "")
                    << list->GetItemText(row, column);
        // The filter is the combo's label, plate with number in brackets, and must have that form
        // to match; it leaves YS2 alone.
        combo->SetWindowText("川A302(02)");
        d.OnQuery();
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 9), "YS2");
        d.EndDialog(IDOK);
    });
}

TEST_F(TaskListWndTest, ReturnedVolumeIsCheckedAgainstThePlannedVolume)
{
    CWaybillEditDlg dlg;
    dlg.SetRecords(&plantRecords);
    dlg.m_strPlanned = "8.0";
    dlg.m_strDelivered = "8.0";
    dlg.m_strReturned = "0.0";
    Run<CWaybillEditDlg>(dlg, [](CWaybillEditDlg& d) {
        // A negative volume is put back to "0.0" without a message, and the net volume stays at
        // the full 8.0.
        d.SetDlgItemText(IDC_EDT_JOB_BACKSIDE, "-1");
        d.OnKillFocusReturned();
        EXPECT_EQ(d.GetDlgItemText(IDC_EDT_JOB_BACKSIDE), "0.0");
        EXPECT_EQ(d.GetDlgItemText(IDC_EDT_JOB_REVSIDE), "8.0");
        // 9 is more than the 8.0 delivered, so the box appears and the net volume keeps its last
        // good value.
        d.SetDlgItemText(IDC_EDT_JOB_BACKSIDE, "9");
        d.OnKillFocusReturned();
        EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "退料方量不能大于交付方量" }));
        EXPECT_EQ(d.GetDlgItemText(IDC_EDT_JOB_REVSIDE), "8.0");
        d.SetDlgItemText(IDC_EDT_JOB_BACKSIDE, "2");
        d.OnKillFocusReturned();
        EXPECT_EQ(d.GetDlgItemText(IDC_EDT_JOB_REVSIDE), "6.0");
        // Leaving the field a second time must not subtract again. The net volume is worked out
        // from the full 8.0 each time, 8 - 2 = 6.0; taking it from the reduced value would give
        // 4.0.
        d.OnKillFocusReturned();
        EXPECT_EQ(d.GetDlgItemText(IDC_EDT_JOB_REVSIDE), "6.0");
        // "确定" with a volume that fails the check sends nothing.
        d.SetDlgItemText(IDC_EDT_JOB_BACKSIDE, "9");
        // Confirming runs the check itself, without relying on the focus having left the field,
        // and keeps the window open when it fails.
        d.OnConfirm();
        EXPECT_TRUE(d.IsModalRunning());
        d.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(server.HttpRequests("tuiliao").empty());
}

TEST_F(TaskListWndTest, AcceptedCorrectionsLowerTheDeliveredVolumeByTheirChange)
{
    AddVehicleOnCard("301", "执行中", 1, 50);
    server.ScriptHttp("tuiliao", "1", sim::HttpReply::Success(), false);
    // Makes one accepted correction: recorded is the returned volume the waybill had, returned the
    // one typed in. The callback does not end the window, so the IDOK shows that a successful save
    // closes it.
    auto correct = [this](const std::string& recorded, const std::string& returned) {
        CWaybillEditDlg dlg;
        dlg.SetRecords(&plantRecords);
        dlg.m_strVehicle = "川A301(01)";
        dlg.m_strTaskNo = kTaskNo;
        dlg.m_strScheduleNo = "YS1";
        dlg.m_strPlanned = "8.0";
        dlg.m_strReturned = recorded;
        dlg.m_strRecordedReturned = recorded;
        const int result = Run<CWaybillEditDlg>(dlg, [&](CWaybillEditDlg& d) {
            d.SetDlgItemText(IDC_EDT_JOB_BACKSIDE, returned);
            d.OnConfirm();
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(dlg.m_bSaved);
    };
    // The task's volume falls by the change, not by the typed value: first 100 - (2 - 0) = 98.0,
    // then 98 - (3 - 2) = 97.0. Subtracting the whole 3 would count the earlier 2 twice.
    correct("0.0", "2");
    EXPECT_EQ(task->Complete, "98.0");
    correct("2.0", "3");
    EXPECT_EQ(task->Complete, "97.0");
    const std::vector<sim::Request> sent = server.HttpRequests("tuiliao", "1");
    ASSERT_EQ(sent.size(), 2u);
    // The server gets the full returned volume, "3", although the task changed only by 1. The
    // vehicle goes out as the numeric id 301, while the window was given only the label 川A301(01),
    // so the truck needs its record.
    const Json::Value& body = sent[1].json["body"];
    EXPECT_EQ(body["rwdID"].asString(), kTaskNo);
    EXPECT_EQ(body["scheduID"].asString(), "YS1");
    EXPECT_EQ(body["tuiliao"].asString(), "3");
    EXPECT_EQ(body["vhcID"].asInt(), 301);
    EXPECT_EQ(body["userid"].asString(), "7");
}

TEST_F(TaskListWndTest, RefusedOrFailedCorrectionsChangeNothing)
{
    server.ScriptHttp("tuiliao", "1", sim::HttpReply::Refusal("运单已结算"));
    CWaybillEditDlg refused;
    refused.SetRecords(&plantRecords);
    refused.m_strTaskNo = kTaskNo;
    refused.m_strPlanned = "8.0";
    refused.m_strReturned = "0.0";
    const int result = Run<CWaybillEditDlg>(refused, [](CWaybillEditDlg& d) {
        d.SetDlgItemText(IDC_EDT_JOB_BACKSIDE, "2");
        d.OnConfirm();
    });
    // A refusal closes the window with IDOK as well, so the result alone does not tell whether
    // anything was saved; m_bSaved does.
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(refused.m_bSaved);
    EXPECT_EQ(task->Complete, "100.0");
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "错误信息：运单已结算" }));

    // Clears the refusal's message, so that the check at the end sees only the one about the
    // connection.
    responder().Reset();
    // Leads the request away from the simulated server's port to make the connection fail. SetUp
    // sets the address anew, so the next test is not affected.
    g_strScheduleUrl = "http://127.0.0.1:1/Tarnel/vehiclescheduleAction.action";
    CWaybillEditDlg failed;
    failed.SetRecords(&plantRecords);
    failed.m_strTaskNo = kTaskNo;
    failed.m_strPlanned = "8.0";
    failed.m_strReturned = "0.0";
    Run<CWaybillEditDlg>(failed, [](CWaybillEditDlg& d) {
        d.SetDlgItemText(IDC_EDT_JOB_BACKSIDE, "2");
        d.OnConfirm();
        EXPECT_TRUE(d.IsModalRunning()); // not closed as if saved
        d.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(failed.m_bSaved);
    EXPECT_EQ(task->Complete, "100.0");
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "连接服务器失败，请重试！" }));
}

TEST_F(TaskListWndTest, RowMenuEditsTheWaybillAndARefusalLeavesTheRow)
{
    AddVehicleOnCard("301", "执行中", 1, 50);
    server.ScriptHttp("task_concrte", "1", sim::HttpReply { 200, WaybillDocs() }, false);
    // The two replies are used up in order: the first correction is accepted, the second refused.
    server.ScriptHttp("tuiliao", "1", sim::HttpReply::Success());
    server.ScriptHttp("tuiliao", "1", sim::HttpReply::Refusal("不能修改"));
    responder().SetClock(QDateTime(QDate(2026, 12, 16), QTime(12, 0)).toSecsSinceEpoch());
    CWaybillDlg dlg;
    dlg.SetRecords(&plantRecords);
    dlg.m_strTaskNo = kTaskNo;
    Run<CWaybillDlg>(dlg, [this](CWaybillDlg& d) {
        d.OnQuery();
        auto* list = d.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JOB);
        ASSERT_EQ(list->GetItemCount(), 2);
        // Edits row 0 as the row menu would. The callback for the edit window is queued first
        // because OnEditRow opens it modally, and m_nRow is set by hand in place of the click that
        // selects a row.
        auto edit = [&](const std::string& returned) {
            responder().QueueModal([returned](CUIWnd& w) {
                auto& e = static_cast<CWaybillEditDlg&>(w);
                EXPECT_EQ(e.GetDlgItemText(IDC_EDT_JOB_TRANSPORTID), "YS1");
                EXPECT_EQ(e.GetDlgItemText(IDC_EDT_JOB_SIDE), "8.0");
                e.SetDlgItemText(IDC_EDT_JOB_BACKSIDE, returned);
                e.OnConfirm();
            });
            d.m_nRow = 0;
            d.OnEditRow();
        };
        edit("2");
        // The net column becomes 8 - 2 = 6.0 with one decimal, while the returned column takes the
        // text as typed, "2".
        EXPECT_EQ(list->GetItemText(0, 7), "6.0");
        EXPECT_EQ(list->GetItemText(0, 8), "2");
        EXPECT_EQ(task->Complete, "98.0");
        // The values 6.0, "2" and 98.0 below are those of the accepted correction, so a refused
        // one must touch neither the row nor the task.
        edit("3");
        EXPECT_EQ(list->GetItemText(0, 7), "6.0"); // refused: unchanged
        EXPECT_EQ(list->GetItemText(0, 8), "2");
        EXPECT_EQ(task->Complete, "98.0");
        d.EndDialog(IDOK);
    });
}

TEST_F(TaskListWndTest, WaybillDaysInReverseOrderAreRefused)
{
    CWaybillDlg dlg;
    dlg.SetRecords(&plantRecords);
    dlg.m_strTaskNo = kTaskNo;
    Run<CWaybillDlg>(dlg, [](CWaybillDlg& d) {
        auto* first = d.GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_JOBSTARST);
        auto* last = d.GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_JOBEND);
        // The same day with a later time of day is no reversed range.
        first->SetDateTime(QDateTime(QDate(2026, 12, 16), QTime(18, 0)));
        last->SetDateTime(QDateTime(QDate(2026, 12, 16), QTime(8, 0)));
        d.OnQuery();
        EXPECT_TRUE(responder().BoxTexts().empty());
        // Now the first day itself is later than the last, 17 against 16, which is what the check
        // refuses.
        first->SetDateTime(QDateTime(QDate(2026, 12, 17), QTime(8, 0)));
        d.OnQuery();
        EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "起始时间不能大于结束时间" }));
        d.EndDialog(IDOK);
    });
    // Two queries but one request: the refused range stops before anything is sent.
    EXPECT_EQ(server.HttpRequests("task_concrte", "1").size(), 1u);
}

// ---------------------------------------------------------------- restore

TEST_F(TaskListWndTest, RestoreListsFinishedTasksLastFirstAndTicks)
{
    // The tasks finished in 2000, so the start day is moved back to 2000-01-01 below for the query
    // to take them in.
    server.EditFixture([](sim::Fixture& f) {
        for (const char* number : { "T1", "T2", "T3" }) {
            sim::FinishedTask done;
            done.task.bianhao = number;
            done.task.ht_name = std::string("工程") + number;
            done.finishtime = "2000-01-01 08:00:00";
            f.finished.push_back(done);
        }
    });
    CRegainDlg dlg;
    Run<CRegainDlg>(dlg, [this](CRegainDlg& d) {
        d.GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_START)->SetDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        d.SendCommand(IDC_BTN_GETRW);
        auto* list = d.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RETRUNLIST);
        ASSERT_EQ(list->GetItemCount(), 3);
        // The server holds T1, T2, T3 and the list turns them round, which puts T2 in the middle
        // row, the one ticked later.
        EXPECT_EQ(Row(list, 0), (std::vector<std::string> { "T3", "工程T3" }));
        EXPECT_EQ(list->GetItemText(2, 0), "T1");
        // The box is set first and its handler called after, since the handler takes the new state
        // from the box.
        d.CheckDlgButton(IDC_CHK_ALL, true);
        d.OnCheckAll();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(list->GetCheck(i));
        d.OnCheckInvert();
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(list->GetCheck(i));
        // Inverting also clears the "all" box, which would otherwise claim ticks that are gone.
        EXPECT_FALSE(d.IsDlgButtonChecked(IDC_CHK_ALL));
        list->SetCheck(1, true);
        d.OnBtnRegain();
    });
    // One request for the one ticked row. On the server the task moves across: three finished
    // tasks become two, and T2 can be found among the plant's tasks again.
    const std::vector<sim::Request> sent = server.HttpRequests("huidanhuigun", "2");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["body"]["id"].asString(), "T2");
    EXPECT_EQ(server.GetFixture().finished.size(), 2u);
    EXPECT_NE(server.GetFixture().FindTask("T2"), nullptr); // back among the plant's tasks
}

TEST_F(TaskListWndTest, RestoreWithNothingTickedSendsNothing)
{
    CRegainDlg dlg;
    // Nothing else ends the window here, so IDOK shows that the restore button closes it even with
    // no row ticked.
    const int result = Run<CRegainDlg>(dlg, [](CRegainDlg& d) { d.OnBtnRegain(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(server.HttpRequests("huidanhuigun").empty());
}

} // namespace
