// The contract page and the task sheet driven as a dispatcher would, in a
// client logged in to the simulated server's small plant: contracts added,
// changed and deleted, the query trees, the pickers, tasks saved with their
// cards and tree items, and tasks deleted.

#include "common/loginsession.h"

#include "app/model/plantrecords.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "app/recordtrees.h"
#include "app/support/jsonutil.h"
#include "common/plantbuilder.h"
#include "common/treeshape.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/taskcardwnd.h"
#include "kit/combobox.h"
#include "kit/listctrl.h"
#include "kit/rangectrl.h"
#include "kit/treectrl.h"
#include "records/contractpickdlg.h"
#include "records/contractwnd.h"
#include "records/gradepickdlg.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"
#include "sim/documents.h"

#include <QApplication>
#include <QDateTime>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The plant's records, given to the windows that the tests here build alone.
PlantRecords plantRecords;

using testtree::Shape;

// Each test drives windows of a freshly logged-in client and then compares four places: the form's
// texts, the tree, the client's own records and the simulated server's requests and data. Commands
// run to their end inside SendCommand, dialogs and message boxes included, so a dialog handler or
// a special box answer must be queued before the command that needs it. Requests and box texts
// pile up over a test, which is why later checks count totals or look at the last box.
class Pages : public LoginSession {
protected:
    // The base SetUp comes first because it provides the responder used on the next line. The
    // clock is set before the login, so task numbers and form dates fall on 2026-12-16.
    void SetUp() override
    {
        LoginSession::SetUp();
        // A fixed morning: the forms' dates and hours are known.
        m_responder->SetClock(QDateTime(QDate(2026, 12, 16), QTime(9, 30)).toSecsSinceEpoch());
        // The extra contract is a copy that differs in its two numbers alone, so a search by
        // customer and name cannot tell the pair apart. Its number 2026009 also makes 2026010 the
        // next one the server hands out, and the add tests count on that.
        sim::Fixture f = sim::Fixture::SmallPlant();
        // A second contract named like the first, of the same customer,
        // without tasks.
        sim::Contract twin = f.contracts[0];
        twin.bianhao = "2026009";
        twin.nb_num = "NB009";
        f.contracts.push_back(twin);
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs with the two window pointers still null.
        ASSERT_TRUE(LogIn(f));
        // Both pointers are borrowed from the main window, which keeps the windows; the fixture
        // does not delete them.
        m_contracts = m_pMain->m_pContractWnd;
        m_sheet = m_pMain->m_pTaskSheet;
    }

    // Both tree helpers go through the pointers set after the login, so they can be used from the
    // end of SetUp on.
    CTreeCtrl& ContractTree() { return *m_contracts->ContractTree(); }
    CTreeCtrl& TaskTree() { return *m_sheet->TaskTree(); }

    // The n-th contract item (from 0) of this text under the customer.
    HTREEITEM ContractItem(const std::string& customer, const std::string& name, int n = 0)
    {
        // With no such customer the start item is null, the loop does not run and the result is
        // nullptr, so tests can also use this to show that a branch is gone.
        HTREEITEM top = recordtrees::FindTopItem(ContractTree(), customer);
        // The count goes down on matching texts alone, because the name is compared before n--.
        // With n = 1, the first 滨江花园二期 finds n at 1 and lowers it to 0, and the second one is
        // returned.
        for (HTREEITEM item = top ? ContractTree().GetChildItem(top) : nullptr; item;
             item = ContractTree().GetNextSiblingItem(item))
            if (ContractTree().GetItemText(item) == name && n-- == 0)
                return item;
        // Also reached when fewer than n + 1 items carry the name; asking for n = 1 is thus a test
        // that no second one is left.
        return nullptr;
    }

    // Gives the requests the server has received so far for this object and dotype. In these tests
    // "1" adds, "2" saves an edit, "3" deletes, and "4" is sent when an edit starts and, for
    // tasks, before a delete too.
    std::vector<sim::Request> Requests(const std::string& obj, const std::string& dotype = {})
    {
        return m_sim->HttpRequests(obj, dotype);
    }

    // Fills the contract form as a dispatcher types it.
    void TypeContract(const std::string& name, const std::string& site)
    {
        // Sets the name and the site and nothing else. Customer and dates stay as they are, and
        // the caller must have put the form in add mode first.
        m_contracts->SetDlgItemText(IDC_EDT_GC_JBXX_GXHTMC, name);
        m_contracts->SetDlgItemText(IDC_CMB_GX_JBXX_GDMC, site);
    }

    // Runs the next modal window with this handler.
    void OnNextModal(std::function<void(CUIWnd&)> drive) { m_responder->QueueModal(std::move(drive)); }

    // The contract picker's choice of the row whose number column is text.
    void PickContract(const std::string& numberText)
    {
        // The handler is queued before the command at the end, since that command opens the picker
        // and returns after it has closed. The text is captured by value, so the handler does not
        // depend on the argument's lifetime.
        OnNextModal([numberText](CUIWnd& wnd) {
            auto* list = wnd.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCHT_TABLE);
            ASSERT_NE(list, nullptr);
            // The number column carries the prefix, as in "HT2026002", so callers pass it with
            // "HT". A text that matches no row leaves the selection mark untouched.
            for (int i = 0; i < list->GetItemCount(); ++i)
                if (list->GetItemText(i, 0) == numberText)
                    list->SetSelectionMark(i);
            wnd.SendCommand(IDC_BTN_RWD_GCHT_SELECT);
        });
        m_sheet->SendCommand(IDC_BTN_RWD_GCHTXX_MC_XZ);
    }

    // A new task on 高新大厦主体 (2026002, 华阳建设), plant 一号厂区.
    void TypeNewTask()
    {
        // Fills the sheet up to the point of saving and leaves the save to the caller. The route
        // length goes in before the contract is picked, so that a test can see whether the pick
        // overwrites it.
        m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_ADD);
        m_sheet->SetDlgItemText(IDC_EDT_RWD_YLXX_YJ, "6.5");
        PickContract("HT2026002");
        m_sheet->SetDlgItemText(IDC_EDT_RWD_JBXX_JHQYSJ_H, "8");
        m_sheet->SetDlgItemText(IDC_EDT_RWD_JBXX_JHJSSJ_H, "17");
        m_sheet->SetDlgItemText(IDC_EDT_GC_JBXX_HT, "地下室底板");
        m_sheet->SetDlgItemText(IDC_CMB_RWD_JBXX_CQ, "一号厂区");
        m_sheet->SetDlgItemText(IDC_CMB_RWD_JBXX_JZFS, "泵送");
        // The grade comes from its own picker, with its handler queued just before the button that
        // opens it. The row is marked by position, so a change in the order of the grade list
        // would choose another grade here.
        OnNextModal([](CUIWnd& wnd) {
            auto* list = wnd.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCYL_TABLE);
            ASSERT_NE(list, nullptr);
            list->SetSelectionMark(5); // C30
            wnd.SendCommand(IDC_BTN_RWD_GCYL_SELECT);
        });
        m_sheet->SendCommand(IDC_BTN_RWD_YLXX_BH);
        m_sheet->SetDlgItemText(IDC_EDT_RWD_YLXX_RWYJFL, "60");
        m_sheet->SetDlgItemText(IDC_EDT_RWD_YLXX_ZFL, "600");
    }

    // The texts of the message boxes shown so far, oldest first: back() is the latest one, and a
    // size compared before and after a command tells how many boxes it raised.
    std::vector<std::string> Boxes() const { return m_responder->BoxTexts(); }

    CContractWnd* m_contracts = nullptr;
    CTaskSheetWnd* m_sheet = nullptr;
};

// Follows one contract through its whole life: added, renamed, kept after a failed delete, then
// deleted. The steps build on each other, so the order matters: the later ones work on contract
// 2026010 and on the tree item found after the add.
TEST_F(Pages, ContractAddUpdateAndDelete)
{
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_ADD);
    TypeContract("城西物流园", "高新大厦工地");
    // The customer from the picker.
    OnNextModal([](CUIWnd& wnd) {
        auto* list = wnd.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_GONGCHENG_KEHU_TABLE);
        ASSERT_NE(list, nullptr);
        // Rows are searched by customer number, not by a fixed position, so the pick does not
        // depend on the list's order.
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemText(i, 0) == "KH1002")
                list->SetSelectionMark(i);
        wnd.SendCommand(IDC_BTN_GONGCHENG_KH_SELECT);
    });
    m_contracts->SendCommand(IDC_BTN_GC_IKHXX_MCXZ);
    // The list shows KH1002 but the window keeps the bare 1002, and this bare form is what the
    // request must carry as kh_num.
    EXPECT_EQ(m_contracts->m_strCustomerNumber, "1002");
    EXPECT_EQ(m_contracts->GetDlgItemText(IDC_EDT_GC_KHXX_KHMC), "华阳建设");
    EXPECT_EQ(m_contracts->GetDlgItemText(IDC_EDT_GC_KHXX_LXR), "周敏");
    // Typed before the pick: kept.
    EXPECT_EQ(m_contracts->GetDlgItemText(IDC_EDT_GC_JBXX_GXHTMC), "城西物流园");
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_SAVE);
    ASSERT_EQ(Requests("hetongguanli", "1").size(), 1u);
    // The JSON is copied into a local value because Requests returns a temporary vector that is
    // gone at the end of the statement.
    const Json::Value sent = Requests("hetongguanli", "1")[0].json;
    // The contract request sends dotype as a number, while the task request further down sends it
    // as the string "1". The two must not be unified by mistake.
    EXPECT_TRUE(sent["header"]["dotype"].isInt());
    // The form holds the site's name, yet the request carries its id: the save has looked up
    // 高新大厦工地 and found 12.
    EXPECT_EQ(sent["body"]["information"]["gd_id"].asString(), "12");
    EXPECT_EQ(sent["body"]["kehu"]["kh_num"].asString(), "1002");
    // The new number is the reply's msg.
    const ContractRecord* added = FindContract("2026010");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->ht_name, "城西物流园");
    EXPECT_EQ(added->kh_num, "1002");
    HTREEITEM item = ContractItem("华阳建设", "城西物流园");
    ASSERT_NE(item, nullptr);
    // The item's text is the contract's name and its key the bare number. Windows must go by the
    // key, since names can repeat.
    EXPECT_EQ(recordtrees::ItemKey(item), "2026010");
    // An enabled add button shows that the save has ended the edit mode.
    EXPECT_TRUE(m_contracts->GetDlgItem(IDC_BTN_GONGCHENG_SUB_ADD)->isEnabled());
    // Shown with the number the server gave it, selected in its open branch.
    EXPECT_EQ(m_contracts->GetDlgItemText(IDC_EDT_GC_HTXX_GCHTH), "HT2026010");
    EXPECT_EQ(ContractTree().GetSelectedItem(), item);
    EXPECT_TRUE(ContractTree().GetParentItem(item)->isExpanded());

    // The update sends the number of the contract it loaded, whatever the
    // number text says, and the item shows the new name.
    ContractTree().SelectItem(item);
    // Starting an edit asks the server first, with dotype "4"; the form is changed after that
    // request is counted.
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_UPDATE);
    ASSERT_EQ(Requests("hetongguanli", "4").size(), 1u);
    EXPECT_EQ(m_contracts->GetDlgItemText(IDC_EDT_GC_HTXX_GCHTH), "HT2026010");
    // The number text is replaced by that of another real contract. If the save trusted the text,
    // 2026001 would be renamed, which the check on its name below would catch.
    m_contracts->SetDlgItemText(IDC_EDT_GC_HTXX_GCHTH, "HT2026001");
    m_contracts->SetDlgItemText(IDC_EDT_GC_JBXX_GXHTMC, "城西物流园二期");
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_SAVE);
    ASSERT_EQ(Requests("hetongguanli", "2").size(), 1u);
    const Json::Value update = Requests("hetongguanli", "2")[0].json;
    EXPECT_EQ(update["header"]["dotype"].asInt(), 2);
    EXPECT_EQ(update["body"]["hetonghao"]["bianhao"].asString(), "2026010");
    EXPECT_EQ(FindContract("2026010")->ht_name, "城西物流园二期");
    EXPECT_EQ(FindContract("2026001")->ht_name, "滨江花园二期");
    // The handle found after the add is still used here, so the update has to change the item's
    // text in place.
    EXPECT_EQ(ContractTree().GetItemText(item), "城西物流园二期");
    EXPECT_EQ(m_sim->GetFixture().FindContract("2026010")->ht_name, "城西物流园二期");

    // A contract with tasks is not deleted, and nothing is asked.
    ContractTree().SelectItem(ContractItem("城建一公司", "滨江花园二期"));
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_DELE);
    EXPECT_EQ(Boxes().back(), "该合同下有任务单，不能删除！");
    EXPECT_TRUE(Requests("hetongguanli", "3").empty());

    // A delete that cannot be posted says so and keeps everything.
    ContractTree().SelectItem(item);
    // The scripted reply serves one request. The delete repeated below reaches the server's normal
    // handling and goes through.
    m_sim->ScriptHttp("hetongguanli", "3", sim::HttpReply::Status(500));
    m_responder->QueueBoxAnswer(IDOK);
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_DELE);
    EXPECT_EQ(Boxes().back(), "连接服务器失败");
    EXPECT_NE(FindContract("2026010"), nullptr);

    // The item is not selected again, so this second try also relies on the failed delete having
    // left the selection alone.
    m_responder->QueueBoxAnswer(IDOK);
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_DELE);
    // The contract must be gone from all three places: the client's records, the tree and the
    // server's data.
    EXPECT_EQ(FindContract("2026010"), nullptr);
    EXPECT_EQ(ContractItem("华阳建设", "城西物流园二期"), nullptr);
    EXPECT_EQ(m_sim->GetFixture().FindContract("2026010"), nullptr);
}

// A refill builds the tree items anew, so handles from before it are out of use and each item is
// looked up again. What has to survive is the selection and which branches are open.
TEST_F(Pages, RefillsKeepTheTreesAsTheClerkLeftThem)
{
    // The second of two same-named contracts, its branch open.
    HTREEITEM twin = ContractItem("城建一公司", "滨江花园二期", 1);
    ASSERT_NE(twin, nullptr);
    ContractTree().Expand(ContractTree().GetParentItem(twin));
    ContractTree().SelectItem(twin);
    m_pMain->RefillContractTree();
    HTREEITEM selected = ContractTree().GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    // The selection must come back by number. Restored by name, it would land on the first 滨江花园二期,
    // whose key is 2026001.
    EXPECT_EQ(recordtrees::ItemKey(selected), "2026009");
    EXPECT_TRUE(ContractTree().GetParentItem(selected)->isExpanded());
    // Branches closed before stay closed.
    EXPECT_FALSE(recordtrees::FindTopItem(ContractTree(), "华阳建设")->isExpanded());

    HTREEITEM task = recordtrees::FindTaskItem(TaskTree(), "20261216003");
    ASSERT_NE(task, nullptr);
    // A task item lies three levels deep, under customer and contract. Both ancestors are opened,
    // the outer one first.
    TaskTree().Expand(TaskTree().GetParentItem(TaskTree().GetParentItem(task)));
    TaskTree().Expand(TaskTree().GetParentItem(task));
    TaskTree().SelectItem(task);
    m_pMain->RefillTaskTree();
    task = recordtrees::FindTaskItem(TaskTree(), "20261216003");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(TaskTree().GetSelectedItem(), task);
    EXPECT_TRUE(TaskTree().GetParentItem(task)->isExpanded());
    // The toolbar's commands still find the task.
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_UPDATE);
    // The request with dotype "4" is proof that the refilled item still carries the task's number,
    // because the edit starts from the selected item.
    EXPECT_EQ(Requests("renwudanguanli", "4").size(), 1u);
}

// Both refusals happen in the client: no add request may leave, and the form must stay open for
// correction.
TEST_F(Pages, ContractSaveRefusesBadDatesAndUnknownSites)
{
    // The first attempt names a site that is not among the known ones, with the dates as the form
    // set them. The site is then put right, so the second refusal can come from the dates alone.
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_ADD);
    TypeContract("城西物流园", "城西工地");
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_SAVE);
    EXPECT_EQ(Boxes().back(), "未找到指定的区域名称，建议重新登录！");
    TypeContract("城西物流园", "高新大厦工地");
    // Moves one date to the 20th, four days past the fixed clock's day, and leaves the other as
    // the add command set it. That is enough to make the range unfit.
    m_contracts->GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_GC_JBXX_GCSTIME)
        ->SetDateTime(QDateTime(QDate(2026, 12, 20), QTime(0, 0)));
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_SAVE);
    EXPECT_EQ(Boxes().back(), "日期范围不当，请确认！");
    EXPECT_TRUE(Requests("hetongguanli", "1").empty());
    // Still in edit mode: the dispatcher corrects and saves again.
    EXPECT_TRUE(m_contracts->GetDlgItem(IDC_BTN_GONGCHENG_SUB_SAVE)->isEnabled());
}

TEST_F(Pages, AddForgetsThePreviousCustomerAndFilesUnderOther)
{
    // Plants a leftover customer number. If the add command did not clear it, a contract saved
    // without a picked customer would be booked to 1001.
    m_contracts->m_strCustomerNumber = "1001"; // chosen for an earlier contract
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_ADD);
    EXPECT_EQ(m_contracts->m_strCustomerNumber, "");
    TypeContract("无主工程", "南站立交工地");
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_SAVE);
    ASSERT_EQ(Requests("hetongguanli", "1").size(), 1u);
    // A contract without a customer is allowed: the empty number is sent as it is, and the tree
    // files the contract under 其他.
    EXPECT_EQ(Requests("hetongguanli", "1")[0].json["body"]["kehu"]["kh_num"].asString(), "");
    EXPECT_NE(ContractItem("其他", "无主工程"), nullptr);
}

TEST_F(Pages, SameNamedContractsAreToldApartByTheirNumbers)
{
    // Index 1 means the second item of this name. Its key is checked before the delete, so the
    // test cannot pass by removing the wrong contract.
    HTREEITEM second = ContractItem("城建一公司", "滨江花园二期", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(recordtrees::ItemKey(second), "2026009");
    ContractTree().SelectItem(second);
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_DELE); // no task on the second one
    ASSERT_EQ(Requests("hetongguanli", "3").size(), 1u);
    EXPECT_EQ(Requests("hetongguanli", "3")[0].json["body"]["number"].asString(), "2026009");
    EXPECT_EQ(FindContract("2026009"), nullptr);
    EXPECT_NE(FindContract("2026001"), nullptr);
    // One item of this name is still found and a second one is not, so exactly one of the pair has
    // left the tree.
    EXPECT_NE(ContractItem("城建一公司", "滨江花园二期"), nullptr);
    EXPECT_EQ(ContractItem("城建一公司", "滨江花园二期", 1), nullptr);
    // No neighbour is selected in its place for the next delete.
    EXPECT_EQ(ContractTree().GetSelectedItem(), nullptr);
}

TEST_F(Pages, ContractQueryListsMatchesUnderTheirCustomers)
{
    // In the shape strings, brackets hold an item's children and commas part siblings. The heading
    // 查询结果 is a top item of its own, next to the customers. An empty filter lets everything
    // through, a filter matches part of a name, and both must match: 华阳 with 立交 leaves the bare
    // heading.
    struct Case {
        const char* customer;
        const char* name;
        const char* shape;
    } cases[] = {
        { "", "", "查询结果,城建一公司[滨江花园二期,滨江花园二期],华阳建设[高新大厦主体],锦程置业[南站立交桥]" },
        { "华阳", "", "查询结果,华阳建设[高新大厦主体]" },
        { "", "立交", "查询结果,锦程置业[南站立交桥]" },
        { "华阳", "立交", "查询结果" },
    };
    for (const Case& c : cases) {
        // Capturing the case by reference is sound because the dialog runs inside the SendCommand
        // below, in the same turn of the loop.
        OnNextModal([&c](CUIWnd& wnd) {
            wnd.SetDlgItemText(IDC_CMB_GONGCHENG_CX_KHMC, c.customer);
            wnd.SetDlgItemText(IDC_CMB_GONGCHENG_CX_HTZT, c.name);
            wnd.SendCommand(IDC_BTN_GONGCHENG_CX_SUBMIT);
        });
        m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_CHAXUN);
        EXPECT_EQ(Shape(ContractTree(), ContractTree().GetRootItem()), c.shape) << c.customer << "/" << c.name;
    }
    // The close box leaves the tree as it was.
    OnNextModal([](CUIWnd& wnd) { wnd.SendCommand(IDC_BTN_GONGCHENG_CHAXUN_CLOSE); });
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_CHAXUN);
    // The last case left the heading alone. A close that ran the query with empty filters would
    // list every customer here, so this tells the two apart.
    EXPECT_EQ(Shape(ContractTree(), ContractTree().GetRootItem()), "查询结果");
}

TEST_F(Pages, SiteTypeAheadOffersMatchingSitesAndAllAgainWhenCleared)
{
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_ADD);
    auto* combo = m_contracts->GetDlgItemAs<CComboBox>(IDC_CMB_GX_JBXX_GDMC);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 3);
    // The text is set by program and the edit handler is then called directly, which together
    // stand for the user's typing.
    combo->SetWindowText("高");
    m_contracts->OnSiteEditUpdate();
    EXPECT_EQ(combo->Suggestions(), std::vector<std::string> { "高新大厦工地" });
    EXPECT_EQ(combo->GetCount(), 1);
    // Narrowing the list must not touch the edit: the user goes on typing after 高, so the one
    // match may not be filled in.
    EXPECT_EQ(combo->GetWindowText(), "高");
    combo->SetWindowText("");
    m_contracts->OnSiteEditUpdate();
    EXPECT_FALSE(combo->SuggestionsVisible());
    EXPECT_EQ(combo->GetCount(), 3);
}

TEST_F(Pages, PickersListNewestFirstSearchAndCloseWithoutOk)
{
    // This dialog is built by the test, not by the task sheet, so its records must be given to it
    // before DoModal.
    CContractPickDlg pick;
    pick.SetRecords(&plantRecords);
    OnNextModal([](CUIWnd& wnd) {
        auto* list = wnd.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCHT_TABLE);
        // Four rows are the three contracts of the small plant and the added namesake. The highest
        // number comes first: 2026009 in row 0, 2026001 in row 3.
        ASSERT_EQ(list->GetItemCount(), 4);
        EXPECT_EQ(list->GetItemText(0, 0), "HT2026009");
        EXPECT_EQ(list->GetItemText(3, 0), "HT2026001");
        EXPECT_EQ(list->GetItemText(3, 2), "滨江花园工地");
        EXPECT_EQ(list->GetItemText(3, 5), "城建一公司");
        wnd.SetDlgItemText(IDC_EDT_RWD_GCHT_XUANZE, "没有这个");
        wnd.SendCommand(IDC_BTN_RWD_GCHT_CHAXUN);
        EXPECT_EQ(list->GetItemCount(), 0);
        wnd.SetDlgItemText(IDC_EDT_RWD_GCHT_XUANZE, "高新");
        wnd.SendCommand(IDC_BTN_RWD_GCHT_CHAXUN);
        EXPECT_EQ(list->GetItemCount(), 1);
        // The refresh button must bring back all four rows after the search has cut the list to
        // one.
        wnd.SendCommand(IDC_BTN_RWD_GCHTSHUXIN);
        EXPECT_EQ(list->GetItemCount(), 4);
        wnd.SendCommand(IDC_BTN_RWD_CHAXUN_CLOSE);
    });
    // The picker's own close button has to end the dialog as a cancel, so that callers do not take
    // over a choice.
    EXPECT_EQ(pick.DoModal(), IDCANCEL);

    CGradePickDlg grades;
    OnNextModal([](CUIWnd& wnd) {
        auto* list = wnd.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCYL_TABLE);
        ASSERT_EQ(list->GetItemCount(), 21);
        for (int i = 0; i < 21; ++i)
            EXPECT_EQ(list->GetItemText(i, 1), "0.00");
        EXPECT_EQ(list->GetItemText(20, 0), "C65");
        wnd.SendCommand(IDC_BTN_RWD_CHAXUN_CLOSE);
    });
    EXPECT_EQ(grades.DoModal(), IDCANCEL);

    // Confirmed with no row marked: empty results, still OK.
    CGradePickDlg none;
    OnNextModal([](CUIWnd& wnd) { wnd.SendCommand(IDC_BTN_RWD_GCYL_SELECT); });
    // An OK without a marked row is possible, so a caller cannot take IDOK as proof that a grade
    // was chosen.
    EXPECT_EQ(none.DoModal(), IDOK);
    EXPECT_EQ(none.m_strGrade, "");
}

// Checks one add from end to end: the request, the client's record, its card, the tree, the form,
// the board and the server's data.
TEST_F(Pages, TaskAddSendsTheWholeTaskAndShowsItsCard)
{
    // Taken before the add so that the later check is a difference of one, whatever the plant
    // starts with.
    const int nCount = m_pMain->State().nTaskCount;
    TypeNewTask();
    // A route length of 1.0 or more is kept by the contract pick.
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_EDT_RWD_YLXX_YJ), "6.5");
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_EDT_RWD_YLXX_BH), "C30");
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_SAVE);
    ASSERT_EQ(Requests("renwudanguanli", "1").size(), 1u) << testing::PrintToString(Boxes());

    // The request as the server receives it.
    Json::Value golden;
    // The whole request is compared, so an extra or dropped field fails as well as a wrong one.
    // The hour is padded with a blank, not a zero: 8 gives "2026-12-16  8:00:00" with two spaces,
    // 17 gives one. The plant area goes out as its id "1", not its name.
    ASSERT_TRUE(ParseJson(R"({
        "header": {"type": "quorlen", "obj": "renwudanguanli", "dotype": "1"},
        "body": {
            "hetong": {"ht_num": "2026002", "ht_name": "高新大厦主体", "gd_name": "高新大厦工地",
                       "type": "交易合同", "zhuangtai": "执行", "kh_name": "华阳建设", "linkman": "周敏",
                       "Tel": "028-80000000", "mobile": "13900001002"},
            "information": {"bianhao": "", "creater": "demo", "PID": "1", "userType": "1", "pb_num": "",
                            "nb_num": "", "proportion": "", "q_time": "2026-12-16  8:00:00",
                            "z_time": "2026-12-16 17:00:00", "sg_site": "地下室底板", "changqu": "1",
                            "jz_type": "泵送", "car_type": "", "car_attribute": "", "plate": "",
                            "caozuoyuan": "", "remark": ""},
            "yongliao": {"biaohao": "C30", "total": "600", "guliang": "60", "distance": "6.5", "slump": "",
                         "kangshen": "", "other": "", "Complete": "0"},
            "creater": "demo", "PID": "1", "userType": "1"
        },
        "key": "KEY"
    })",
        golden));
    // The session key differs per login, so it is filled in at run time before the comparison.
    golden["key"] = m_sim->SessionKey();
    Json::Value sent = Requests("renwudanguanli", "1")[0].json;
    // The contact's phone is the fixture's; compared apart.
    EXPECT_FALSE(sent["body"]["hetong"]["Tel"].asString().empty());
    golden["body"]["hetong"]["Tel"] = sent["body"]["hetong"]["Tel"];
    EXPECT_EQ(sent, golden) << sent.toStyledString();

    // The number is the day of the fixed clock followed by a running number: the plant's tasks end
    // at 003, so this one is 004.
    const std::string number = "20261216004";
    TaskRecord* task = FindTask(g_pTaskHead, number);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->ht_num, "2026002");
    // The record keeps the contract's number but no name. The tree below still shows 高新大厦主体, so
    // the name has to come from the contract.
    EXPECT_EQ(task->ht_name, "");
    EXPECT_EQ(task->changqu, "1");
    EXPECT_EQ(task->Complete, "0");
    EXPECT_EQ(task->q_time, "2026-12-16  8:00:00");
    // The start is held as a time beside the text, and reading it must cope with the two blanks
    // before a one-digit hour.
    EXPECT_EQ(task->startTime, QDateTime(QDate(2026, 12, 16), QTime(8, 0)));
    ASSERT_NE(task->card.get(), nullptr);
    EXPECT_EQ(task->card->m_strTaskNo, number);
    EXPECT_EQ(m_pMain->State().nTaskCount, nCount + 1);
    // Under the customer's and contract's items already there.
    EXPECT_EQ(Shape(TaskTree(), recordtrees::FindTopItem(TaskTree(), "华阳建设")),
        "华阳建设[高新大厦主体[RWD20261216002,RWD20261216004]],锦程置业[南站立交桥[RWD20261216003]]");
    // The new task is shown with its number, its item selected and in view.
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_EDT_RWD_JBXX_RWDD), "RWD" + number);
    HTREEITEM item = recordtrees::FindTaskItem(TaskTree(), number);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(TaskTree().GetSelectedItem(), item);
    EXPECT_TRUE(TaskTree().GetParentItem(item)->isExpanded());
    EXPECT_TRUE(TaskTree().GetParentItem(TaskTree().GetParentItem(item))->isExpanded());
    EXPECT_TRUE(m_sheet->GetDlgItem(IDC_BTN_WORKORDER_SUB_ADD)->isEnabled());
    // The card stands on the board.
    m_pMain->OpenDispatchPage();
    // The card may take a moment to appear, so the test lets the event loop run for up to three
    // seconds. The card pointer is checked at each poll before it is used.
    EXPECT_TRUE(m_sim->WaitUntil([&] { return task->card && task->card->isVisible(); }, 3000ms));
    // The server keeps it for the next load.
    EXPECT_NE(m_sim->GetFixture().FindTask(number), nullptr);
}

// An edit changes the planned figures but must leave what belongs to the running task: its number,
// its actual start, the delivered amount and the very same card window.
TEST_F(Pages, TaskUpdateKeepsNumberStartAndCardAndRefreshesIt)
{
    TaskRecord* task = FindTask(g_pTaskHead, "20261216002");
    ASSERT_NE(task, nullptr);
    CTaskCardWnd* card = task->card.get();
    const QDateTime start = task->startTime;
    // Sets a delivered amount in the client's record after loading. The save has to send this 36
    // back; a form that started from zero would wipe out the deliveries.
    task->Complete = "36";
    TaskTree().SelectItem(recordtrees::FindTaskItem(TaskTree(), "20261216002"));
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_UPDATE);
    // In edit mode the number stands bare, whereas after an add or a double click it is shown with
    // the prefix RWD.
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_EDT_RWD_JBXX_RWDD), "20261216002");
    m_sheet->SetDlgItemText(IDC_EDT_RWD_YLXX_RWYJFL, "240");
    m_sheet->SetDlgItemText(IDC_EDT_RWD_JBXX_JHQYSJ_H, "9");
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_SAVE);
    ASSERT_EQ(Requests("renwudanguanli", "2").size(), 1u) << testing::PrintToString(Boxes());
    const Json::Value sent = Requests("renwudanguanli", "2")[0].json;
    EXPECT_EQ(sent["body"]["information"]["bianhao"].asString(), "20261216002");
    EXPECT_EQ(sent["body"]["yongliao"]["Complete"].asString(), "36");
    // The record is looked up again because the pointer from before the save may no longer be the
    // one in the list.
    task = FindTask(g_pTaskHead, "20261216002");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->bianhao, "20261216002");
    EXPECT_EQ(task->guliang, "240");
    EXPECT_EQ(task->q_time, "2026-12-16  9:00:00");
    // The planned hour has moved to 9, yet the start time kept from before the edit stays the
    // same.
    EXPECT_EQ(task->startTime, start);
    // Comparing the pointers shows that the window itself was kept; a new card with equal contents
    // would fail.
    EXPECT_EQ(task->card.get(), card);
    EXPECT_EQ(m_sim->GetFixture().FindTask("20261216002")->guliang, "240");
}

TEST_F(Pages, PlantOfATaskInEditOutlivesMarkerNoticesWhileItIsThere)
{
    // Task 20261216003 is made at 二号厂区, the second plant area of the list.
    auto* plants = m_sheet->GetDlgItemAs<CComboBox>(IDC_CMB_RWD_JBXX_CQ);
    ASSERT_NE(plants, nullptr);
    // Selects the task and opens it for editing, then makes sure the starting plant area is the
    // expected one. It is used twice because the first save ends the edit.
    const auto edit = [&] {
        TaskTree().SelectItem(recordtrees::FindTaskItem(TaskTree(), "20261216003"));
        m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_UPDATE);
        ASSERT_EQ(m_sheet->GetDlgItemText(IDC_CMB_RWD_JBXX_CQ), "二号厂区");
    };
    // Pushes a notice and waits until the client's own marker list agrees with it. The notice
    // carries the marker's id and the kind of change but not its name, so a new marker must be on
    // the server before "add" is pushed.
    const auto pushMarker = [&](const std::string& id, const std::string& mode, bool bThereAfter) {
        Json::Value body;
        body["items"].append(sim::MarkerChangeItem("demo", "now", id, mode));
        ASSERT_TRUE(m_sim->Push("1017", body));
        ASSERT_TRUE(m_sim->WaitUntil([&] { return (FindMarker(id, true) != nullptr) == bThereAfter; }, 5000ms));
    };

    // Another plant area is marked meanwhile: the chosen one is saved.
    edit();
    // The new area is put at the front on purpose. If the combo follows that order, position 1
    // turns from 二号厂区 into 一号厂区, and a selection remembered by position would save the wrong
    // plant.
    m_sim->EditFixture([](sim::Fixture& f) {
        sim::Marker m = f.markers[0];
        m.id = 9;
        m.name = "三号厂区";
        f.markers.insert(f.markers.begin(), m);
    });
    pushMarker("9", "add", true);
    EXPECT_EQ(plants->GetCount(), 3);
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_CMB_RWD_JBXX_CQ), "二号厂区");
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_SAVE);
    ASSERT_EQ(Requests("renwudanguanli", "2").size(), 1u) << testing::PrintToString(Boxes());
    // The request carries the id of 二号厂区, so the refilled combo still points to the area chosen
    // before the notice.
    EXPECT_EQ(Requests("renwudanguanli", "2")[0].json["body"]["information"]["changqu"].asString(), "2");
    EXPECT_EQ(FindTask(g_pTaskHead, "20261216003")->changqu, "2");

    // The chosen plant area itself is taken away: no plant, and the save
    // says so instead of sending another plant.
    edit();
    pushMarker("2", "del", false);
    EXPECT_EQ(plants->GetCount(), 2);
    // Three areas less one leaves two, and none of them may be chosen in place of the one taken
    // away.
    EXPECT_EQ(plants->GetCurSel(), -1);
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_SAVE);
    // The count is still the one from the first save, so the refused save has sent nothing.
    EXPECT_EQ(Requests("renwudanguanli", "2").size(), 1u);
    // The whole list is compared, not just its last entry: the earlier save and both notices must
    // have raised no box.
    EXPECT_EQ(Boxes(), std::vector<std::string> { "“厂区”不能为空！" });
}

TEST_F(Pages, HourSpinsStepFromTheHourTheirEditHolds)
{
    // The task has to be in edit mode, since the spin must be enabled to take the clicks.
    TaskTree().SelectItem(recordtrees::FindTaskItem(TaskTree(), "20261216003"));
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_UPDATE);
    ASSERT_EQ(m_sheet->GetDlgItemText(IDC_EDT_RWD_JBXX_JHQYSJ_H), "08");
    auto* spin = m_sheet->GetDlgItemAs<CScrollBar>(IDC_SPN_RWD_JBXX_JHQYSJ);
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(spin->isEnabled());
    // The arrows as the user clicks them: up at the top, down at the bottom.
    const auto click = [&](CScrollBar* pSpin, bool bUp) {
        // The points lie 2 pixels below the top edge and 3 above the bottom one, at half the
        // width, so that they hit the arrows and not the space between them.
        QTest::mouseClick(pSpin, Qt::LeftButton, {}, QPoint(pSpin->width() / 2, bUp ? 2 : pSpin->height() - 3));
    };
    click(spin, true);
    // The first click checks the hour that loading the task put there: 08 becomes 09, written with
    // two digits.
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_EDT_RWD_JBXX_JHQYSJ_H), "09");

    struct Case {
        int spinId;
        int editId;
        const char* before;
        bool bUp;
        const char* after;
    };
    // Each case writes the hour straight into the edit, so a spin stepping from a position of its
    // own would give a wrong result. The result has two digits even when the typed hour had one: 7
    // goes up to 08. At 23 and 00 the hour stays and does not wrap round.
    const Case cases[] = {
        { IDC_SPN_RWD_JBXX_JHQYSJ, IDC_EDT_RWD_JBXX_JHQYSJ_H, "14", true, "15" },
        { IDC_SPN_RWD_JBXX_JHQYSJ, IDC_EDT_RWD_JBXX_JHQYSJ_H, "14", false, "13" },
        { IDC_SPN_RWD_JBXX_JHJSSJ, IDC_EDT_RWD_JBXX_JHJSSJ_H, "14", true, "15" },
        { IDC_SPN_RWD_JBXX_JHJSSJ, IDC_EDT_RWD_JBXX_JHJSSJ_H, "14", false, "13" },
        { IDC_SPN_RWD_JBXX_JHJSSJ, IDC_EDT_RWD_JBXX_JHJSSJ_H, "7", true, "08" },
        // The day's ends hold.
        { IDC_SPN_RWD_JBXX_JHJSSJ, IDC_EDT_RWD_JBXX_JHJSSJ_H, "23", true, "23" },
        { IDC_SPN_RWD_JBXX_JHJSSJ, IDC_EDT_RWD_JBXX_JHJSSJ_H, "00", false, "00" },
    };
    for (const Case& c : cases) {
        m_sheet->SetDlgItemText(c.editId, c.before);
        click(m_sheet->GetDlgItemAs<CScrollBar>(c.spinId), c.bUp);
        EXPECT_EQ(m_sheet->GetDlgItemText(c.editId), c.after) << c.before << (c.bUp ? " up" : " down");
    }
}

// The mouse wheel over an hour spin steps one hour per notch from the hour
// the edit holds, up for a turn away from the user.
TEST_F(Pages, HourSpinsStepFromTheEditsHourUnderTheWheel)
{
    TaskTree().SelectItem(recordtrees::FindTaskItem(TaskTree(), "20261216003"));
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_UPDATE);
    // Delivers a wheel turn at the middle of the spin. Qt counts 120 units for one notch of a
    // usual wheel, positive when turned away from the user.
    const auto wheel = [&](int spinId, int delta) {
        auto* pSpin = m_sheet->GetDlgItemAs<CScrollBar>(spinId);
        ASSERT_NE(pSpin, nullptr);
        const QPointF at(pSpin->width() / 2.0, pSpin->height() / 2.0);
        QWheelEvent event(at, pSpin->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        // sendEvent handles the event before it returns and does not take ownership, which suits
        // an event on the stack. The edit can therefore be read right after the call.
        QApplication::sendEvent(pSpin, &event);
    };
    struct Case {
        int spinId;
        int editId;
        const char* before;
        int delta;
        const char* after;
    };
    // One event may carry several notches: 240 is two of them, so 10 becomes 12. The limits hold
    // for the wheel as for the arrows.
    const Case cases[] = {
        { IDC_SPN_RWD_JBXX_JHQYSJ, IDC_EDT_RWD_JBXX_JHQYSJ_H, "14", 120, "15" },
        { IDC_SPN_RWD_JBXX_JHQYSJ, IDC_EDT_RWD_JBXX_JHQYSJ_H, "14", -120, "13" },
        { IDC_SPN_RWD_JBXX_JHJSSJ, IDC_EDT_RWD_JBXX_JHJSSJ_H, "14", -120, "13" },
        { IDC_SPN_RWD_JBXX_JHJSSJ, IDC_EDT_RWD_JBXX_JHJSSJ_H, "7", 120, "08" },
        { IDC_SPN_RWD_JBXX_JHJSSJ, IDC_EDT_RWD_JBXX_JHJSSJ_H, "10", 240, "12" },
        { IDC_SPN_RWD_JBXX_JHJSSJ, IDC_EDT_RWD_JBXX_JHJSSJ_H, "23", 120, "23" },
        { IDC_SPN_RWD_JBXX_JHJSSJ, IDC_EDT_RWD_JBXX_JHJSSJ_H, "00", -120, "00" },
    };
    for (const Case& c : cases) {
        m_sheet->SetDlgItemText(c.editId, c.before);
        wheel(c.spinId, c.delta);
        EXPECT_EQ(m_sheet->GetDlgItemText(c.editId), c.after) << c.before << " by " << c.delta;
    }
    // Half a notch waits for the other half.
    m_sheet->SetDlgItemText(IDC_EDT_RWD_JBXX_JHQYSJ_H, "05");
    // The spin has to remember the part of a notch it has not used: 60 leaves 05 alone, and the
    // next 60 completes 120 and gives 06.
    wheel(IDC_SPN_RWD_JBXX_JHQYSJ, 60);
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_EDT_RWD_JBXX_JHQYSJ_H), "05");
    wheel(IDC_SPN_RWD_JBXX_JHQYSJ, 60);
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_EDT_RWD_JBXX_JHQYSJ_H), "06");
}

// The same task is tried four times, each time getting one stage further: refused by the server,
// cancelled by the user, failed in the request, and done. Until the last one the selection and the
// task must stay as they were.
TEST_F(Pages, TaskDeleteRefusedFailedCancelledAndDone)
{
    const std::string number = "20261216002";
    auto select = [&] { TaskTree().SelectItem(recordtrees::FindTaskItem(TaskTree(), number)); };
    const int nCount = m_pMain->State().nTaskCount;

    select();
    // Before it puts the question, a task delete asks the server with dotype "4". A refusal there
    // ends it, with neither a question nor a delete request.
    m_sim->ScriptHttp("renwudanguanli", "4", sim::HttpReply::Refusal("无权限"));
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_DELE);
    EXPECT_EQ(Boxes().back(), "你的权限级别不能删除该任务单");
    EXPECT_TRUE(Requests("renwudanguanli", "3").empty());

    m_responder->QueueBoxAnswer(IDCANCEL);
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_DELE);
    EXPECT_EQ(Boxes().back(), "您确定要删除该任务单吗？");
    EXPECT_TRUE(Requests("renwudanguanli", "3").empty());

    // The count is taken first because a failed delete adds no box of its own, unlike the contract
    // page, which reports it. Only the question may be added.
    const std::size_t nBoxes = Boxes().size();
    m_sim->ScriptHttp("renwudanguanli", "3", sim::HttpReply::Status(500));
    m_responder->QueueBoxAnswer(IDOK);
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_DELE);
    EXPECT_EQ(Requests("renwudanguanli", "3").size(), 1u);
    EXPECT_EQ(Boxes().size(), nBoxes + 1); // the question only
    // The server did not confirm, so the client must keep its record too.
    EXPECT_NE(FindTask(g_pTaskHead, number), nullptr);

    m_responder->QueueBoxAnswer(IDOK);
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_DELE);
    EXPECT_EQ(FindTask(g_pTaskHead, number), nullptr);
    // The task counter follows the record list and has to go down by the one task removed, not by
    // the tries.
    EXPECT_EQ(m_pMain->State().nTaskCount, nCount - 1);
    EXPECT_EQ(recordtrees::FindTaskItem(TaskTree(), number), nullptr);
    EXPECT_EQ(m_sim->GetFixture().FindTask(number), nullptr);
    // No neighbour is selected in its place: a second "删除" aims at nothing.
    EXPECT_EQ(TaskTree().GetSelectedItem(), nullptr);
    // Taken after the successful delete, so an equal count later shows that the delete without a
    // selection has sent nothing.
    const std::size_t nDeletes = Requests("renwudanguanli", "3").size();
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_DELE);
    EXPECT_EQ(Boxes().back(), "请先选中正确的目标再操作！");
    EXPECT_EQ(Requests("renwudanguanli", "3").size(), nDeletes);

    // A customer item selected: nothing to delete.
    TaskTree().SelectItem(TaskTree().GetRootItem());
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_DELE);
    EXPECT_EQ(Boxes().back(), "请先选中正确的目标再操作！");
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_UPDATE);
    EXPECT_EQ(Boxes().back(), "请先选中，然后修改");
}

TEST_F(Pages, TaskQueryTrees)
{
    // The list stands in the board's order after the load. A task whose
    // contract is not known goes last.
    PlantBuilder().Task("20261216077").Contract("HT9999");
    // A task without a known contract still has a branch, with empty texts for customer and
    // contract, hence "[[RWD20261216077]]". The number filter matches any part of the number: 3
    // and 7 occur in one task each, while a digit of the date, such as 2, would match them all.
    struct Case {
        const char* customer;
        const char* contract;
        const char* number;
        const char* shape;
    } cases[] = {
        { "", "", "",
            "查询结果,锦程置业[南站立交桥[RWD20261216003]],华阳建设[高新大厦主体[RWD20261216002]],"
            "城建一公司[滨江花园二期[RWD20261216001]],[[RWD20261216077]]" },
        { "", "", "3", "查询结果,锦程置业[南站立交桥[RWD20261216003]]" },
        { "", "", "7", "查询结果,[[RWD20261216077]]" },
        { "城建", "", "", "查询结果,城建一公司[滨江花园二期[RWD20261216001]]" },
        { "", "大厦", "", "查询结果,华阳建设[高新大厦主体[RWD20261216002]]" },
        { "华阳", "立交", "", "查询结果" },
    };
    // Every turn sets all three fields, so no filter text can carry over from the case before.
    for (const Case& c : cases) {
        OnNextModal([&c](CUIWnd& wnd) {
            wnd.SetDlgItemText(IDC_CMB_RWD_CX_KHMC, c.customer);
            wnd.SetDlgItemText(IDC_CMB_RWD_CX_GCMC, c.contract);
            wnd.SetDlgItemText(IDC_EDT_RWD_CX_RWDH, c.number);
            wnd.SendCommand(IDC_BTN_RWD_CX_SUBMIT);
        });
        m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_CHAXUN);
        EXPECT_EQ(Shape(TaskTree(), TaskTree().GetRootItem()), c.shape) << c.customer << c.contract << c.number;
    }
    // Two tasks of one contract under one item.
    PlantBuilder().Task("20261216088").Contract("2026002");
    // The added task shares contract 2026002 with task 002, so the second one must join the
    // existing contract item and not open another of the same name.
    OnNextModal([](CUIWnd& wnd) {
        wnd.SetDlgItemText(IDC_CMB_RWD_CX_KHMC, "华阳");
        wnd.SendCommand(IDC_BTN_RWD_CX_SUBMIT);
    });
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_CHAXUN);
    EXPECT_EQ(
        Shape(TaskTree(), TaskTree().GetRootItem()), "查询结果,华阳建设[高新大厦主体[RWD20261216002,RWD20261216088]]");
    // The close box keeps the tree.
    OnNextModal([](CUIWnd& wnd) { wnd.SendCommand(IDC_BTN_RWD_CHAXUN_CLOSE); });
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_CHAXUN);
    // The dialog was closed with its fields unsubmitted, so the tree must still show the last
    // query's result.
    EXPECT_EQ(
        Shape(TaskTree(), TaskTree().GetRootItem()), "查询结果,华阳建设[高新大厦主体[RWD20261216002,RWD20261216088]]");
}

TEST_F(Pages, DoubleClickShowsTheTaskAndOnlyTaskItemsLoad)
{
    TaskTree().SelectItem(recordtrees::FindTaskItem(TaskTree(), "20261216003"));
    // The notice is filled in by hand and passed straight to the handler; which task is meant
    // comes from the tree's selection, not from the notice.
    NotifyInfo info;
    info.id = IDC_TREECTRL_WORKORDER_LIST;
    info.code = NM_DBLCLK;
    m_sheet->OnTreeDblClk(info);
    // Mode 3 shows a task without editing it: the fields are filled, but a save from here may not
    // send an update.
    EXPECT_EQ(m_sheet->m_nEditMode, 3);
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_EDT_RWD_JBXX_RWDD), "RWD20261216003");
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_EDT_RWD_JBXX_JHQYSJ_H), "08");
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_CMB_RWD_JBXX_CQ), "二号厂区");
    // A save in this mode sends nothing.
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_SAVE);
    EXPECT_TRUE(Requests("renwudanguanli", "2").empty());
    // A customer item: nothing changes.
    TaskTree().SelectItem(TaskTree().GetRootItem());
    m_sheet->OnTreeDblClk(info);
    // The form still holds the task shown before, so a double click on a customer neither clears
    // nor reloads it.
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_EDT_RWD_JBXX_RWDD), "RWD20261216003");
}

// Runs the two pages together: a new contract is saved, a task is made on it, and the simulated
// server must then deliver concrete to that task.
TEST_F(Pages, NewContractAndTaskGetTrucksFromTheDemo)
{
    // Every other task has all its concrete: the demo's idle trucks have
    // only the new one to go to.
    m_sim->EditFixture([](sim::Fixture& f) {
        for (sim::Task& t : f.tasks)
            t.Complete = t.guliang;
    });
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_ADD);
    TypeContract("城西物流园", "高新大厦工地");
    // The customer is set without the picker, so both halves are needed: the number for the
    // request and the name for the form.
    m_contracts->m_strCustomerNumber = "1003";
    m_contracts->SetDlgItemText(IDC_EDT_GC_KHXX_KHMC, "锦程置业");
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_SAVE);
    ASSERT_NE(FindContract("2026010"), nullptr) << testing::PrintToString(Boxes());

    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_ADD);
    // The new contract is already offered without a new login, because its save has put it into
    // the client's records.
    PickContract("HT2026010");
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_EDT_IDC_STA_RWD_GCHTXX_MC), "城西物流园");
    EXPECT_EQ(m_sheet->GetDlgItemText(IDC_EDT_RWD_GCHTXX_KHMC), "锦程置业");
    m_sheet->SetDlgItemText(IDC_EDT_GC_JBXX_HT, "基础");
    m_sheet->SetDlgItemText(IDC_CMB_RWD_JBXX_CQ, "一号厂区");
    // The selection handler is called directly after the text is set. No route length was typed,
    // so the field can only be filled from the plant area and the contract's site.
    m_sheet->OnPlantSelChange();
    // The plant and the site are some kilometres apart.
    EXPECT_FALSE(m_sheet->GetDlgItemText(IDC_EDT_RWD_YLXX_YJ).empty());
    m_sheet->SetDlgItemText(IDC_CMB_RWD_JBXX_JZFS, "泵送");
    m_sheet->SetDlgItemText(IDC_EDT_RWD_YLXX_BH, "C30");
    m_sheet->SetDlgItemText(IDC_EDT_RWD_YLXX_RWYJFL, "60");
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_SAVE);
    const std::string number = "20261216004";
    ASSERT_NE(FindTask(g_pTaskHead, number), nullptr) << testing::PrintToString(Boxes());
    m_pMain->OpenDispatchPage();

    m_sim->StartDemo(200, 3, 50ms);
    const bool sent = m_sim->WaitUntil(
        [&] {
            // The task is looked up again at each poll, so no pointer is held while the demo's
            // messages change the records. The delivered amount is a text and is turned into a
            // number for the comparison.
            const TaskRecord* t = FindTask(g_pTaskHead, number);
            return t && std::strtod(t->Complete.c_str(), nullptr) > 0;
        },
        20s);
    // The demo is stopped before the result is checked, so it ends whether or not the wait
    // succeeded.
    m_sim->StopDemo();
    EXPECT_TRUE(sent);
}

TEST_F(Pages, PlantComboWithoutPlantAreasOffersTheMarkerPage)
{
    auto* plants = m_sheet->GetDlgItemAs<CComboBox>(IDC_CMB_RWD_JBXX_CQ);
    ASSERT_NE(plants, nullptr);
    EXPECT_EQ(plants->GetCount(), 2);
    // With two areas in the list, opening the combo raises no box. This shows that the question
    // below comes from the empty list and not from every opening.
    m_sheet->SendCommand(IDC_CMB_RWD_JBXX_CQ, CBN_DROPDOWN);
    EXPECT_TRUE(Boxes().empty());
    // Empties the combo alone and leaves the client's markers, which is enough to bring up the
    // question.
    plants->ResetContent();
    m_responder->QueueBoxAnswer(IDCANCEL);
    m_sheet->SendCommand(IDC_CMB_RWD_JBXX_CQ, CBN_DROPDOWN);
    EXPECT_EQ(Boxes().back(), "当前没有已标注的厂区，是否跳转页面标注厂区？");
    // Cancelling must leave the user off page 2, the marker page, so that the change of page below
    // is known to come from the OK.
    EXPECT_NE(m_pMain->CurPage(), 2);
    m_responder->QueueBoxAnswer(IDOK);
    m_sheet->SendCommand(IDC_CMB_RWD_JBXX_CQ, CBN_DROPDOWN);
    EXPECT_EQ(m_pMain->CurPage(), 2);
}

} // namespace
