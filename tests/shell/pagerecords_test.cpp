// The pages reach the plant's records and the presenter only through what
// the main window gives them: a page built alone shows nothing of the lists
// and refills nothing, even while the lists are full, and a page given the
// records shows them.
#include "app/mainwnd.h"
#include "app/model/plantrecords.h"
#include "app/model/records.h"
#include "app/pagehost.h"
#include "app/pagepresenter.h"
#include "common/plantbuilder.h"
#include "dispatch/boardlinks.h"
#include "kit/combobox.h"
#include "kit/listctrl.h"
#include "kit/testresponder.h"
#include "kit/treectrl.h"
#include "records/contractpickdlg.h"
#include "records/contractquerydlg.h"
#include "records/contractwnd.h"
#include "records/customersearchwnd.h"
#include "records/drivereditwnd.h"
#include "records/managetoolbarwnd.h"
#include "records/markerwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

// Builds pages and dialogs and compares what they show or ask for with and without their links.
// The first tests fill the shared record lists, create a page with a PlantRecords or with null,
// and count its entries; one test then counts the same entries in pages that the main window made.
// The later tests send a command with a recording presenter or with null and compare the calls
// taken down. Both groups are tables of lambdas run by parameterised tests, whose fixtures free
// the shared lists before and after each test.
int ComboCount(const CUIWnd& page, int id)
{
    const auto* pCombo = page.GetDlgItemAs<CComboBox>(id);
    // A missing control gives -1, not 0, so a page that lost its combo box also fails the test
    // that expects an empty one.
    return pCombo ? pCombo->GetCount() : -1;
}

int ListCount(const CUIWnd& page, int id)
{
    const auto* pList = page.GetDlgItemAs<CListCtrl>(id);
    return pList ? pList->GetItemCount() : -1;
}

// A page built under the holder with the records given (null: none),
// filled from its lists; returns how many entries of the lists it shows.
using Shown = std::function<int(QWidget& holder, PlantRecords* pRecords)>;

struct ListCase {
    const char* name;
    Shown shown;
    int nOfThePlant; // what it shows of PagesOverAPlant's plant
};

// Each case hands over the records before Create. The two contract dialogs depend on that order:
// they are counted right after Create, with no fill call between.
const ListCase kListCases[] = {
    { "CustomerSearchNames",
        [](QWidget& holder, PlantRecords* pRecords) {
            CCustomerSearchWnd page;
            page.SetRecords(pRecords);
            EXPECT_TRUE(page.Create(&holder, 200, true));
            page.FillNameCombo();
            // The fixed entry is there with or without records: two customers make 3 - 1 = 2, and
            // no records make 1 - 1 = 0.
            return ComboCount(page, IDC_CMB_USER_SEARCH_KHMC) - 1; // less "所有"
        },
        2 },
    { "DriverVehicles",
        [](QWidget& holder, PlantRecords* pRecords) {
            CDriverEditWnd page;
            page.SetRecords(pRecords);
            EXPECT_TRUE(page.Create(&holder, 1641, true));
            page.FillVehicleCombo();
            return ComboCount(page, IDC_CMB_CHEPAI);
        },
        2 },
    { "TaskSheetPlants",
        [](QWidget& holder, PlantRecords* pRecords) {
            CTaskSheetWnd page;
            page.SetRecords(pRecords);
            EXPECT_TRUE(page.Create(&holder, 103, true));
            page.FillPlantCombo();
            return ComboCount(page, IDC_CMB_RWD_JBXX_CQ);
        },
        2 },
    { "MarkerList",
        [](QWidget& holder, PlantRecords* pRecords) {
            CMarkerWnd page;
            page.SetRecords(pRecords);
            EXPECT_TRUE(page.Create(&holder, 102, true));
            page.OnRefresh();
            return ListCount(page, IDC_LSTCTRL_XLQY_LIST);
        },
        3 },
    { "ContractPickList",
        [](QWidget& holder, PlantRecords* pRecords) {
            CContractPickDlg dlg;
            dlg.SetRecords(pRecords);
            EXPECT_TRUE(dlg.Create(&holder, 1, true));
            return ListCount(dlg, IDC_LSTCTRL_RWD_GCHT_TABLE);
        },
        1 },
    { "ContractQueryCustomers",
        [](QWidget& holder, PlantRecords* pRecords) {
            CContractQueryDlg dlg;
            dlg.SetRecords(pRecords);
            EXPECT_TRUE(dlg.Create(&holder, 1, true));
            return ComboCount(dlg, IDC_CMB_GONGCHENG_CX_KHMC);
        },
        2 },
};

// Puts one small plant in the shared lists for each test. The expected counts rest on it, so a
// customer, plant or vehicle added here also changes nOfThePlant and the numbers in the main
// window test.
class PagesOverAPlant : public ::testing::TestWithParam<ListCase> {
protected:
    void SetUp() override
    {
        kit::TestResponder::Get()->Reset();
        // The lists outlive a test, so records left by an earlier one must go first or they would
        // add to the counts.
        FreeAllRecords();
        PlantBuilder plant;
        plant.Plant("1", "一号厂区");
        plant.Plant("2", "二号厂区");
        plant.Site("11", "滨江花园工地");
        plant.Customer("1001", "城建一公司");
        // This customer has no contract, which tells the views apart: the customer combos show 2,
        // the contract tree 1 top item.
        plant.Customer("1002", "华阳建设");
        plant.Contract("HT1").Project("滨江花园二期").Site("11").Customer("1001");
        plant.Vehicle("101").Plate("浙A101").Number("7");
        plant.Vehicle("102").Plate("浙A102").Number("8");
        plant.Task("T1").Contract("HT1").Plant("1");
    }
    void TearDown() override
    {
        FreeAllRecords();
        kit::TestResponder::Get()->Reset();
    }
};

TEST_P(PagesOverAPlant, WithoutItsRecordsAPageShowsNoneOfTheLists)
{
    QWidget holder;
    // The lists are full at this point, so 0 comes from the null records and not from an empty
    // plant.
    EXPECT_EQ(GetParam().shown(holder, nullptr), 0);
    EXPECT_TRUE(kit::TestResponder::Get()->Boxes().empty());
}

TEST_P(PagesOverAPlant, GivenTheRecordsAPageShowsThePlant)
{
    QWidget holder;
    // Made with no arguments, it still gives the page the plant, because it reads the shared lists
    // that SetUp filled.
    PlantRecords records;
    EXPECT_EQ(GetParam().shown(holder, &records), GetParam().nOfThePlant);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Pages, PagesOverAPlant, ::testing::ValuesIn(kListCases),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

int TopItemCount(const CTreeCtrl* pTree)
{
    int count = 0;
    // A null tree gives a null first item, so the loop ends before pTree is used again and the
    // count is 0.
    for (HTREEITEM item = pTree ? pTree->GetRootItem() : nullptr; item; item = pTree->GetNextSiblingItem(item))
        ++count;
    return count;
}

// The main window gives each page it makes the plant's records and its
// presenter: what the pages fill, and what a refresh button refills, shows
// the plant.
TEST_F(PagesOverAPlant, TheMainWindowsPagesShowThePlant)
{
    // TEST_F borrows the fixture for its plant alone: there is no parameter, so GetParam must not
    // be called here. The window is a local and goes before TearDown frees the records.
    CMainWnd main;
    ASSERT_TRUE(main.CreateTopLevel("Quorlen_web"));
    main.m_pCustomerSearch->FillNameCombo();
    EXPECT_EQ(ComboCount(*main.m_pCustomerSearch, IDC_CMB_USER_SEARCH_KHMC) - 1, 2);
    main.m_pDriverEdit->FillVehicleCombo();
    EXPECT_EQ(ComboCount(*main.m_pDriverEdit, IDC_CMB_CHEPAI), 2);
    main.m_pTaskSheet->FillPlantCombo();
    EXPECT_EQ(ComboCount(*main.m_pTaskSheet, IDC_CMB_RWD_JBXX_CQ), 2);
    main.m_pMarkerWnd->OnRefresh();
    EXPECT_EQ(ListCount(*main.m_pMarkerWnd, IDC_LSTCTRL_XLQY_LIST), 3);
    // One customer with one contract; one task under its contract.
    main.m_pContractWnd->SendCommand(IDC_BTN_GONGCHENG_SUB_REFRESH);
    EXPECT_EQ(TopItemCount(main.m_pContractWnd->ContractTree()), 1);
    main.m_pTaskSheet->SendCommand(IDC_BTN_WORKORDER_SUB_REFRESH);
    EXPECT_EQ(TopItemCount(main.m_pTaskSheet->TaskTree()), 1);
}

// Takes down what the pages ask of the presenter.
class RecordingPresenter final : public PagePresenter {
public:
    void RefillCustomerList() override { calls.push_back("RefillCustomerList"); }
    void RefillContractTree() override { calls.push_back("RefillContractTree"); }
    void RefillTaskTree() override { calls.push_back("RefillTaskTree"); }
    void ClearCustomerForm() override { calls.push_back("ClearCustomerForm"); }
    // Answers success but deletes nothing, so the record stays in its list.
    bool DeleteTask(TaskRecord*, const std::string& taskNo) override
    {
        calls.push_back("DeleteTask " + taskNo);
        return true;
    }
    void OnVehicleDeleted(VehicleRecord* pHead, const std::string& vehicleId) override
    {
        // The list head is checked through the text: the shared vehicle list and id 101 give
        // "OnVehicleDeleted 101", while another head adds "(other list) " and no longer equals the
        // expected call.
        calls.push_back(
            std::string("OnVehicleDeleted ") + (pHead == g_pVehicleHead ? "" : "(other list) ") + vehicleId);
    }

    std::vector<std::string> calls;
};

// A page's command run with the presenter given (null: none) and a host
// whose calls do nothing.
using Command = std::function<void(QWidget& holder, PagePresenter* pPresenter, const PageHost& host)>;

struct PresenterCase {
    const char* name;
    Command run;
    const char* call; // what the page asks of its presenter
};

const PresenterCase kPresenterCases[] = {
    { "ContractRefresh",
        [](QWidget& holder, PagePresenter* pPresenter, const PageHost& host) {
            // The host is set in both runs, so the presenter is the one link that differs between
            // them.
            CContractWnd page;
            page.SetPageHost(&host);
            page.SetPresenter(pPresenter);
            EXPECT_TRUE(page.Create(&holder, 101, true));
            page.SendCommand(IDC_BTN_GONGCHENG_SUB_REFRESH);
        },
        "RefillContractTree" },
    { "TaskSheetRefresh",
        [](QWidget& holder, PagePresenter* pPresenter, const PageHost& host) {
            CTaskSheetWnd page;
            page.SetPageHost(&host);
            page.SetPresenter(pPresenter);
            EXPECT_TRUE(page.Create(&holder, 103, true));
            page.SendCommand(IDC_BTN_WORKORDER_SUB_REFRESH);
        },
        "RefillTaskTree" },
    { "ToolbarAdd",
        [](QWidget& holder, PagePresenter* pPresenter, const PageHost& host) {
            CManageToolbarWnd toolbar;
            toolbar.SetPageHost(&host);
            toolbar.SetPresenter(pPresenter);
            EXPECT_TRUE(toolbar.Create(&holder, 100, true));
            // Add also sets the form mode through the host, which does nothing here because that
            // callback is empty.
            toolbar.SendCommand(IDC_BTN_SUB_ADD);
        },
        "ClearCustomerForm" },
    { "BoardDropsAVehicle",
        [](QWidget&, PagePresenter* pPresenter, const PageHost& host) {
            PlantRecords records;
            BoardLinks links;
            links.pHost = &host;
            links.pPresenter = pPresenter;
            // The board has no page object to take a presenter, so it gets both pointers through
            // the shared links.
            SetBoardLinks(links);
            // Dereferences the list head, so the fixture must have added a vehicle before the case
            // runs.
            ForgetVehicleNumber(records, *g_pVehicleHead);
            // Must name the same host that was set, or the links would stay and point to a
            // presenter and a host that are gone after the test.
            ClearBoardLinks(&host);
        },
        "OnVehicleDeleted 101" },
};

class PagesAndPresenter : public ::testing::TestWithParam<PresenterCase> {
protected:
    void SetUp() override
    {
        kit::TestResponder::Get()->Reset();
        FreeAllRecords();
        PlantBuilder().Vehicle("101").Plate("浙A101").Number("7");
    }
    void TearDown() override
    {
        FreeAllRecords();
        kit::TestResponder::Get()->Reset();
    }
    // No callback is set. As a member it outlives the pages that a case creates and destroys while
    // holding its address.
    PageHost host;
};

TEST_P(PagesAndPresenter, WithoutAPresenterThePageAsksNothing)
{
    QWidget holder;
    GetParam().run(holder, nullptr, host);
    EXPECT_TRUE(kit::TestResponder::Get()->Boxes().empty());
    // The records stay as they were.
    ASSERT_NE(g_pVehicleHead, nullptr);
    // Without a presenter, dropping the vehicle's number must leave its record at the head of the
    // list.
    EXPECT_EQ(g_pVehicleHead->id, "101");
}

TEST_P(PagesAndPresenter, GivenThePresenterThePageAsksItOnce)
{
    QWidget holder;
    RecordingPresenter presenter;
    GetParam().run(holder, &presenter, host);
    // Compares the whole list of calls, so a second call or a different one fails as surely as a
    // missing one.
    EXPECT_EQ(presenter.calls, std::vector<std::string> { GetParam().call });
}

INSTANTIATE_TEST_SUITE_P(Pages, PagesAndPresenter, ::testing::ValuesIn(kPresenterCases),
    [](const ::testing::TestParamInfo<PresenterCase>& info) { return std::string(info.param.name); });

} // namespace
