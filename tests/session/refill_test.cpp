// The main window's page refills from the record lists: the trees and lists
// they build, and the removals of a task, a vehicle and a driver row.
#include "app/clientapp.h"
#include "app/mainwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/presenter.h"
#include "common/plantbuilder.h"
#include "common/windowpresenter.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/browserrecorder.h"
#include "kit/combobox.h"
#include "kit/listctrl.h"
#include "kit/testresponder.h"
#include "kit/treectrl.h"
#include "records/carmanagewnd.h"
#include "records/contractwnd.h"
#include "records/customereditwnd.h"
#include "records/customersearchwnd.h"
#include "records/driversearchwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A tree as nested lists: each item's text, its children after " > ", as
// "text[child, child]".
std::string Shape(const CTreeCtrl& tree, HTREEITEM first)
{
    std::string out;
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
        if (!out.empty())
            out += ", ";
        out += tree.GetItemText(item);
        if (HTREEITEM child = tree.GetChildItem(item))
            out += "[" + Shape(tree, child) + "]";
    }
    return out;
}

std::string Shape(const CTreeCtrl* tree)
{
    return tree ? Shape(*tree, tree->GetChildItem(TVI_ROOT)) : "(no tree)";
}

CustomerRecord* AddCustomer(const std::string& number, const std::string& name, const std::string& addr = {})
{
    return PlantBuilder().Customer(number, name).Address(addr);
}

ContractRecord* AddContract(const std::string& bianhao, const std::string& name, const std::string& customer)
{
    return PlantBuilder().Contract(bianhao).Project(name).Customer(customer);
}

TaskRecord* AddTask(const std::string& bianhao, const std::string& contract, const std::string& plant = "1",
    const std::string& site = {})
{
    return PlantBuilder().Task(bianhao).Contract(contract).Plant(plant).SiteName(site);
}

MarkerRecord* AddMarker(const std::string& id, const std::string& name, const std::string& flag)
{
    return PlantBuilder().Marker(id, name, flag).ScriptId();
}

VehicleRecord* AddVehicle(
    const std::string& id, const std::string& code, const std::string& nbId, const std::string& group = "一队")
{
    return PlantBuilder().Vehicle(id).Plate(code).Number(nbId).Group(group).Terminal("sim" + id, "t" + id);
}

class Refill : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::TestResponder::Get()->Reset();
        kit::BrowserRecorder::Install().Reset();
        FreeAllRecords();
        ASSERT_TRUE(theApp.InitInstance());
        m_w = theApp.m_pMainWnd;
        // A presenter of the window's own pages, as the window gives them.
        m_p.SetPages(WindowPages(*m_w));
    }
    void TearDown() override
    {
        m_p.SetPages({});
        FreeAllRecords();
        theApp.ExitInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::BrowserRecorder::Uninstall();
    }

    CMainWnd* m_w = nullptr;
    Presenter m_p;
};

TEST_F(Refill, ContractTreeFilesContractsUnderTheirCustomerByName)
{
    AddCustomer("1", "华兴建设");
    AddCustomer("2", "华兴建设"); // a namesake: one parent item
    AddCustomer("3", ""); // no name: "其他"
    AddContract("H1", "一号楼", "1");
    AddContract("H2", "二号楼", "2");
    AddContract("H3", "三号楼", "9"); // customer unknown
    AddContract("H4", "四号楼", "3");
    m_w->RefillContractTree();
    EXPECT_EQ(Shape(m_w->m_pContractWnd->ContractTree()), "华兴建设[一号楼, 二号楼], 其他[三号楼, 四号楼]");

    // Refilled from nothing each time; on empty lists the tree is empty.
    FreeAllRecords();
    m_w->RefillContractTree();
    EXPECT_EQ(Shape(m_w->m_pContractWnd->ContractTree()), "");
}

TEST_F(Refill, TaskTreeHasCustomerContractTaskAndNeverMisfilesUnderANamesakeContract)
{
    AddCustomer("1", "甲公司");
    AddCustomer("2", "乙公司");
    AddContract("H1", "主楼", "1");
    AddContract("H2", "主楼", "2"); // a contract named like the first one
    AddContract("H3", "裙楼", "9"); // customer unknown
    // Task order: the second customer's "主楼" item exists before the first
    // customer's second task; a search through the whole tree from the
    // customer item would find that one and misfile the task.
    AddTask("3", "H2");
    AddTask("4", "H9"); // contract unknown
    AddTask("5", "H3");
    m_w->RefillTaskTree();
    EXPECT_EQ(Shape(m_w->m_pTaskSheet->TaskTree()), "乙公司[主楼[RWD3]], 其他[其他合同[RWD4], 裙楼[RWD5]]");

    // A new session: the reset empties the tree, so nothing of the order
    // above is kept.
    FreeAllRecords();
    m_w->m_pTaskSheet->TaskTree()->DeleteAllItems();
    AddCustomer("1", "甲公司");
    AddCustomer("2", "乙公司");
    AddContract("H1", "主楼", "1");
    AddContract("H2", "主楼", "2");
    AddContract("H5", "附楼", "1");
    AddTask("1", "H5"); // 甲公司 first, without its 主楼 item
    AddTask("2", "H2"); // 乙公司[主楼]
    AddTask("6", "H1"); // 甲公司's own 主楼, not 乙公司's
    AddTask("7", "H2");
    m_w->RefillTaskTree();
    EXPECT_EQ(Shape(m_w->m_pTaskSheet->TaskTree()), "甲公司[附楼[RWD1], 主楼[RWD6]], 乙公司[主楼[RWD2, RWD7]]");
}

TEST_F(Refill, CustomerListShowsEachCustomerAboveTheOnesBeforeIt)
{
    AddCustomer("1", "甲公司", "东路1号");
    AddCustomer("2", "乙公司", "西路2号");
    m_w->RefillCustomerList();
    auto* pList = m_w->m_pCustomerSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN);
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetItemCount(), 2);
    EXPECT_EQ(pList->GetItemText(0, 0), "KH2");
    EXPECT_EQ(pList->GetItemText(0, 4), "西路2号");
    EXPECT_EQ(pList->GetItemText(1, 1), "甲公司");
    auto* pCombo = m_w->m_pCustomerSearch->GetDlgItemAs<CComboBox>(IDC_CMB_USER_SEARCH_KHMC);
    ASSERT_NE(pCombo, nullptr);
    EXPECT_EQ(pCombo->GetCount(), 3); // "所有" and the two names
    EXPECT_EQ(pCombo->GetWindowText(), "所有");
    EXPECT_EQ(g_pCustomerCur, nullptr);
    // A refill (another desk's save) keeps the filters the clerk left.
    pCombo->SetWindowText("乙");
    m_w->m_pCustomerSearch->SetDlgItemText(IDC_EDT_USER_SEARCH_CITY, "北京");
    AddCustomer("3", "丙公司");
    m_w->RefillCustomerList();
    EXPECT_EQ(pCombo->GetCount(), 4);
    EXPECT_EQ(pCombo->GetWindowText(), "乙");
    EXPECT_EQ(m_w->m_pCustomerSearch->GetDlgItemText(IDC_EDT_USER_SEARCH_CITY), "北京");
    FreeAllRecords();
    m_w->RefillCustomerList();
    EXPECT_EQ(pList->GetItemCount(), 0);
}

TEST_F(Refill, MonitorTreeItemsCarryTheVehicleLabelAndId)
{
    // The page makes its own tree; here the test gives it one.
    auto* pTree = new CTreeCtrl(m_w->m_pMonitorWnd);
    m_w->m_pMonitorWnd->m_pTree = pTree;
    GroupRecord* g = AppendGroup();
    g->groupname = "二队";
    AddVehicle("17", "京A1", "3");
    AddVehicle("18", "京A2", "", "二队");
    AddVehicle("19", "京A3", "5", "三队"); // a group not pushed yet
    m_w->RefillMonitorTree();
    EXPECT_EQ(Shape(pTree), "二队[京A2()], 一队[京A1(3)], 三队[京A3(5)]");
    HTREEITEM a1 = pTree->GetChildItem(pTree->GetNextSiblingItem(pTree->GetChildItem(TVI_ROOT)));
    EXPECT_EQ(pTree->GetItemData(a1), 17u);
    // The information list: a row per vehicle (the last one at the top), the
    // plate in column 0 where the position reports look for it.
    CListCtrl* pList = m_w->m_pMonitorWnd->m_pInfoList;
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetItemCount(), 3);
    EXPECT_EQ(pList->GetItemText(0, 0), "京A3");
    EXPECT_EQ(pList->GetItemText(2, 3), "sim17");
    EXPECT_EQ(pList->GetItemText(2, 4), "t17");
    EXPECT_EQ(pList->GetItemText(2, 5), "一队");
    EXPECT_EQ(g_pVehicleCur, nullptr);
    EXPECT_EQ(g_pGroupCur, nullptr);

    // A page without a tree still gets its list.
    m_w->m_pMonitorWnd->m_pTree = nullptr;
    delete pTree;
    m_w->RefillMonitorTree();
    EXPECT_EQ(pList->GetItemCount(), 3);
}

TEST_F(Refill, DeleteTaskTakesTheTaskWithItsCard)
{
    AddMarker("1", "一号厂区", "0");
    TaskRecord* t = AddTask("1", "H1");
    AddTask("2", "H1");
    ASSERT_NE(CTaskCardWnd::CreateForTask(
                  *t, m_w->m_pDispatchBoard->Records(), m_w->m_pDispatchBoard->m_wndCards.CardParent()),
        nullptr);
    QPointer<CTaskCardWnd> card = t->card.get();
    EXPECT_FALSE(m_p.DeleteTask(g_pTaskHead, "9"));
    EXPECT_TRUE(m_p.DeleteTask(g_pTaskHead, "1"));
    EXPECT_EQ(g_pTaskHead->bianhao.str(), "2");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull());
    EXPECT_FALSE(m_p.DeleteTask(nullptr, "1"));
}

TEST_F(Refill, DeletedVehicleKeepsOnlyItsOwnTreeItemOrLeavesWithItsIcons)
{
    CTreeCtrl* pTree = m_w->m_pCarManage->Tree();
    ASSERT_NE(pTree, nullptr);
    HTREEITEM root = pTree->InsertItem("demo", 4, 4);
    HTREEITEM longer = pTree->InsertItem("京A12(9)", 8, 8, root);
    HTREEITEM own = pTree->InsertItem("京A1(3)", 8, 8, root);
    AddVehicle("12", "京A12", "9");
    AddVehicle("1", "京A1", "3");
    m_p.OnVehicleDeleted(g_pVehicleHead, "1");
    EXPECT_EQ(pTree->GetItemText(own), "京A1");
    EXPECT_EQ(pTree->GetItemText(longer), "京A12(9)");
    EXPECT_NE(FindVehicle("1"), nullptr); // the record stays

    // No tree item: the vehicle's icons leave the cards, then the record.
    AddMarker("1", "一号厂区", "0");
    VehicleRecord* v = AddVehicle("5", "京B5", "7");
    TaskRecord* t = AddTask("1", "H1");
    ASSERT_NE(CTaskCardWnd::CreateForTask(
                  *t, m_w->m_pDispatchBoard->Records(), m_w->m_pDispatchBoard->m_wndCards.CardParent()),
        nullptr);
    ASSERT_NE(t->card->AddVehicleIcon(*v), nullptr);
    m_p.OnVehicleDeleted(g_pVehicleHead, "5");
    EXPECT_EQ(FindVehicle("5"), nullptr);
    EXPECT_EQ(t->card->FindVehicleIcon("5"), nullptr);

    // An empty plate never matches a tree item: the record goes.
    AddVehicle("6", "", "");
    m_p.OnVehicleDeleted(g_pVehicleHead, "6");
    EXPECT_EQ(FindVehicle("6"), nullptr);
    EXPECT_EQ(pTree->GetItemText(root), "demo");
    // An unknown id changes nothing.
    m_p.OnVehicleDeleted(g_pVehicleHead, "99");
    EXPECT_NE(FindVehicle("12"), nullptr);
}

TEST_F(Refill, SmallLookupsAndRemovals)
{
    AddVehicle("1", "京A1", "");
    EXPECT_EQ(FormatVehicleLabel("1"), "京A1()");
    EXPECT_EQ(FormatVehicleLabel("2"), "");

    AddTask("1", "H1", "3", "工地甲");
    std::string plant = "p", site = "s";
    GetTaskPlaces(nullptr, "2", plant, site);
    EXPECT_EQ(plant + "," + site, "p,s");
    GetTaskPlaces(nullptr, "1", plant, site);
    EXPECT_EQ(plant + "," + site, "3,工地甲");

    DriverRows& rows = m_w->m_pDriverSearch->m_vecDrivers;
    for (const char* id : { "JS70", "JS7", "JS8" }) {
        rows.push_back(std::make_unique<DriverRecord>());
        rows.back()->id = id;
    }
    m_p.RemoveDriverRow("7");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->id, "JS70");
    EXPECT_EQ(rows[1]->id, "JS8");
    m_p.RemoveDriverRow("9");
    EXPECT_EQ(rows.size(), 2u);
}

TEST_F(Refill, UnusedPlantAndSiteMarkersAreHiddenOnTheMonitorMap)
{
    kit::BrowserRecorder& recorder = *kit::BrowserRecorder::Get();
    m_w->m_pMonitorWnd->m_wndMap.Navigate("about:blank");
    AddMarker("1", "一号厂区", "0");
    AddMarker("4", "工地甲", "1");
    AddTask("2", "H1", "1", "工地乙"); // still uses the plant
    recorder.Reset();
    m_p.HideUnusedTaskMarkers("1", "工地甲");
    std::vector<std::string> scripts = recorder.Texts(kit::BrowserRecorder::Kind::Script);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_NE(scripts[0].find("uncheckMarkerNode"), std::string::npos);
    EXPECT_NE(scripts[0].find("4"), std::string::npos);

    recorder.Reset();
    m_p.ShowMarkerNode("1", "SHOW");
    m_p.ShowMarkerNode("1", "hide"); // only "HIDE" hides
    scripts = recorder.Texts(kit::BrowserRecorder::Kind::Script);
    ASSERT_EQ(scripts.size(), 2u);
    for (const std::string& s : scripts)
        EXPECT_EQ(s.find("uncheckMarkerNode"), std::string::npos) << s;
    // Unknown markers: no call.
    recorder.Reset();
    m_p.HideUnusedTaskMarkers("77", "无此工地");
    EXPECT_TRUE(recorder.Texts(kit::BrowserRecorder::Kind::Script).empty());
}

TEST_F(Refill, ClearCustomerFormEmptiesTheFormAndEnablesTheName)
{
    CCustomerEditWnd* pForm = m_w->m_pCustomerEdit;
    pForm->SetDlgItemText(IDC_EDT_SUB_JBXX_MC, "甲公司");
    pForm->SetDlgItemText(IDC_EDT_SUB_FZRX_MOBILE, "139");
    pForm->EnableDlgItem(IDC_EDT_SUB_JBXX_MC, false);
    m_p.ClearCustomerForm();
    EXPECT_EQ(pForm->GetDlgItemText(IDC_EDT_SUB_JBXX_MC), "");
    EXPECT_EQ(pForm->GetDlgItemText(IDC_EDT_SUB_FZRX_MOBILE), "");
    EXPECT_TRUE(pForm->GetDlgItem(IDC_EDT_SUB_JBXX_MC)->isEnabled());
}

} // namespace

namespace {

// A value that asks every page for something.
session::Change EveryPageChange()
{
    session::Change change;
    change.cardsToFill = { "1" };
    session::IconOp attach;
    attach.key = { "1", "1" };
    change.iconOps = { attach };
    change.iconMoves[{ "1", "1" }] = { 2, 50 };
    change.cardsToRedraw = { "1" };
    change.monitorRows["京A1"] = {};
    change.treeItems = { { session::TreeItem::Group, "一队", "京A1", "" },
        { session::TreeItem::Vehicle, "一队", "京A1", "京A1" }, { session::TreeItem::Relabel, "", "京A1", "京A1" } };
    change.bRefillMonitorTree = true;
    change.bRefillContractTree = true;
    change.bStripPageText = true;
    change.bLayOutCards = true;
    change.bLayOutStrip = true;
    change.nAlarms = 2;
    change.nInfos = 1;
    change.announcements = { { false, "京A1 到达工地", "in" } };
    change.boxesAfter = { { "1", "refused" } };
    return change;
}

} // namespace

TEST_F(Refill, PresenterWithoutItsPagesSkipsThem)
{
    AddCustomer("1", "华兴建设");
    AddContract("H1", "一号楼", "1");
    AddTask("1", "H1");
    AddVehicle("1", "京A1", "1");
    Presenter bare;
    session::Change change = EveryPageChange();
    bare.Show(change);
    EXPECT_TRUE(change.monitorRows.empty()) << "the value is emptied all the same";
    bare.RefillCustomerList();
    bare.RefillContractTree();
    bare.RefillMonitorTree();
    bare.RefillTaskTree();
    bare.ShowMarkerNode("1", "SHOW");
    bare.RemoveDriverRow("7");
    bare.ClearCustomerForm();
    // The window's pages are not reached through a presenter not given them.
    EXPECT_EQ(Shape(m_w->m_pContractWnd->ContractTree()), "");
    EXPECT_EQ(Shape(m_w->m_pTaskSheet->TaskTree()), "");
    EXPECT_EQ(m_w->m_pMonitorWnd->m_pInfoList->GetItemCount(), 0);
    // The records are worked on without the pages.
    EXPECT_TRUE(bare.DeleteTask(g_pTaskHead, "1"));
    EXPECT_EQ(FindTask(g_pTaskHead, "1"), nullptr);
    bare.OnVehicleDeleted(g_pVehicleHead, "1");
    EXPECT_EQ(FindVehicle("1"), nullptr);
}

TEST_F(Refill, PresenterCountsIntoTheStateItIsGiven)
{
    Presenter presenter;
    session::SessionState state;
    presenter.SetState(&state);
    std::vector<std::string> shown;
    presenter.SetAnnouncer([&shown](const std::string& text) { shown.push_back(text); });
    session::Change change;
    change.nAlarms = 2;
    change.nInfos = 3;
    change.announcements = { { false, "京A1 到达工地", "in" } };
    presenter.Show(change);
    EXPECT_EQ(state.nAlarmCount, 2);
    EXPECT_EQ(state.nInfoCount, 3);
    EXPECT_EQ(state.nAlarmSound, 1);
    EXPECT_EQ(state.strAnnouncement, "京A1 到达工地");
    EXPECT_EQ(shown, std::vector<std::string> { "京A1 到达工地" });

    change.nAlarms = 1;
    change.announcements = { { true, "", "" } };
    presenter.Show(change);
    EXPECT_EQ(state.nAlarmCount, 3);
    EXPECT_EQ(state.nInfoCount, 3);
    EXPECT_EQ(state.strAnnouncement, "");
    EXPECT_EQ(shown.size(), 1u);
}
