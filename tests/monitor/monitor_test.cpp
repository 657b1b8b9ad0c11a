// The monitor page against the simulated server: the check boxes of the
// vehicle tree, the map calls of the tree and its menu, and the vehicle
// edit dialog with its request and what it changes.
#include "app/clientapp.h"
#include "app/mainwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "common/loopanswers.h"
#include "common/plantbuilder.h"
#include "dispatch/changecodedlg.h"
#include "dispatch/monitorwnd.h"
#include "kit/browserrecorder.h"
#include "kit/controlutil.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "kit/testresponder.h"
#include "records/driversearchwnd.h"
#include "res/resource.h"
#include "sim/simserver.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using testloops::ClickMenuItem;

using Kind = kit::BrowserRecorder::Kind;

// Runs the monitor page against a simulated server in the same process, with the tree, the vehicle
// records and the driver rows filled in by hand. Tests toggle check boxes or send notifications,
// then read the map scripts from the browser recorder and the requests from the simulator. A
// vehicle lives in three places, its global record, its tree label and a copy of the label in the
// driver row, and an edit must change all of them or none. Answers to menus and dialogs are queued
// before the click, because the click returns only when both have ended.
class MonitorPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_r = kit::TestResponder::Get();
        m_r->Reset();
        m_r->SetExeFolder(m_folder.path().toStdString());
        kit::BrowserRecorder::Install().Reset();
        // The vehicle records are global, so leftovers of another test would be found by the same
        // ids.
        FreeAllRecords();
        sim::SimServer::Options options;
        options.pushOnReady = false;
        // The ids added below must also exist in this plant: the edit test looks for vehicle 101
        // in the simulator afterwards.
        m_sim = std::make_unique<sim::SimServer>(sim::Fixture::SmallPlant(), options);
        ASSERT_TRUE(m_sim->Start());
        // The port is known only once the server runs, so the address is put together after Start.
        g_strClientUrl = "http://127.0.0.1:" + std::to_string(m_sim->HttpPort()) + "/Tarnel/ClientManagerAction.action";
        g_strCreater = "demo";
        g_strPID = "1";
        g_strUserType = "1";
        g_strBoxName = "调度";
        // The key comes from the simulator's own session; requests such as the vehicle edit carry
        // a key.
        g_strKey = m_sim->OpenSession();

        m_wnd = std::make_unique<CMainWnd>();
        ASSERT_TRUE(m_wnd->CreateTopLevel("Quorlen_web"));
        // Code that reaches the main window through the application object needs this pointer;
        // TearDown clears it before the window goes.
        theApp.m_pMainWnd = m_wnd.get();
        m_page = m_wnd->m_pMonitorWnd;
        ASSERT_TRUE(m_page && m_page->m_pTree);
        m_page->m_wndMap.Navigate("about:blank");
        m_tree = m_page->m_pTree;

        m_group1 = m_tree->InsertItem("一车队", 0, 0);
        m_group2 = m_tree->InsertItem("二车队", 0, 0);
        // The quotes in the place name are there to test the escaping in the map script.
        m_v101 = AddVehicleItem(m_group1, "101", "川A10001", "01", "成都\"南\"门");
        m_v102 = AddVehicleItem(m_group1, "102", "川A10002", "02", "二号厂区");
        m_v103 = AddVehicleItem(m_group2, "103", "川A10003", "03", "三号");
        m_tree->Expand(m_group1);
        m_tree->Expand(m_group2);
        // Vehicle 103 gets no driver. The rows copy the labels, so the vehicles must have been
        // added before.
        AddDriver("JS1", "101");
        AddDriver("JS2", "102");
        // Drops what the set-up itself recorded, so that a test sees only the scripts it caused.
        kit::BrowserRecorder::Get()->Reset();
    }
    // The order matters: the window goes first, while the server, the recorder and the records it
    // may use still exist. The queued events then run before the records are freed.
    void TearDown() override
    {
        theApp.m_pMainWnd = nullptr;
        m_wnd.reset();
        QApplication::processEvents();
        FreeAllRecords();
        m_sim->Stop();
        kit::BrowserRecorder::Uninstall();
        m_r->Reset();
    }

    // Adds the record first and the tree item second, because the label is formed from the record:
    // id "101" gives "川A10001(01)". The id must be a decimal number, since std::stoi throws on
    // anything else.
    HTREEITEM AddVehicleItem(HTREEITEM group, const std::string& id, const std::string& code, const std::string& nb,
        const std::string& posinfo)
    {
        PlantBuilder()
            .Vehicle(id)
            .Plate(code)
            .Number(nb)
            .Group(m_tree->GetItemText(group))
            .State("空闲")
            .Fix("30.5", "104.1", "100")
            .Place(posinfo)
            .Kind("罐车")
            .RatedLoad("12");
        HTREEITEM item = m_tree->InsertItem(FormatVehicleLabel(id), 1, 1, group);
        // The id is kept as a number in the item data, which ties the tree item to its record.
        m_tree->SetItemData(item, static_cast<DWORD_PTR>(std::stoi(id)));
        return item;
    }
    // Takes the label as it stands now. The row does not follow later changes by itself, so an
    // edit has to refresh it.
    void AddDriver(const std::string& id, const std::string& vehicleId)
    {
        auto row = std::make_unique<DriverRecord>();
        row->id = id;
        row->vehicleID = vehicleId;
        row->vehicleText = FormatVehicleLabel(vehicleId);
        m_wnd->m_pDriverSearch->m_vecDrivers.push_back(std::move(row));
    }
    // A toggle of the check box as the user makes it.
    static void Toggle(HTREEITEM item, bool checked) { item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked); }

    // Takes only script calls made on the map view; navigation and calls on other views are left
    // out.
    std::vector<std::string> Scripts() const
    {
        return kit::BrowserRecorder::Get()->Texts(Kind::Script, &m_page->m_wndMap);
    }
    std::vector<std::string> DriverTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& row : m_wnd->m_pDriverSearch->m_vecDrivers)
            texts.push_back(row->vehicleText);
        return texts;
    }
    // Right click on an item (null: empty space below the items) and the
    // menu item chosen.
    void RightClick(HTREEITEM item, const std::string& choice)
    {
        // The choice must be waiting before the click is sent, because the menu opens and is
        // answered inside that call.
        m_r->QueueMenuChoice(choice);
        RightClick(item);
    }
    // Right click on an item, its menu left to what answers it.
    void RightClick(HTREEITEM item)
    {
        NotifyInfo info;
        info.id = IDC_TREECTRL_JK_CARLIST;
        info.code = NM_RCLICK;
        // A point at y = 100000 lies far below the last item, so no item is found under it.
        info.pos = item ? m_tree->visualItemRect(item).center() : QPoint(5, 100000);
        m_page->SendNotify(info);
    }
    // The edit dialog answered with these texts and OK.
    void QueueEdit(const std::string& nb, const std::string& load, const std::string& kind)
    {
        // The texts are captured by value, because the lambda runs later, when the arguments of
        // this call are gone.
        m_r->QueueModal([=](CUIWnd& wnd) {
            wnd.SetDlgItemText(IDC_EDT_CHANGECODE_NBID, nb);
            wnd.SetDlgItemText(IDC_EDT_CHANGECODE_LOAD, load);
            wnd.SetDlgItemText(IDC_CMB_CHANGECODE_KIND, kind);
            wnd.SendCommand(IDOK);
        });
    }

    QTemporaryDir m_folder;
    kit::TestResponder* m_r = nullptr;
    std::unique_ptr<sim::SimServer> m_sim;
    std::unique_ptr<CMainWnd> m_wnd;
    // These pointers are borrowed from the main window and must not be used after it is reset.
    CMonitorWnd* m_page = nullptr;
    CTreeCtrl* m_tree = nullptr;
    HTREEITEM m_group1 = nullptr, m_group2 = nullptr, m_v101 = nullptr, m_v102 = nullptr, m_v103 = nullptr;
};

// In these raw strings the backslashes are part of the script: 成都"南"门 must arrive with each quote
// escaped, or the quote would end the argument early.
const char* const kShow101 = R"(posVhcIcon("101","30.5","104.1","成都\"南\"门","川A10001","0","0","0","0","90","0"))";
const char* const kShow102 = R"(posVhcIcon("102","30.5","104.1","二号厂区","川A10002","0","0","0","0","90","0"))";

TEST_F(MonitorPage, TheTreeStandsBesideTheMap)
{
    // The page is given a size first, so that the positions below come from a real layout.
    m_wnd->m_pMonitorWnd->resize(1200, 700);
    EXPECT_TRUE(m_tree->isVisibleTo(m_page));
    EXPECT_EQ(m_tree->geometry().top(), 38);
    EXPECT_LE(m_tree->geometry().right(), m_page->m_wndMap.geometry().left());
    EXPECT_EQ(m_page->m_pScriptView, &m_page->m_wndMap);
    EXPECT_EQ(m_page->m_pInfoList->GetColumnCount(), 12);
}

TEST_F(MonitorPage, ChecksActOncePerToggleAndGroupsCarryTheirVehicles)
{
    struct Step {
        HTREEITEM item;
        bool checked;
        std::vector<std::string> scripts;
        std::vector<bool> states; // group1, 101, 102, group2, 103 afterwards
    };
    // The steps share one tree, so each starts from the states the one before left. After the
    // third, both vehicles are checked but their group is not: checking a vehicle does not check
    // its group. The fourth then shows both vehicles again, even 102, which was already checked.
    const Step steps[] = {
        // A group shows every vehicle child and sends nothing for itself.
        { m_group1, true, { kShow101, kShow102 }, { true, true, true, false, false } },
        // Unchecking a vehicle unchecks its group and leaves its sibling.
        { m_v101, false, { R"(removeVhc("101"))" }, { false, false, true, false, false } },
        { m_v101, true, { kShow101 }, { false, true, true, false, false } },
        { m_group1, true, { kShow101, kShow102 }, { true, true, true, false, false } },
        { m_group1, false, { R"(removeVhc("101"))", R"(removeVhc("102"))" }, { false, false, false, false, false } },
        { m_v103, true, { R"(posVhcIcon("103","30.5","104.1","三号","川A10003","0","0","0","0","90","0"))" },
            { false, false, false, false, true } },
    };
    for (const Step& s : steps) {
        // Cleared for each step, so that a script sent twice or late shows up in the step that
        // caused it.
        kit::BrowserRecorder::Get()->Reset();
        Toggle(s.item, s.checked);
        // Paints and hovers send nothing more.
        m_tree->repaint();
        QApplication::processEvents();
        EXPECT_EQ(Scripts(), s.scripts) << m_tree->GetItemText(s.item);
        // The order must match the expected states: group 1, 101, 102, group 2, 103.
        const std::vector<bool> states = { m_tree->GetCheck(m_group1), m_tree->GetCheck(m_v101),
            m_tree->GetCheck(m_v102), m_tree->GetCheck(m_group2), m_tree->GetCheck(m_v103) };
        EXPECT_EQ(states, s.states) << m_tree->GetItemText(s.item);
    }
}

TEST_F(MonitorPage, DoubleClickCentresAndTheMenuClearsMarkersWithNumericIds)
{
    // The double click carries no position, so the page goes by the selected item. Only the
    // vehicle gives a centring script; the same click on the group gives none.
    m_tree->SelectItem(m_v102);
    NotifyInfo dbl;
    dbl.id = IDC_TREECTRL_JK_CARLIST;
    dbl.code = NM_DBLCLK;
    m_page->SendNotify(dbl);
    m_tree->SelectItem(m_group2);
    m_page->SendNotify(dbl);

    // The middle id is not a number. Put into the script, it would close the call early and add
    // text of its own, so no script may be sent for that marker.
    for (const char* id : { "7", "1);evil(", "12" }) {
        MarkerRecord* m = AppendMarker();
        m->id = id;
    }
    RightClick(nullptr, "清空地图上的标注点");
    EXPECT_EQ(Scripts(),
        (std::vector<std::string> {
            R"(posCenter2("30.5","104.1"))", "delUserMarker(1,1,1,1,7)", "delUserMarker(1,1,1,1,12)" }));
    // The menu offers the same two items over empty space as over a vehicle; what the edit does is
    // decided only after the choice.
    ASSERT_EQ(m_r->Menus().size(), 1u);
    EXPECT_EQ(m_r->Menus()[0].items, (std::vector<std::string> { "修改车辆信息", "清空地图上的标注点" }));
}

TEST_F(MonitorPage, EditOfEmptySpaceOrAGroupFindsNoVehicle)
{
    RightClick(nullptr, "修改车辆信息");
    RightClick(m_group1, "修改车辆信息");
    EXPECT_EQ(m_r->BoxTexts(), (std::vector<std::string> { "当前无车辆可以修改！", "当前无车辆可以修改！" }));
    // The message comes instead of the dialog, so no modal window was opened.
    EXPECT_EQ(m_r->ModalCount(), 0);
    EXPECT_TRUE(m_sim->HttpRequests("SetState").empty());
}

TEST_F(MonitorPage, EditSendsTheNumberAsThreeDigitsAndUpdatesRecordTreeAndDrivers)
{
    std::string shownPlate, shownKind, shownLoad, shownNb;
    // Runs while the dialog is open. Capturing by reference works here because RightClick returns
    // only after the dialog has ended.
    m_r->QueueModal([&](CUIWnd& wnd) {
        shownPlate = wnd.GetDlgItemText(IDC_EDT_CHANGECODE_PLATE);
        shownNb = wnd.GetDlgItemText(IDC_EDT_CHANGECODE_NBID);
        shownKind = wnd.GetDlgItemText(IDC_CMB_CHANGECODE_KIND);
        shownLoad = wnd.GetDlgItemText(IDC_EDT_CHANGECODE_LOAD);
        // Out of range: refused with the range message, the dialog stays.
        wnd.SetDlgItemText(IDC_EDT_CHANGECODE_NBID, "1001");
        // 1001 lies just above the limit of 1000, so this OK must leave the dialog running for a
        // second try.
        wnd.SendCommand(IDOK);
        EXPECT_TRUE(wnd.IsModalRunning());
        // 0 is the lowest number allowed and shows the padding best: it is sent as "000".
        wnd.SetDlgItemText(IDC_EDT_CHANGECODE_NBID, "0");
        wnd.SetDlgItemText(IDC_EDT_CHANGECODE_LOAD, "10.5");
        wnd.SetDlgItemText(IDC_CMB_CHANGECODE_KIND, "泵车");
        wnd.SendCommand(IDOK);
    });
    RightClick(m_v101, "修改车辆信息");
    EXPECT_EQ(shownPlate, "川A10001");
    // The dialog shows the number as an integer: the record's "01" appears as "1".
    EXPECT_EQ(shownNb, "1");
    EXPECT_EQ(shownKind, "罐车");
    EXPECT_EQ(shownLoad, "12");
    // Exactly one message, from the refused 1001; the second OK passed without one.
    EXPECT_EQ(m_r->BoxTexts(), std::vector<std::string> { "请输入一个介于 0 和 1000 之间的整数。" });

    const auto sent = m_sim->HttpRequests("SetState", "2");
    ASSERT_EQ(sent.size(), 1u);
    const Json::Value& body = sent[0].json["body"];
    EXPECT_EQ(body["nbID"].asString(), "000");
    EXPECT_EQ(body["carID"].asString(), "101");
    EXPECT_EQ(body["carName"].asString(), "川A10001");
    EXPECT_EQ(body["groupName"].asString(), "一车队");
    EXPECT_EQ(body["state"].asString(), "空闲");
    EXPECT_EQ(body["decideCount"].asString(), "10.5");
    EXPECT_EQ(body["carType"].asString(), "泵车");
    // The last three identity fields come from the globals set in SetUp, not from the vehicle.
    EXPECT_EQ(body["creater"].asString(), "demo");
    EXPECT_EQ(body["PID"].asString(), "1");
    EXPECT_EQ(body["userType"].asString(), "1");
    EXPECT_FALSE(body.isMember("flag"));
    EXPECT_TRUE(sent[0].json.isMember("key"));

    // After the server's answer the client changes its own copies: the record, the tree label and
    // the driver row.
    const VehicleRecord* v = FindVehicle("101");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->nb_ID.str(), "000");
    EXPECT_EQ(v->decideCount.str(), "10.5");
    EXPECT_EQ(v->carType.str(), "泵车");
    EXPECT_EQ(m_tree->GetItemText(m_v101), "川A10001(000)");
    // Only the row of the driver on vehicle 101 changes; the other keeps its label.
    EXPECT_EQ(DriverTexts(), (std::vector<std::string> { "川A10001(000)", "川A10002(02)" }));
    // The server keeps it for the next full load.
    const sim::Fixture fixture = m_sim->GetFixture();
    const auto it = std::find_if(
        fixture.vehicles.begin(), fixture.vehicles.end(), [](const sim::Vehicle& x) { return x.id == "101"; });
    ASSERT_NE(it, fixture.vehicles.end());
    EXPECT_EQ(it->nb_ID, "000");
    EXPECT_EQ(it->carType, "泵车");
}

// "确定" with nothing changed sends the number the tree shows, for every
// truck of the showcase plant: the plant numbers them as the dialog writes them.
TEST_F(MonitorPage, AnUnchangedOkSendsEveryShowcaseTrucksOwnNumber)
{
    const sim::Fixture demo = sim::Fixture::Showcase();
    // The simulator must know the trucks too, as each edit is sent to it.
    m_sim->SetFixture(demo);
    for (const sim::Vehicle& truck : demo.vehicles) {
        SCOPED_TRACE(truck.code);
        HTREEITEM item = AddVehicleItem(m_group2, truck.id, truck.code, truck.nb_ID, truck.posinfo);
        // Taken before the edit, so the label can be compared with itself afterwards.
        const std::string shown = m_tree->GetItemText(item);
        m_r->QueueModal([](CUIWnd& wnd) { wnd.SendCommand(IDOK); });
        // Without this, the requests of earlier trucks would add up and the check for exactly one
        // would fail from the second truck on.
        m_sim->ClearRequests();
        RightClick(item, "修改车辆信息");
        const auto sent = m_sim->HttpRequests("SetState", "2");
        ASSERT_EQ(sent.size(), 1u);
        // The number passes through an integer and comes back with three digits: "001" becomes 1
        // and then "001" again, while "01" would return as "001".
        EXPECT_EQ(sent[0].json["body"]["nbID"].asString(), truck.nb_ID);
        EXPECT_EQ(m_tree->GetItemText(item), shown);
    }
}

// The same through the real menu and the real dialog, clicked as a
// dispatcher clicks them.
TEST_F(MonitorPage, AnUnchangedOkInTheRealDialogKeepsTheNumber)
{
    const sim::Fixture demo = sim::Fixture::Showcase();
    m_sim->SetFixture(demo);
    const sim::Vehicle& truck = demo.vehicles.front();
    HTREEITEM item = AddVehicleItem(m_group2, truck.id, truck.code, truck.nb_ID, truck.posinfo);
    m_tree->Expand(m_group2);
    const std::string shown = m_tree->GetItemText(item);
    std::vector<std::string> loops;
    // From here on the menu and the dialog run their own event loops, and the queued drivers act
    // in them in turn: the first in the menu, the second in the dialog.
    m_r->SetRealLoops(true);
    m_r->QueueLoopDriver([&](QWidget& loop) {
        loops.push_back(loop.metaObject()->className());
        auto* menu = qobject_cast<QMenu*>(&loop);
        // A failed ASSERT leaves only this lambda, not the test; the checks after the click still
        // run.
        ASSERT_NE(menu, nullptr);
        // If the item is not found, the menu is closed by hand, or its loop would wait for ever.
        if (!ClickMenuItem(*menu, "修改车辆信息"))
            kit::EndLoop(*menu);
    });
    std::string shownNb;
    m_r->QueueLoopDriver([&](QWidget& loop) {
        loops.push_back(loop.metaObject()->className());
        auto* wnd = qobject_cast<CUIWnd*>(&loop);
        ASSERT_NE(wnd, nullptr);
        shownNb = wnd->GetDlgItemText(IDC_EDT_CHANGECODE_NBID);
        QTest::mouseClick(wnd->GetDlgItem(IDOK), Qt::LeftButton);
    });
    // Returns only when the menu and the dialog that follows it are both closed.
    RightClick(item);
    m_r->SetRealLoops(false);
    // The class names prove that both loops ran, and in this order.
    EXPECT_EQ(loops, (std::vector<std::string> { "QMenu", "CChangeCodeDlg" }));
    EXPECT_EQ(shownNb, "1");
    const auto sent = m_sim->HttpRequests("SetState", "2");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["body"]["nbID"].asString(), truck.nb_ID);
    EXPECT_EQ(m_tree->GetItemText(item), shown);
    EXPECT_EQ(FindVehicle(truck.id)->nb_ID.str(), truck.nb_ID);
}

TEST_F(MonitorPage, AKindNotOfferedIsShownAndSentUnchanged)
{
    // Set directly in the record, so that the dialog opens with a kind outside its own choices.
    FindVehicle("101")->carType = "搅拌车";
    std::string shownKind;
    m_r->QueueModal([&](CUIWnd& wnd) {
        shownKind = wnd.GetDlgItemText(IDC_CMB_CHANGECODE_KIND);
        // Only the number is changed, so the kind sent must be the one the record had.
        wnd.SetDlgItemText(IDC_EDT_CHANGECODE_NBID, "9");
        wnd.SendCommand(IDOK);
    });
    RightClick(m_v101, "修改车辆信息");
    EXPECT_EQ(shownKind, "搅拌车");
    const auto sent = m_sim->HttpRequests("SetState", "2");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["body"]["carType"].asString(), "搅拌车");
    EXPECT_EQ(FindVehicle("101")->carType.str(), "搅拌车");
}

TEST_F(MonitorPage, EveryFailureLeavesRecordTreeAndDriversAsTheyWere)
{
    struct Case {
        sim::HttpReply reply;
        std::string box;
    };
    // Three ways to fail: the server refuses with a reason, answers with status 500, or sends
    // status 200 with a body that is not JSON. Each has its own message, and only the refusal
    // passes on the server's text.
    const Case cases[] = {
        { sim::HttpReply::Refusal("编号不对"), "错误信息:编号不对" },
        { sim::HttpReply::Status(500, "oops"), "连接服务器失败" },
        { sim::HttpReply { 200, "not json" }, "设置失败" },
    };
    for (const Case& c : cases) {
        // Clears the message boxes of the case before; the simulator's requests stay and are
        // counted at the end.
        m_r->Reset();
        m_sim->ScriptHttp("SetState", "2", c.reply);
        QueueEdit("5", "8", "铲车");
        RightClick(m_v102, "修改车辆信息");
        EXPECT_EQ(m_r->BoxTexts(), std::vector<std::string> { c.box });
        const VehicleRecord* v = FindVehicle("102");
        ASSERT_TRUE(v);
        // Had the client changed its data before the answer came, 005 or the new kind would show
        // here.
        EXPECT_EQ(v->nb_ID.str(), "02");
        EXPECT_EQ(v->carType.str(), "罐车");
        EXPECT_EQ(v->decideCount.str(), "12");
        EXPECT_EQ(m_tree->GetItemText(m_v102), "川A10002(02)");
        EXPECT_EQ(DriverTexts(), (std::vector<std::string> { "川A10001(01)", "川A10002(02)" }));
    }
    // All three requests reached the server, so the failures come from its answers and not from
    // refused input.
    EXPECT_EQ(m_sim->HttpRequests("SetState", "2").size(), 3u);
}

TEST_F(MonitorPage, AVehicleGoneWhileTheDialogIsOpenSendsNothing)
{
    // Removed by a notice while the dialog runs: its record, then also its item.
    m_r->QueueModal([&](CUIWnd& wnd) {
        // Here the record goes and the tree item stays. A record pointer taken before the dialog
        // opened must not be used after it, so the vehicle has to be looked up again.
        RemoveVehicle("101");
        wnd.SetDlgItemText(IDC_EDT_CHANGECODE_NBID, "9");
        wnd.SendCommand(IDOK);
    });
    RightClick(m_v101, "修改车辆信息");
    m_r->QueueModal([&](CUIWnd& wnd) {
        // The other way round: the item goes and the record stays, which is why vehicle 102 can
        // still be read below.
        m_tree->DeleteItem(m_v102);
        m_v102 = nullptr;
        wnd.SetDlgItemText(IDC_EDT_CHANGECODE_NBID, "9");
        wnd.SendCommand(IDOK);
    });
    RightClick(m_v102, "修改车辆信息");
    // Both dialogs did open, so the missing requests are due to the vehicle being gone and not to
    // an edit that never started.
    EXPECT_EQ(m_r->ModalCount(), 2);
    EXPECT_TRUE(m_sim->HttpRequests("SetState", "2").empty());
    EXPECT_TRUE(m_r->BoxTexts().empty());
    EXPECT_EQ(FindVehicle("102")->nb_ID.str(), "02");
    // The menu item of a deleted tree item is not used afterwards.
    m_page->OnEditVehicle();
    EXPECT_EQ(m_r->BoxTexts(), std::vector<std::string> { "当前无车辆可以修改！" });
}

// The edit dialog in its real loop: framed by its skin like every modal
// window (no frame of the window manager's, so no minimize or maximize box
// anywhere), its caption and close box drawn; the close box ends it without
// a request, while a notice takes another vehicle away meanwhile.
TEST_F(MonitorPage, TheEditDialogHasOnlyItsCloseBoxAndTheCloseBoxEndsIt)
{
    // Without this flag, a dialog that never opened would skip all checks in its driver and the
    // test would still pass.
    bool bSeen = false;
    m_r->SetRealLoops(true);
    m_r->QueueLoopDriver([&](QWidget& loop) {
        auto* menu = qobject_cast<QMenu*>(&loop);
        ASSERT_NE(menu, nullptr);
        if (ClickMenuItem(*menu, "修改车辆信息"))
            return;
        kit::EndLoop(*menu);
        FAIL() << "no edit item";
    });
    m_r->QueueLoopDriver([&](QWidget& loop) {
        // Becomes null if the dialog is destroyed while events run, so the checks below never
        // touch a deleted widget.
        QPointer<QWidget> guard(&loop);
        auto* dlg = dynamic_cast<CChangeCodeDlg*>(&loop);
        ASSERT_NE(dlg, nullptr);
        bSeen = true;
        const Qt::WindowFlags flags = dlg->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint)) << "the window manager's frame brings minimize";
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(dlg->windowModality(), Qt::ApplicationModal);
        EXPECT_NE(dlg->Frame(), nullptr) << "its caption moves it";
        EXPECT_EQ(dlg->windowTitle().toStdString(), "修改车辆信息");
        QWidget* pClose = dlg->GetDlgItem(IDC_BTN_CLOSE);
        ASSERT_NE(pClose, nullptr);
        EXPECT_TRUE(pClose->isVisible());
        // x is measured from the dialog's left edge, so the box must start within the last 40
        // pixels.
        EXPECT_GE(pClose->x(), dlg->width() - 40) << "in the top right corner";
        // Every control of the dialog inside it, below the caption.
        for (const QWidget* w : dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(dlg->rect().contains(w->geometry())) << w->objectName().toStdString();
        // A notice meanwhile takes another vehicle's item away.
        m_tree->DeleteItem(m_v102);
        // The item is deleted, so the fixture's pointer to it is cleared as well.
        m_v102 = nullptr;
        // The loop goes on a moment: what the change queued is done.
        QCoreApplication::processEvents();
        ASSERT_TRUE(guard);
        QTest::mouseClick(pClose, Qt::LeftButton);
        // The click may already have destroyed the dialog, hence the guard comes first. If it is
        // still open, its loop is ended by hand so that the test goes on and reports the failure.
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "the close box left the dialog open";
            kit::EndLoop(*guard);
        }
    });
    RightClick(m_v101);
    m_r->SetRealLoops(false);
    EXPECT_TRUE(bSeen);
    // No modal loop may be left over after the close box.
    EXPECT_EQ(kit::ModalDepth(), 0);
    EXPECT_TRUE(m_sim->HttpRequests("SetState", "2").empty());
    // Closing works as a cancel: the record keeps its number.
    EXPECT_EQ(FindVehicle("101")->nb_ID.str(), "01");
}

} // namespace
