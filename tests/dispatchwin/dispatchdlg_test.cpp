// The task and vehicle dispatch windows, driven as a dispatcher would, with
// the requests going to the simulated server.
#include "app/model/plantrecords.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "common/plantbuilder.h"
#include "dispatch/taskdispatchdlg.h"
#include "dispatch/vehicledispatchdlg.h"
#include "kit/combobox.h"
#include "kit/edit.h"
#include "kit/listctrl.h"
#include "kit/testresponder.h"
#include "res/resource.h"
#include "sim/simserver.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The plant's records, given to the windows that the tests here build alone.
PlantRecords plantRecords;

// The client's records of the small plant's vehicles, tasks and drivers.
void LoadSmallPlantRecords(DriverRows& drivers)
{
    // Only 102, 103 and 106 are both idle and numbered, and those three are what the vehicle table
    // lists. 101 is on a task, 104 is under repair and 109 is idle without a number, so each
    // covers one reason for staying out.
    const struct {
        const char* id;
        const char* code;
        const char* nb;
        const char* state;
    } vehicles[] = {
        { "101", "川A10001", "01", "执行中" },
        { "102", "川A10002", "02", "空闲" },
        { "103", "川A10003", "03", "空闲" },
        { "104", "川A10004", "04", "维修中" },
        { "106", "川A20006", "06", "空闲" },
        { "109", "川A20009", "", "空闲" },
    };
    PlantBuilder plant;
    for (const auto& v : vehicles)
        plant.Vehicle(v.id).Plate(v.code).Number(v.nb).State(v.state).Kind("搅拌车").RatedLoad("12").Back(
            "2026-12-16 07:30:00");
    plant.Plant("1", "一号厂区");
    plant.Site("11", "滨江花园工地");
    plant.Customer("1001", "城建一公司");
    // The records are linked by id: a task names its contract and plant, and the contract names
    // site 11 and customer 1001. The project, site and customer texts that the windows show for a
    // task depend on these ids matching.
    plant.Contract("HT2026001").Project("滨江花园二期").Site("11").Customer("1001");
    for (const char* number : { "20261216001", "20261216002" })
        plant.Task(number)
            .Contract("HT2026001")
            .Plant("1")
            .Grade("C30")
            .Volume("300")
            .Delivered("24")
            .PourAt("二层楼板");
    // Both drivers belong to vehicle 102, and the first added is the one its row starts with. The
    // digits after JS go out as driverID, here 2 and 7. No driver names 103 or 106, so ticking
    // either leads to a temporary driver.
    PlantBuilder::Driver(drivers, "JS2", "李强", "川A10002(02)", "102");
    PlantBuilder::Driver(drivers, "JS7", "赵六", "川A10002(02)", "102");
}

// Gives each test its own server, session and records. The windows are modal, so a test passes a
// handler that runs inside DoModal and checks the result, the requests and the message boxes after
// it returns.
class DispatchDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The responder is shared by all tests, and many of them compare the whole list of box
        // texts, so each has to start from a clean one.
        responder().Reset();
        // This comes before the addresses and the key, since both are taken from the running
        // server. If it fails, gtest skips the test body but still calls TearDown.
        ASSERT_TRUE(server.Start());
        const std::string base = "http://127.0.0.1:" + std::to_string(server.HttpPort());
        g_strClientUrl = base + "/Tarnel/ClientManagerAction.action";
        g_strScheduleUrl = base + "/Tarnel/vehiclescheduleAction.action";
        g_strBoxName = "调度";
        g_strKey = server.OpenSession();
        g_strCreater = "demo";
        g_strPID = "1";
        g_strUserType = "1";
        // This comes back as userid in the dispatch body. The driver number of 赵六 is 7 as well, so
        // a check has to go by the member's name and not by the value.
        g_strUserId = "7";
        LoadSmallPlantRecords(drivers);
    }
    void TearDown() override
    {
        // The records hang on globals such as g_pTaskHead and outlive the fixture, so they are
        // released here before the next test loads its own. The driver rows are the fixture's and
        // need their own call.
        FreeAllRecords();
        FreeDriverRows(drivers);
        server.Stop();
    }
    static kit::TestResponder& responder() { return *kit::TestResponder::Get(); }

    // Runs the task dispatch window for the first task; the handler drives it.
    int RunTaskDispatch(const std::function<void(CTaskDispatchDlg&)>& drive)
    {
        CTaskDispatchDlg dlg;
        dlg.SetRecords(&plantRecords);
        // Takes the head of the global task list, 20261216001, so the records must be loaded
        // before this runs.
        dlg.FillFromTask(*g_pTaskHead);
        dlg.m_pDriverRows = &drivers;
        // Queued first because DoModal does not return until the window ends. The captures by
        // reference hold since the handler runs while this function is still waiting in DoModal,
        // and the cast relies on dlg being the next modal window to open.
        responder().QueueModal([&](CUIWnd& wnd) {
            Activate(wnd);
            drive(static_cast<CTaskDispatchDlg&>(wnd));
        });
        // IDOK after the dispatch button, also when a row was refused or skipped; IDCANCEL after
        // the close button.
        return dlg.DoModal();
    }
    // Focus changes reach a window only while it is active.
    static void Activate(CUIWnd& wnd)
    {
        QApplication::setActiveWindow(&wnd);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&wnd));
    }
    // Both windows use this id for their main table: it lists vehicles in the task window and
    // tasks in the vehicle window.
    static CListCtrl* Table(CUIWnd& wnd) { return wnd.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_QUORLEN_CAR_TABLE); }
    // The rows chosen for dispatch in the task window. The tests rely on these columns: 0 internal
    // number, 1 task number, 2 driver, 4 plant, 6 site, 7 volume.
    static CListCtrl* List(CUIWnd& wnd) { return wnd.GetDlgItemAs<CListCtrl>(IDC_LST_PaiChe); }
    // The row of the vehicle table that shows this internal number.
    static int RowOf(CListCtrl* table, const std::string& nb)
    {
        // Looked up at each use, because the row index depends on the current sort. The tests hand
        // the result straight to the click helpers, so the number must be one that the table
        // lists.
        for (int i = 0; i < table->GetItemCount(); ++i)
            if (table->GetItemText(i, 0) == nb)
                return i;
        return -1;
    }
    static void ClickBox(CListCtrl* table, int row)
    {
        // The rectangle is in the viewport's coordinates, and the viewport is the widget that
        // receives a scroll area's mouse events, so the click is sent there and not to the table.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->GetCheckBoxRect(row).center());
    }
    // Clicks a cell away from the check box. What follows depends on the list: a vehicle row
    // toggles its tick, a dispatch row opens the driver combo and a task row fills the fields of
    // the vehicle window.
    static void ClickText(CListCtrl* list, int row, int column)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetSubItemRect(row, column).center());
    }
    // The button has the same id in both windows. A click need not end the window: the vehicle
    // window stays open when its question about the volume is answered with No.
    static void Finish(CUIWnd& wnd)
    {
        QTest::mouseClick(wnd.GetDlgItem(IDC_BTN_QUORLEN_PAICHE_BUTTON), Qt::LeftButton);
    }

    sim::SimServer server;
    // The task window only borrows these rows through m_pDriverRows, so they must stay alive until
    // its DoModal has returned.
    DriverRows drivers;
};

TEST_F(DispatchDlgTest, TableListsIdleVehiclesWithInternalNumbersAndTheTaskTexts)
{
    RunTaskDispatch([](CTaskDispatchDlg& dlg) {
        CListCtrl* table = Table(dlg);
        ASSERT_EQ(table->GetItemCount(), 3);
        EXPECT_EQ(table->GetItemText(0, 0), "02");
        // Two drivers are recorded for 102; the table shows the first.
        EXPECT_EQ(table->GetItemText(0, 2), "李强");
        EXPECT_EQ(table->GetItemText(1, 0), "03");
        EXPECT_EQ(table->GetItemText(2, 0), "06");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_EDT_QUORLEN_PAICHE_GONGCHENGNAME), "滨江花园二期");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_EDT_QUORLEN__PAICHE_GONGDI), "滨江花园工地");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_EDT_QUORLEN_PAICHE_KEHUNAME), "城建一公司");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_EDT_QUORLEN_PAICHE_CHANGQU), "一号厂区");
        // The volume still to deliver, with two decimals: 300 ordered less 24 delivered.
        EXPECT_EQ(dlg.GetDlgItemText(IDC_EDT_QUORLEN_PAICHE_WZXZFL), "276.00");
        // The driver combo stays hidden until a row of the dispatch list is clicked.
        EXPECT_FALSE(dlg.GetDlgItem(IDC_CMB_JSY)->isVisible());
        // A handler has to end its window, or DoModal would not return to the test.
        QTest::mouseClick(dlg.GetDlgItem(IDC_BTN_RWD_CHAXUN_CLOSE), Qt::LeftButton);
    });
}

TEST_F(DispatchDlgTest, TickingTwiceRemovesTheRowAndTheRowTextTogglesTheBox)
{
    const int result = RunTaskDispatch([](CTaskDispatchDlg& dlg) {
        CListCtrl* table = Table(dlg);
        CListCtrl* list = List(dlg);
        const int row = RowOf(table, "03");
        ClickBox(table, row);
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 0), "03");
        EXPECT_EQ(list->GetItemText(0, 1), "20261216001");
        EXPECT_EQ(list->GetItemText(0, 4), "一号厂区");
        EXPECT_EQ(list->GetItemText(0, 6), "滨江花园工地");
        // The volume starts as the vehicle's rated load, 12, and not as the 276 that the task
        // still needs.
        EXPECT_EQ(list->GetItemText(0, 7), "12");
        ClickBox(table, row);
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_FALSE(table->GetCheck(row));

        ClickText(table, RowOf(table, "06"), 3);
        EXPECT_TRUE(table->GetCheck(RowOf(table, "06")));
        ClickText(table, RowOf(table, "02"), 1);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0, 0), "02") << "a new row goes to the top";
        // 02 was added above 06, so 06 is now the second row. That 02 remains shows the row is
        // removed by its vehicle and not by its position.
        ClickText(table, RowOf(table, "06"), 3);
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 0), "02");
        QTest::mouseClick(dlg.GetDlgItem(IDC_BTN_RWD_CHAXUN_CLOSE), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDCANCEL);
    // 02 was still in the list when the window closed, so this also shows that closing sends
    // nothing.
    EXPECT_TRUE(server.HttpRequests().empty());
}

TEST_F(DispatchDlgTest, SpaceBarKeepsTheDispatchListInStep)
{
    RunTaskDispatch([](CTaskDispatchDlg& dlg) {
        CListCtrl* table = Table(dlg);
        CListCtrl* list = List(dlg);
        table->setFocus();
        // The space bar acts on the current item, so both the focus and the current row must be
        // set before the key is sent.
        table->setCurrentItem(table->topLevelItem(RowOf(table, "06")));
        QTest::keyClick(table, Qt::Key_Space);
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 0), "06");
        QTest::keyClick(table, Qt::Key_Space);
        EXPECT_EQ(list->GetItemCount(), 0);
        QTest::mouseClick(dlg.GetDlgItem(IDC_BTN_RWD_CHAXUN_CLOSE), Qt::LeftButton);
    });
}

// Vehicle 02 brings its driver 李强 with number JS2, so no driver has to be added first and the
// dispatch goes out with driverID 2.
TEST_F(DispatchDlgTest, KnownDriverIsSentByTheIdOfItsRow)
{
    const int result = RunTaskDispatch([](CTaskDispatchDlg& dlg) {
        CListCtrl* table = Table(dlg);
        ClickBox(table, RowOf(table, "02"));
        Finish(dlg);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(server.HttpRequests("driver").empty());
    const auto dispatches = server.HttpRequests("yunshuguanli", "1");
    ASSERT_EQ(dispatches.size(), 1u);
    const Json::Value& req = dispatches[0].json;
    EXPECT_EQ(req["key"].asString(), g_strKey);
    const Json::Value& body = req["body"];
    EXPECT_EQ(body["rwdID"].asString(), "20261216001");
    EXPECT_EQ(body["carID"].asString(), "102");
    EXPECT_EQ(body["fangliang"].asString(), "12");
    EXPECT_EQ(body["biaohao"].asString(), "C30");
    EXPECT_EQ(body["cq_name"].asString(), "一号厂区");
    EXPECT_EQ(body["gd_name"].asString(), "滨江花园工地");
    EXPECT_EQ(body["driverID"].asString(), "2");
    EXPECT_EQ(body["userid"].asString(), "7");
    EXPECT_TRUE(responder().Boxes().empty()) << "a dispatch the server takes shows nothing";
}

// Two requests in a fixed order: the driver add comes first, because its reply carries in msg the
// id that the dispatch then sends as driverID.
TEST_F(DispatchDlgTest, EmptyDriverGivesATemporaryDriver)
{
    RunTaskDispatch([](CTaskDispatchDlg& dlg) {
        CListCtrl* table = Table(dlg);
        ClickBox(table, RowOf(table, "03"));
        ASSERT_EQ(List(dlg)->GetItemText(0, 2), "");
        Finish(dlg);
    });
    const auto adds = server.HttpRequests("driver", "1");
    ASSERT_EQ(adds.size(), 1u);
    const Json::Value& add = adds[0].json;
    EXPECT_FALSE(add.isMember("key")) << "the driver add carries no key";
    EXPECT_EQ(add["body"]["name"].asString(), "");
    EXPECT_EQ(add["body"]["flag"].asString(), "1");
    EXPECT_EQ(add["body"]["vehicleID"].asString(), "103");
    const auto dispatches = server.HttpRequests("yunshuguanli", "1");
    ASSERT_EQ(dispatches.size(), 1u);
    Json::Value reply;
    Json::Reader().parse(adds[0].reply, reply);
    // Checked before the comparison, since two empty texts would also be equal and hide a missing
    // id.
    EXPECT_FALSE(reply["msg"].asString().empty());
    EXPECT_EQ(dispatches[0].json["body"]["driverID"].asString(), reply["msg"].asString());
    // The one box comes from adding the driver; the accepted dispatch adds none.
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "临时驾驶员添加成功" }));
}

TEST_F(DispatchDlgTest, RefusedTemporaryDriverLeavesThatRowUndispatched)
{
    // The script replaces the server's own answer to the driver add, so the row of 03 never gets a
    // driver id and must not be sent without one.
    server.ScriptHttp("driver", "1", sim::HttpReply::Refusal("驾驶员重复"));
    const int result = RunTaskDispatch([](CTaskDispatchDlg& dlg) {
        CListCtrl* table = Table(dlg);
        ClickBox(table, RowOf(table, "03")); // no driver: refused
        ClickBox(table, RowOf(table, "02")); // known driver: dispatched
        Finish(dlg);
    });
    // A refused row does not keep the window open.
    EXPECT_EQ(result, IDOK);
    const auto dispatches = server.HttpRequests("yunshuguanli", "1");
    ASSERT_EQ(dispatches.size(), 1u);
    EXPECT_EQ(dispatches[0].json["body"]["carID"].asString(), "102");
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "添加临时驾驶员错误信息：驾驶员重复" }));
}

TEST_F(DispatchDlgTest, RefusedDispatchIsShownWithThePlateAndTheNextRowIsTried)
{
    // The script is used up by one request. 06 is sent first and refused, then 02 gets the
    // server's normal answer; both attempts are counted below.
    server.ScriptHttp("yunshuguanli", "1", sim::HttpReply::Refusal("车辆正在执行任务"));
    RunTaskDispatch([](CTaskDispatchDlg& dlg) {
        CListCtrl* table = Table(dlg);
        ClickBox(table, RowOf(table, "02"));
        ClickBox(table, RowOf(table, "06")); // on top: sent first, refused
        Finish(dlg);
    });
    EXPECT_EQ(server.HttpRequests("yunshuguanli", "1").size(), 2u);
    ASSERT_FALSE(responder().BoxTexts().empty());
    // 06 has no driver, so the box about its temporary driver comes before the refusal. The
    // accepted dispatch of 02 shows nothing, which leaves the refusal as the last box.
    EXPECT_EQ(responder().BoxTexts().back(), "川A20006:车辆正在执行任务");
}

// A reply that cannot be read: the temporary driver's shows no msg, the
// dispatch's says it could not read the result; a missing msg reads empty.
TEST_F(DispatchDlgTest, UnreadableRepliesOfTheDriverAndTheDispatch)
{
    struct Case {
        const char* obj;
        const char* body;
        const char* box;
    };
    // The bodies go from no JSON at all, through an array in place of the object, to members that
    // are missing or of the wrong type. A result of success does not count when msg is not text.
    // In the last case the reply is readable, so the box has the plate and the colon with nothing
    // after it.
    const Case cases[] = {
        { "driver", "<html>", "添加临时驾驶员错误信息：" },
        { "driver", R"(["success"])", "添加临时驾驶员错误信息：" },
        { "driver", R"({"result":"failure"})", "添加临时驾驶员错误信息：" },
        { "driver", R"({"result":{"a":1},"msg":"m"})", "添加临时驾驶员错误信息：" },
        { "driver", R"({"result":"success","msg":[1]})", "添加临时驾驶员错误信息：" },
        { "yunshuguanli", "<html>", "读取返回结果失败，请稍后再试！" },
        { "yunshuguanli", "[1]", "读取返回结果失败，请稍后再试！" },
        { "yunshuguanli", R"({"result":"success","msg":{}})", "读取返回结果失败，请稍后再试！" },
        { "yunshuguanli", R"({"result":"failure"})", "川A10002:" },
    };
    for (const Case& c : cases) {
        server.ScriptHttp(c.obj, "1", sim::HttpReply::Status(200, c.body));
        // The responder collects boxes over the whole loop, so each case is measured from the
        // count before it: exactly one more box, with the expected text.
        const std::size_t before = responder().BoxTexts().size();
        const bool driver = std::string(c.obj) == "driver";
        RunTaskDispatch([driver](CTaskDispatchDlg& dlg) {
            CListCtrl* table = Table(dlg);
            // 03 has no driver and so reaches the driver add; 02 has one and goes straight to the
            // dispatch, where the other scripts wait.
            ClickBox(table, RowOf(table, driver ? "03" : "02"));
            Finish(dlg);
        });
        const std::vector<std::string> boxes = responder().BoxTexts();
        ASSERT_EQ(boxes.size(), before + 1) << c.body;
        EXPECT_EQ(boxes.back(), c.box) << c.body;
    }
    // These are the four dispatch cases. The five driver cases add none, because a row whose
    // driver reply fails is not dispatched.
    EXPECT_EQ(server.HttpRequests("yunshuguanli", "1").size(), 4u);
}

TEST_F(DispatchDlgTest, VehicleThatIsGoneGetsNoTemporaryDriver)
{
    RunTaskDispatch([](CTaskDispatchDlg& dlg) {
        CListCtrl* table = Table(dlg);
        ClickBox(table, RowOf(table, "03"));
        // The row was ticked while 103 existed and stays in the list after the record is gone. The
        // vehicle has to be looked up again before anything is sent, or the server would get a
        // temporary driver for a vehicle that is no longer there.
        RemoveVehicle("103");
        Finish(dlg);
    });
    EXPECT_TRUE(server.HttpRequests("driver").empty());
    EXPECT_TRUE(server.HttpRequests("yunshuguanli").empty());
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "车辆03派车失败：未找到该车" }));
}

TEST_F(DispatchDlgTest, VolumeEditedInItsCellAndZeroAsksFirst)
{
    // The answer must be waiting before the window runs, because the question comes up inside
    // Finish while DoModal is still active.
    responder().QueueBoxAnswer(IDNO);
    RunTaskDispatch([](CTaskDispatchDlg& dlg) {
        CListCtrl* table = Table(dlg);
        CListCtrl* list = List(dlg);
        ClickBox(table, RowOf(table, "02"));
        // A double click on the volume cell, column 7, opens the edit box with the cell's text.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->GetSubItemRect(0, 7).center());
        auto* edit = dlg.GetDlgItemAs<CEdit>(IDC_EDT_linshi);
        ASSERT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->text(), "12");
        edit->selectAll();
        // 0.5 is already enough to bring up the question, although its text speaks of 0 or less.
        // Replacing the typed volume with a larger one would change what this test covers.
        QTest::keyClicks(edit, "0.5");
        QTest::keyClick(edit, Qt::Key_Return); // Enter takes the focus to the list
        EXPECT_FALSE(edit->isVisible());
        EXPECT_EQ(list->GetItemText(0, 7), "0.5");
        Finish(dlg);
    });
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "运输方量为小于或等于0，是否继续派车" }));
    EXPECT_TRUE(server.HttpRequests("yunshuguanli").empty()) << "No skips the row";
}

TEST_F(DispatchDlgTest, DriverComboOffersTheVehiclesDriversAndKeepsTheRowsDriver)
{
    const int result = RunTaskDispatch([](CTaskDispatchDlg& dlg) {
        CListCtrl* table = Table(dlg);
        CListCtrl* list = List(dlg);
        ClickBox(table, RowOf(table, "02"));
        // The click lands on the plant, column 4; the combo still opens for the driver of that
        // row.
        ClickText(list, 0, 4);
        auto* combo = dlg.GetDlgItemAs<CComboBox>(IDC_CMB_JSY);
        ASSERT_TRUE(combo->isVisible());
        // These are the drivers recorded for vehicle 102, in the order they were loaded.
        ASSERT_EQ(combo->GetCount(), 2);
        EXPECT_EQ(combo->GetLBText(1), "赵六");
        EXPECT_EQ(combo->GetWindowText(), "李强") << "the row's driver stays until another is chosen";
        // Focus elsewhere: the row keeps 李强.
        table->setFocus();
        // The combo may hide only after further events have run, so the test waits up to two
        // seconds instead of checking at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !combo->isVisible(); }, 2000));
        EXPECT_EQ(list->GetItemText(0, 2), "李强");
        // Choosing 赵六 puts him into the row.
        ClickText(list, 0, 4);
        combo->setCurrentIndex(1);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit combo->activated(1);
        EXPECT_EQ(list->GetItemText(0, 2), "赵六");
        EXPECT_FALSE(combo->isVisible());
        Finish(dlg);
    });
    EXPECT_EQ(result, IDOK);
    const auto dispatches = server.HttpRequests("yunshuguanli", "1");
    ASSERT_EQ(dispatches.size(), 1u);
    // The id belongs to the newly chosen driver, JS7, and no longer to the 2 of 李强.
    EXPECT_EQ(dispatches[0].json["body"]["driverID"].asString(), "7");
}

TEST_F(DispatchDlgTest, ColumnSortLastsForTheProgram)
{
    // The sort is static and shared by all task windows of the program. It is reset here so that
    // the first click starts from column 0 ascending, and again at the end so that later tests
    // find the default row order.
    CTaskDispatchDlg::s_vehicleSort = {};
    RunTaskDispatch([](CTaskDispatchDlg& dlg) {
        CListCtrl* table = Table(dlg);
        emit table->header()->sectionClicked(0);
        EXPECT_EQ(table->GetItemText(0, 0), "06") << "the first click on column 0 sorts descending";
        QTest::mouseClick(dlg.GetDlgItem(IDC_BTN_RWD_CHAXUN_CLOSE), Qt::LeftButton);
    });
    EXPECT_EQ(CTaskDispatchDlg::s_vehicleSort.nColumn, 0);
    EXPECT_FALSE(CTaskDispatchDlg::s_vehicleSort.bAscending);
    RunTaskDispatch([](CTaskDispatchDlg& dlg) {
        CListCtrl* table = Table(dlg);
        // This is the second click on the same column over the two windows, so it turns descending
        // back into ascending. With a sort kept per window it would count as a first click and put
        // 06 on top again.
        emit table->header()->sectionClicked(0);
        EXPECT_EQ(table->GetItemText(0, 0), "02") << "the direction was kept from the last window";
        QTest::mouseClick(dlg.GetDlgItem(IDC_BTN_RWD_CHAXUN_CLOSE), Qt::LeftButton);
    });
    CTaskDispatchDlg::s_vehicleSort = {};
}

TEST_F(DispatchDlgTest, EscapeDoesNotEndTheTaskWindow)
{
    const int result = RunTaskDispatch([](CTaskDispatchDlg& dlg) {
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_TRUE(dlg.IsModalRunning());
        QTest::mouseClick(dlg.GetDlgItem(IDC_BTN_RWD_CHAXUN_CLOSE), Qt::LeftButton);
    });
    // The window was still running after Escape, so this result comes from the close button.
    EXPECT_EQ(result, IDCANCEL);
}

// --- Vehicle dispatch window ---

int RunVehicleDispatch(CVehicleDispatchDlg& dlg, const std::function<void(CVehicleDispatchDlg&)>& drive)
{
    // The window gets its vehicle through these members, so they are set before DoModal. The rated
    // load becomes the volume the window starts with.
    dlg.m_strPlate = "川A10003";
    dlg.m_strNbId = "03";
    dlg.m_strRatedLoad = "12";
    // Unlike RunTaskDispatch this does not activate the window; its handlers set texts and click,
    // and none waits for a focus change. The caller owns dlg, so the chosen values can still be
    // read from its members after the window has ended.
    kit::TestResponder::Get()->QueueModal([&](CUIWnd& wnd) { drive(static_cast<CVehicleDispatchDlg&>(wnd)); });
    return dlg.DoModal();
}

TEST_F(DispatchDlgTest, VehicleWindowPicksATaskNewestFirst)
{
    CVehicleDispatchDlg dlg;
    dlg.SetRecords(&plantRecords);
    const int result = RunVehicleDispatch(dlg, [](CVehicleDispatchDlg& wnd) {
        CListCtrl* tasks = Table(wnd);
        ASSERT_EQ(tasks->GetItemCount(), 2);
        // The list shows task numbers with RWD in front, while the field filled by a click and the
        // result hold the bare number. Row 1 is therefore the older task, 20261216001.
        EXPECT_EQ(tasks->GetItemText(0, 0), "RWD20261216002");
        EXPECT_EQ(tasks->GetItemText(1, 1), "滨江花园二期");
        EXPECT_EQ(tasks->GetItemText(1, 2), "城建一公司");
        ClickText(tasks, 1, 2);
        EXPECT_EQ(wnd.GetDlgItemText(IDC_EDT_rwdID), "20261216001");
        EXPECT_EQ(wnd.GetDlgItemText(IDC_EDT_carNBID), "川A10003");
        EXPECT_EQ(wnd.GetDlgItemText(IDC_EDT_changqu), "一号厂区");
        EXPECT_EQ(wnd.GetDlgItemText(IDC_EDT_gongdi), "滨江花园工地");
        EXPECT_EQ(wnd.GetDlgItemText(IDC_EDT_biaohao), "C30");
        wnd.SetDlgItemText(IDC_EDT_fangliang, "8");
        Finish(wnd);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strRwdId, "20261216001");
    EXPECT_EQ(dlg.m_strFangliang, "8");
    EXPECT_EQ(dlg.m_strChangqu, "一号厂区");
    EXPECT_TRUE(responder().Boxes().empty());
}

// The task numbers and volumes of "车辆派单" show whole, long numbers too.
TEST_F(DispatchDlgTest, VehicleWindowShowsItsIdentifiersWhole)
{
    for (TaskRecord* t = g_pTaskHead; t; t = t->next) {
        // Thirteen digits plus the last two of the old number give 15 digits, ending in 01 and 02,
        // so the two tasks stay distinct. The list adds the three letters of RWD, which makes the
        // length checked at the end.
        t->bianhao = std::string("2026121800000") + t->bianhao.str().substr(t->bianhao.str().size() - 2);
        // Long texts in other fields of the task compete for the width, so the numbers must hold
        // their room against them.
        t->sg_site = "主体结构三层楼板及剪力墙后浇带";
        t->ht_name = "滨江花园二期三号楼主体工程";
        t->guliang = "1200.5";
        t->Complete = "1000.5";
    }
    CVehicleDispatchDlg dlg;
    dlg.SetRecords(&plantRecords);
    RunVehicleDispatch(dlg, [](CVehicleDispatchDlg& wnd) {
        CListCtrl* tasks = Table(wnd);
        ASSERT_EQ(tasks->GetItemCount(), 2);
        // Runs pending events for a few rounds so that the layout can settle before the cells are
        // measured.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        // CutTextAt gives an empty text where the cell shows its content in full. Column 0 is the
        // task number, 7 and 8 are the volumes.
        for (int row = 0; row < tasks->GetItemCount(); ++row)
            for (int column : { 0, 7, 8 })
                EXPECT_EQ(tasks->CutTextAt(tasks->GetSubItemRect(row, column).center()), "")
                    << tasks->GetItemText(row, column);
        EXPECT_EQ(tasks->GetItemText(0, 0).size(), 3 + 15u);
        wnd.EndDialog(IDCANCEL);
    });
}

TEST_F(DispatchDlgTest, VehicleWindowAsksAtZeroAndNoKeepsItOpen)
{
    // Only one answer is queued, for the volume 0. The second try with 2.5 must pass without a
    // question, and the single box text at the end confirms it.
    responder().QueueBoxAnswer(IDNO);
    CVehicleDispatchDlg dlg;
    dlg.SetRecords(&plantRecords);
    const int result = RunVehicleDispatch(dlg, [](CVehicleDispatchDlg& wnd) {
        wnd.SetDlgItemText(IDC_EDT_fangliang, "0");
        Finish(wnd);
        EXPECT_TRUE(wnd.IsModalRunning());
        wnd.SetDlgItemText(IDC_EDT_fangliang, "2.5");
        Finish(wnd);
    });
    EXPECT_EQ(result, IDOK);
    // This wording lacks the 为 that the task window's question has, so the two texts are not
    // interchangeable.
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "运输方量小于或等于0，是否继续派车" }));
    EXPECT_EQ(dlg.m_strFangliang, "2.5");
}

TEST_F(DispatchDlgTest, VehicleWindowWithNoTasksClosesWithNoTask)
{
    // Empties what SetUp loaded. TearDown calls it again, so it has to work on empty lists too.
    FreeAllRecords();
    CVehicleDispatchDlg dlg;
    dlg.SetRecords(&plantRecords);
    const int result = RunVehicleDispatch(dlg, [](CVehicleDispatchDlg& wnd) {
        EXPECT_EQ(Table(wnd)->GetItemCount(), 0);
        Finish(wnd);
    });
    // IDOK alone does not mean that a task was picked: here it comes with an empty m_strRwdId,
    // while the volume is still the rated load. A caller has to look at the task number.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strRwdId, "");
    EXPECT_EQ(dlg.m_strFangliang, "12");
}

} // namespace
