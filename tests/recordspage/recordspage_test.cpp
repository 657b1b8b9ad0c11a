// The records page against the simulated server: the toolbar's update and
// delete, the customer and driver forms and lists, and the vehicle page.

#include "common/loginsession.h"
#include "common/loopanswers.h"

#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/support/jsonutil.h"
#include "kit/combobox.h"
#include "kit/listctrl.h"
#include "kit/treectrl.h"
#include "records/carmanagewnd.h"
#include "records/customereditwnd.h"
#include "records/customersearchwnd.h"
#include "records/drivereditwnd.h"
#include "records/driversearchwnd.h"
#include "records/managetoolbarwnd.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Drives the records page of a logged-in main window through its buttons and fields, and checks
// three sides of each action: the requests sent, the boxes shown, and the state left in the lists,
// the global records and the simulated server. Open logs in with a small plant, waits for the
// pushed vehicles and clears the request log, so it comes first in each test. Tests then script
// server replies or queue box answers before the press that needs them. Some run a message box in
// its real loop and change server data while it waits.
std::vector<std::string> Column(const CListCtrl& list, int column)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out.push_back(list.GetItemText(i, column));
    return out;
}

// Looks in column 0 and gives the first match, or -1 when no row has the text. The notice tests
// below use the -1 to tell that a deleted row has gone.
int RowOf(const CListCtrl& list, const std::string& text)
{
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 0) == text)
            return i;
    return -1;
}

bool Has(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Counts the client's global list, not the server's vehicles; Open compares the two to see that
// the push is complete.
int CountVehicles()
{
    int n = 0;
    for (const VehicleRecord* p = g_pVehicleHead; p; p = p->next)
        ++n;
    return n;
}

// Fills just what the tests need; the fields not set here keep the defaults of sim::Customer.
sim::Customer Customer(const std::string& number, const std::string& name, const std::string& city)
{
    sim::Customer c;
    c.number = number;
    c.information.name = name;
    c.type = "普通";
    c.city = city;
    c.jiesuan = "现付";
    return c;
}

class RecordsPageTest : public LoginSession {
protected:
    // The small plant with customers that have no contract (12 in 上海,
    // 2001, 2002), logged in with every vehicle known and the records page
    // open; the extra customers after those.
    void Open(const std::vector<sim::Customer>& extra = {}, const std::function<void(sim::Fixture&)>& edit = {})
    {
        // The caller's edit runs on the bare plant, before the customers below are added, and so
        // does not see them.
        sim::Fixture fixture = sim::Fixture::SmallPlant();
        if (edit)
            edit(fixture);
        fixture.customers.push_back(Customer("12", "申城商砼", "上海"));
        fixture.customers.push_back(Customer("2001", "无合同甲", "成都"));
        fixture.customers.push_back(Customer("2002", "无合同乙", "成都"));
        fixture.customers.insert(fixture.customers.end(), extra.begin(), extra.end());
        // Both values are taken after the edit, so that the wait below is for the vehicles the
        // server really has.
        const int vehicles = static_cast<int>(fixture.vehicles.size());
        const std::string lastPlate = fixture.vehicles.back().code;
        // A failed ASSERT leaves Open but not the test that called it, so the test goes on and its
        // later checks may fail too.
        ASSERT_TRUE(LogIn(fixture));
        // The pushed vehicles are in the vehicle tree.
        CCarManageWnd& page = *m_pMain->m_pCarManage;
        // The record list and the tree are both waited for, since tests use either. The "(" ends
        // the plate in the prefix, so a longer plate that begins the same does not count.
        ASSERT_TRUE(m_sim->WaitUntil(
            [&] { return CountVehicles() == vehicles && page.FindTreeItemByPrefix(page.RootItem(), lastPlate + "("); },
            10000ms));
        m_pMain->OpenRecordsPage();
        // Drops the requests of the login, so that the counts in the tests cover only their own
        // actions.
        m_sim->ClearRequests();
    }

    CManageToolbarWnd& Toolbar() { return *m_pMain->m_pManageToolbar; }
    CListCtrl& CustomerList()
    {
        return *m_pMain->m_pCustomerSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN);
    }
    CListCtrl& DriverList() { return *m_pMain->m_pDriverSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JSY_SEARCH_MAIN); }
    CTreeCtrl& VehicleTree() { return *m_pMain->m_pCarManage->Tree(); }
    void Press(int id) { Toolbar().SendCommand(id); }
    std::vector<std::string> Boxes() const { return m_responder->BoxTexts(); }
    std::vector<sim::Request> Sent(const std::string& obj, const std::string& dotype = {}) const
    {
        return m_sim->HttpRequests(obj, dotype);
    }
    const sim::Customer* SimCustomer(const std::string& number) const
    {
        // The copy is static so that the returned pointer outlives the call. The next call
        // overwrites it, so a pointer must not be kept across calls; the tests ask again each
        // time.
        static sim::Fixture copy;
        copy = m_sim->GetFixture();
        for (const sim::Customer& c : copy.customers)
            if (c.number == number)
                return &c;
        return nullptr;
    }
};

// --- toolbar ------------------------------------------------------------

TEST_F(RecordsPageTest, UpdateOrDeleteWithoutSelectionSaysSoAndSendsNothing)
{
    Open();
    for (int radio : { IDC_RAD_SEC_MENU_KEHU, IDC_RAD_SEC_MENU_JIASHIYUAN }) {
        Press(radio);
        // The mode and the sub-page are noted after the radio and before the buttons: a press
        // without a selection must change neither.
        const int mode = m_pMain->m_nFormMode;
        const int subPage = m_pMain->RecordsSubPage();
        for (int button : { IDC_BTN_SUB_UPDATE, IDC_BTN_SUB_DELE }) {
            // Clears the boxes for each button, so that the comparison below is with this press
            // alone.
            m_responder->Reset();
            Press(button);
            EXPECT_EQ(Boxes(), std::vector<std::string> { "请先选中，然后操作" });
            EXPECT_EQ(m_pMain->m_nFormMode, mode);
            EXPECT_EQ(m_pMain->RecordsSubPage(), subPage);
        }
    }
    EXPECT_TRUE(Sent("kehuguanli").empty());
    EXPECT_TRUE(Sent("driver").empty());
}

TEST_F(RecordsPageTest, CustomerDeleteSkipsContractsAndKeepsRefusedOnes)
{
    Open();
    Press(IDC_RAD_SEC_MENU_KEHU);
    CListCtrl& list = CustomerList();
    // From the top: 2002 (refused), 2001 (deleted), 1001 (has a contract).
    m_sim->ScriptHttp("kehuguanli", "3", sim::HttpReply::Refusal("无权限"));
    // The newest customers stand on top, so the rows are handled as 2002, 2001, 1001 whatever the
    // order of selecting.
    for (const char* number : { "KH2002", "KH2001", "KH1001" })
        list.SetItemSelected(RowOf(list, number), true);
    Press(IDC_BTN_SUB_DELE);

    const auto sent = Sent("kehuguanli", "3");
    // 1001 is stopped by its contract on the client, without a post. The refusal of 2002 does not
    // end the run, as 2001 is still sent.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].json["body"]["number"].asString(), "2002");
    EXPECT_EQ(sent[1].json["body"]["number"].asString(), "2001");
    // One question covers all three rows, then one box for each customer not deleted, in row
    // order. The refusal shows a fixed text and not the server's own 无权限.
    EXPECT_EQ(Boxes(),
        (std::vector<std::string> {
            "您确定要删除此客户信息吗？", "你的权限级别不能修改该客户", "该客户下有合同，不能删除！" }));
    const auto shown = Column(list, 0);
    EXPECT_TRUE(Has(shown, "KH2002"));
    EXPECT_FALSE(Has(shown, "KH2001"));
    EXPECT_TRUE(Has(shown, "KH1001"));
    // The deleted customer must leave the global list as well as the rows, or the next refill
    // would show it again.
    EXPECT_EQ(FindCustomer(g_pCustomerHead, "2001"), nullptr);
    // The delete puts the form mode at 3; an update puts it at 2.
    EXPECT_EQ(m_pMain->m_nFormMode, 3);
    // Nothing stays selected for the next delete, the rows kept included.
    EXPECT_EQ(list.GetSelectedCount(), 0);
    m_responder->Reset();
    // With the selection cleared the second press stops at the request to select first, and the
    // number of posts stays at 2.
    Press(IDC_BTN_SUB_DELE);
    EXPECT_EQ(Boxes(), std::vector<std::string> { "请先选中，然后操作" });
    EXPECT_EQ(Sent("kehuguanli", "3").size(), 2u);
}

// The delete's question with its real loop, the list narrowed by the name
// filter: another desk changes a customer the filter leaves out and one it
// shows while the question waits. The list stays narrowed with no word of
// the customer left out, the customer chosen is deleted, and nothing is
// selected after.
TEST_F(RecordsPageTest, ACustomerDeleteWhoseQuestionWaitsWhileAnotherDeskChangesCustomers)
{
    Open();
    Press(IDC_RAD_SEC_MENU_KEHU);
    CCustomerSearchWnd& page = *m_pMain->m_pCustomerSearch;
    // Both 无合同甲 and 无合同乙 contain the text, and no other customer does, so the list is narrowed to
    // 2001 and 2002.
    page.GetDlgItemAs<CComboBox>(IDC_CMB_USER_SEARCH_KHMC)->SetWindowText("无合同");
    page.SendCommand(IDC_BTN_USER_SEARCH);
    CListCtrl& list = CustomerList();
    ASSERT_EQ(Column(list, 0), (std::vector<std::string> { "KH2002", "KH2001" }));
    list.SetItemSelected(RowOf(list, "KH2001"), true);

    // Set as the last step of the loop driver. An ASSERT in the lambda leaves only the lambda, so
    // this flag shows whether it ran to its end.
    bool bAnswered = false;
    m_responder->SetRealLoops(true);
    // Runs inside the loop of the question box, while the delete is halfway through: the row is
    // chosen but nothing has been posted.
    m_responder->QueueLoopDriver([&](QWidget& loop) {
        auto* box = qobject_cast<QMessageBox*>(&loop);
        ASSERT_NE(box, nullptr);
        // The server's data is changed before the notices go out, because the client fetches the
        // record when it is told of a change.
        m_sim->EditFixture([](sim::Fixture& f) {
            for (sim::Customer& c : f.customers) {
                if (c.number == "1001")
                    c.information.name = "城建一公司集团";
                if (c.number == "2002")
                    c.information.name = "无合同乙公司";
            }
        });
        ASSERT_TRUE(m_sim->PushChangeNotice("client", "update", "1001"));
        ASSERT_TRUE(m_sim->PushChangeNotice("client", "update", "2002"));
        // Waits for the record of the second notice to arrive with its new name. That name still
        // contains 无合同, so its row must stay in the narrowed list.
        ASSERT_TRUE(m_sim->WaitUntil(
            [] {
                const CustomerRecord* c = FindCustomer(g_pCustomerHead, "2002");
                return c && c->information.name == "无合同乙公司";
            },
            10000ms));
        // The filter has to survive the refill: 1001 was changed too but must not turn up here.
        EXPECT_EQ(Column(CustomerList(), 0), (std::vector<std::string> { "KH2002", "KH2001" }));
        testloops::ClickOk(*box);
        bAnswered = true;
    });
    Press(IDC_BTN_SUB_DELE);
    // A box the notices might still queue would run its loop now.
    m_sim->WaitUntil([] { return false; }, 200ms);
    m_responder->SetRealLoops(false);
    ASSERT_TRUE(bAnswered);
    const auto sent = Sent("kehuguanli", "3");
    ASSERT_EQ(sent.size(), 1u);
    // The delete still goes to the row chosen before the question, although the list was refilled
    // in between.
    EXPECT_EQ(sent[0].json["body"]["number"].asString(), "2001");
    EXPECT_EQ(Boxes(), std::vector<std::string> { "您确定要删除此客户信息吗？" });
    EXPECT_EQ(Column(list, 0), std::vector<std::string> { "KH2002" });
    // The row that stays shows the name fetched during the question.
    EXPECT_EQ(list.GetItemText(0, 1), "无合同乙公司");
    EXPECT_EQ(list.GetSelectedCount(), 0);
    // A customer hidden by the filter is still brought up to date in the global list.
    EXPECT_EQ(FindCustomer(g_pCustomerHead, "1001")->information.name, "城建一公司集团");
}

TEST_F(RecordsPageTest, CustomerDeleteThatCannotBePostedSaysSoOnceAndKeepsTheRows)
{
    Open();
    // This one script answers both posts below with status 500.
    m_sim->ScriptHttp("kehuguanli", "3", sim::HttpReply::Status(500), false);
    CListCtrl& list = CustomerList();
    for (const char* number : { "KH2002", "KH2001" })
        list.SetItemSelected(RowOf(list, number), true);
    Press(IDC_BTN_SUB_DELE);
    // The second customer is still posted after the first post has failed, but the two failures
    // share one box.
    EXPECT_EQ(Sent("kehuguanli", "3").size(), 2u);
    EXPECT_EQ(Boxes(), (std::vector<std::string> { "您确定要删除此客户信息吗？", "连接服务器失败" }));
    // A post without an answer proves no delete, so the rows and the records must stay.
    EXPECT_TRUE(Has(Column(list, 0), "KH2002"));
    EXPECT_TRUE(Has(Column(list, 0), "KH2001"));
    EXPECT_NE(FindCustomer(g_pCustomerHead, "2001"), nullptr);
}

TEST_F(RecordsPageTest, SeveralDriverRowsActOnTheLowest)
{
    Open();
    Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
    CListCtrl& list = DriverList();
    ASSERT_EQ(list.GetItemCount(), 4);
    // The drivers stand in rising order, so the lower of rows 0 and 2 is row 2, driver 3. Unlike
    // the customer delete, which takes all selected rows, a driver action takes one.
    list.SetItemSelected(0, true);
    list.SetItemSelected(2, true);
    Press(IDC_BTN_SUB_UPDATE);
    // An update first sends a check with dotype 4, and the form opens after it. For drivers this
    // request carries no session key.
    const auto checks = Sent("driver", "4");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].json["body"]["driverID"].asString(), "3");
    EXPECT_FALSE(checks[0].json.isMember("key"));
    CDriverEditWnd& form = *m_pMain->m_pDriverEdit;
    EXPECT_EQ(form.m_strDriverID, "3");
    EXPECT_EQ(form.m_strName, "王磊");
    EXPECT_EQ(m_pMain->m_nFormMode, 2);
    EXPECT_EQ(m_pMain->RecordsSubPage(), 0);

    // The delete also takes the lowest row, after its question and check.
    Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
    m_responder->Reset();
    // Rows 1 and 3 are selected; the lower is row 3, driver 4, the one that must be deleted.
    list.SetItemSelected(1, true);
    list.SetItemSelected(3, true);
    Press(IDC_BTN_SUB_DELE);
    const auto deletes = Sent("driver", "3");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].json["body"]["driverID"].asString(), "4");
    EXPECT_EQ(Boxes(), (std::vector<std::string> { "您确定要删除此驾驶员信息吗？", "删除成功" }));
    // JS2 was selected too and must still be there. The list, the page's own vector and the server
    // are compared, since each holds the drivers separately.
    EXPECT_EQ(Column(list, 0), (std::vector<std::string> { "JS1", "JS2", "JS3" }));
    EXPECT_EQ(m_pMain->m_pDriverSearch->m_vecDrivers.size(), 3u);
    EXPECT_EQ(m_sim->GetFixture().drivers.size(), 3u);
    // The other selected row is not aimed at by the next delete.
    EXPECT_EQ(list.GetSelectedCount(), 0);
    m_responder->Reset();
    Press(IDC_BTN_SUB_DELE);
    EXPECT_EQ(Boxes(), std::vector<std::string> { "请先选中，然后操作" });
    EXPECT_EQ(Sent("driver", "3").size(), 1u);
}

TEST_F(RecordsPageTest, VehicleRadioDisablesTheFourButtons)
{
    Open();
    const int buttons[] = { IDC_BTN_SUB_ADD, IDC_BTN_SUB_UPDATE, IDC_BTN_SUB_DELE, IDC_BTN_SUB_SEARCH };
    Press(IDC_RAD_SEC_MENU_CAR);
    // The flag, the page shown and the radio must agree, since the four buttons depend on the kind
    // chosen here.
    EXPECT_TRUE(Toolbar().m_bVehicleKind);
    EXPECT_TRUE(m_pMain->m_pCarManage->isVisible());
    EXPECT_TRUE(Toolbar().IsDlgButtonChecked(IDC_RAD_SEC_MENU_CAR));
    for (int id : buttons)
        EXPECT_FALSE(Toolbar().GetDlgItem(id)->isEnabled()) << id;
    for (int radio : { IDC_RAD_SEC_MENU_KEHU, IDC_RAD_SEC_MENU_JIASHIYUAN }) {
        // Goes back to the vehicles first, so that each of the two radios is seen to enable
        // buttons that were disabled.
        Press(IDC_RAD_SEC_MENU_CAR);
        Press(radio);
        EXPECT_FALSE(Toolbar().m_bVehicleKind);
        for (int id : buttons)
            EXPECT_TRUE(Toolbar().GetDlgItem(id)->isEnabled()) << id;
    }
}

// --- customers -----------------------------------------------------------

TEST_F(RecordsPageTest, CustomerWithoutNameIsNotSent)
{
    Open();
    Press(IDC_BTN_SUB_ADD);
    CCustomerEditWnd& form = *m_pMain->m_pCustomerEdit;
    ASSERT_TRUE(form.isVisible());
    // A city is typed so that the form is not blank: the missing name alone must stop the save,
    // before any request.
    form.SetDlgItemText(IDC_EDT_SUB_JBXX_CITY, "成都");
    form.SendCommand(IDC_BTN_USER_SUBMIT);
    EXPECT_EQ(Boxes(), std::vector<std::string> { "客户名称不能为空！" });
    EXPECT_TRUE(Sent("kehuguanli").empty());
}

TEST_F(RecordsPageTest, CustomerAddTakesTheServersNumberAndStaysAfterTheNextLoad)
{
    Open();
    Press(IDC_BTN_SUB_ADD);
    CCustomerEditWnd& form = *m_pMain->m_pCustomerEdit;
    form.SetDlgItemText(IDC_EDT_SUB_JBXX_MC, "新客户");
    form.SetDlgItemText(IDC_EDT_SUB_JBXX_CITY, "德阳");
    form.SetDlgItemText(IDC_EDT_SUB_LXRX_LXR, "赵六");
    form.SendCommand(IDC_BTN_USER_SUBMIT);

    const auto sent = Sent("kehuguanli");
    ASSERT_EQ(sent.size(), 1u);
    const Json::Value& header = sent[0].json["header"];
    // Customer saves send dotype as a number, while driver saves send it as text. The type is
    // checked, since asInt alone would not show the difference.
    EXPECT_TRUE(header["dotype"].isInt());
    EXPECT_EQ(header["dotype"].asInt(), 1);
    // A new customer has no number until the server gives one, so the field goes out empty.
    EXPECT_EQ(sent[0].json["body"]["number"]["number"].asString(), "");
    EXPECT_EQ(sent[0].json["body"]["information"]["name"].asString(), "新客户");
    EXPECT_TRUE(sent[0].json.isMember("key"));
    EXPECT_EQ(Boxes(), std::vector<std::string> { "增加成功" });

    // The sim numbers it after the highest number it has.
    const CListCtrl& list = CustomerList();
    ASSERT_GT(list.GetItemCount(), 0);
    // The highest number was 2002, so the new one is 2003. It was added last and therefore stands
    // in row 0.
    EXPECT_EQ(list.GetItemText(0, 0), "KH2003");
    EXPECT_EQ(list.GetItemText(0, 3), "德阳");
    EXPECT_TRUE(m_pMain->m_pCustomerSearch->isVisible());
    // The form is emptied after the save, so the next add does not start with this customer's
    // texts.
    EXPECT_TRUE(form.m_form.information.name.empty());
    const CustomerRecord* added = FindCustomer(g_pCustomerHead, "2003");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->linkman.name, "赵六");

    // The next full load still has it.
    ASSERT_TRUE(m_pMain->LoadAllData());
    m_pMain->RefillCustomerList();
    EXPECT_TRUE(Has(Column(CustomerList(), 0), "KH2003"));
}

TEST_F(RecordsPageTest, CustomerUpdateSendsTheNumberWithoutPrefix)
{
    Open();
    CListCtrl& list = CustomerList();
    // The rows show "KH12", but the server knows the customer as "12"; both the check and the save
    // must drop the prefix.
    list.SetItemSelected(RowOf(list, "KH12"), true);
    Press(IDC_BTN_SUB_UPDATE);
    const auto checks = Sent("kehuguanli", "4");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].json["body"]["number"].asString(), "12");
    CCustomerEditWnd& form = *m_pMain->m_pCustomerEdit;
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.GetDlgItemText(IDC_EDT_SUB_KHXX_BIANHAO), "KH12");
    EXPECT_EQ(form.GetDlgItemText(IDC_EDT_SUB_JBXX_MC), "申城商砼");
    // Mode 2 makes the submit below an update, with dotype 2, instead of an add.
    EXPECT_EQ(m_pMain->m_nFormMode, 2);

    form.SetDlgItemText(IDC_EDT_SUB_JBXX_CITY, "苏州");
    form.SendCommand(IDC_BTN_USER_SUBMIT);
    const auto saves = Sent("kehuguanli", "2");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0].json["header"]["dotype"].isInt());
    // In a save the number sits one level deeper, in an object of its own under "number"; in the
    // check it is a plain text.
    EXPECT_EQ(saves[0].json["body"]["number"]["number"].asString(), "12");
    EXPECT_EQ(Boxes(), std::vector<std::string> { "修改成功" });
    // The new city must reach the global record, the row and the server, each checked on its own.
    EXPECT_EQ(FindCustomer(g_pCustomerHead, "12")->city, "苏州");
    EXPECT_EQ(list.GetItemText(RowOf(list, "KH12"), 3), "苏州");
    ASSERT_NE(SimCustomer("12"), nullptr);
    EXPECT_EQ(SimCustomer("12")->city, "苏州");
}

// Each field of a customer through the update: list row, form control, save
// body.
TEST_F(RecordsPageTest, CustomerUpdateShowsAndSendsEveryField)
{
    // Each field gets a text of its own, so two fields swapped on the way would show up by name.
    sim::Customer c = Customer("3002", "名称", "城市");
    // The customer was created by another user. The save sends the logged-in user, demo, as the
    // creater, and the record takes that over.
    c.creater = "other";
    c.type = "类型";
    c.addr = "地址";
    c.huidan = "回单";
    c.jiesuan = "结算";
    c.youbian = "邮编";
    c.xinyu = "信誉";
    c.fax = "传真";
    c.remark = "备注";
    c.linkman.name = "联系人";
    c.linkman.Tel = "联系电话";
    c.linkman.mobile = "联系手机";
    c.job = "职务";
    c.email = "邮箱";
    c.fuzeren.name = "负责人";
    c.fuzeren.Tel = "负责电话";
    c.fuzeren.mobile = "负责手机";
    Open({ c });
    CListCtrl& list = CustomerList();
    list.SetItemSelected(RowOf(list, "KH3002"), true);
    Press(IDC_BTN_SUB_UPDATE);
    CCustomerEditWnd& form = *m_pMain->m_pCustomerEdit;
    ASSERT_TRUE(form.isVisible());
    const struct {
        int id;
        const char* text;
    } controls[] = {
        { IDC_EDT_SUB_KHXX_BIANHAO, "KH3002" },
        { IDC_EDT_SUB_JBXX_MC, "名称" },
        { IDC_CMB_SUB_JBXX_LX, "类型" },
        { IDC_EDT_SUB_JBXX_CITY, "城市" },
        { IDC_EDT_SUB_JBXX_ADDRESS, "地址" },
        { IDC_CMB_SUB_JBXX_HD, "回单" },
        { IDC_CMB_SUB_JBXX_JS, "结算" },
        { IDC_EDT_SUB_JBXX_YB, "邮编" },
        { IDC_EDT_SUB_JBXX_XY, "信誉" },
        { IDC_EDT_SUB_JBXX_CZ, "传真" },
        { IDC_EDT_SUB_JBXX_BZ, "备注" },
        { IDC_EDT_SUB_LXRX_LXR, "联系人" },
        { IDC_EDT_SUB_LXRX_PHONE, "联系电话" },
        { IDC_EDT_SUB_LXRX_MOBILE, "联系手机" },
        { IDC_EDT_SUB_LXRX_ZW, "职务" },
        { IDC_EDT_SUB_LXRX_EMAIL, "邮箱" },
        { IDC_EDT_SUB_FZRX_FZR, "负责人" },
        { IDC_EDT_SUB_FZRX_PHONE, "负责电话" },
        { IDC_EDT_SUB_FZRX_MOBILE, "负责手机" },
    };
    for (const auto& control : controls)
        EXPECT_EQ(form.GetDlgItemText(control.id), control.text) << control.id;

    // Each control's text sent from the control, not from the list.
    for (const auto& control : controls)
        if (control.id != IDC_EDT_SUB_KHXX_BIANHAO)
            form.SetDlgItemText(control.id, std::string("新") + control.text);
    form.SendCommand(IDC_BTN_USER_SUBMIT);
    const auto saves = Sent("kehuguanli", "2");
    ASSERT_EQ(saves.size(), 1u);
    // The whole body is compared as one text, so a missing, extra or misplaced member fails too.
    // The city is sent inside "information", and the job and e-mail inside "linkman".
    EXPECT_EQ(WriteFastJson(saves[0].json["body"]),
        R"({"PID":"1","creater":"demo","fuzeren":{"Tel":"新负责电话","mobile":"新负责手机","name":"新负责人"},)"
        R"("information":{"addr":"新地址","city":"新城市","fax":"新传真","huidan":"新回单","jiesuan":"新结算",)"
        R"("name":"新名称","remark":"新备注","type":"新类型","xinyu":"新信誉","youbian":"新邮编"},)"
        R"("linkman":{"Tel":"新联系电话","email":"新邮箱","job":"新职务","mobile":"新联系手机","name":"新联系人"},)"
        R"("number":{"PID":"1","creater":"demo","number":"3002","userType":"1"},"userType":"1"})");
    const CustomerRecord* saved = FindCustomer(g_pCustomerHead, "3002");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->creater, "demo");
    // The 19 columns in list order, which differs from the order of the form: the remark, for one,
    // comes last.
    const std::vector<std::string> row { "KH3002", "新名称", "新类型", "新城市", "新地址", "新回单", "新结算", "新邮编",
        "新信誉", "新传真", "新联系人", "新联系电话", "新联系手机", "新职务", "新邮箱", "新负责人", "新负责电话",
        "新负责手机", "新备注" };
    const int at = RowOf(list, "KH3002");
    for (int column = 0; column < 19; ++column)
        EXPECT_EQ(list.GetItemText(at, column), row[static_cast<std::size_t>(column)]) << column;
}

TEST_F(RecordsPageTest, LongTextsOfTheServerComeBackWhole)
{
    // Longer than the widths the records once had (name 29 GBK bytes,
    // contact 9, remark 19).
    const std::string name = "四川省成都市青羊区第一建筑工程有限公司";
    const std::string contact = "欧阳小明明";
    const std::string remark = "月底前结清上月全部货款";
    sim::Customer c = Customer("3001", name, "成都");
    c.linkman.name = contact;
    c.remark = remark;
    // Kinds the form's combos do not offer.
    c.type = "战略客户";
    // A combo that accepted only its own choices would lose these two kinds, and the save would
    // overwrite the server's values.
    c.jiesuan = "季结";
    Open({ c });

    const CustomerRecord* loaded = FindCustomer(g_pCustomerHead, "3001");
    // Follows the long texts step by step, from the loaded record over the row and the form to the
    // save and back to the server, so that a cut shows where it happened.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->information.name, name);
    EXPECT_EQ(loaded->linkman.name, contact);
    EXPECT_EQ(loaded->remark, remark);
    CListCtrl& list = CustomerList();
    const int row = RowOf(list, "KH3001");
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.GetItemText(row, 1), name);

    list.SetItemSelected(row, true);
    Press(IDC_BTN_SUB_UPDATE);
    CCustomerEditWnd& form = *m_pMain->m_pCustomerEdit;
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.GetDlgItemText(IDC_EDT_SUB_JBXX_MC), name);
    EXPECT_EQ(form.GetDlgItemText(IDC_EDT_SUB_LXRX_LXR), contact);
    EXPECT_EQ(form.GetDlgItemText(IDC_EDT_SUB_JBXX_BZ), remark);
    EXPECT_EQ(form.GetDlgItemText(IDC_CMB_SUB_JBXX_LX), "战略客户");
    EXPECT_EQ(form.GetDlgItemText(IDC_CMB_SUB_JBXX_JS), "季结");

    form.SetDlgItemText(IDC_EDT_SUB_JBXX_CITY, "德阳");
    form.SendCommand(IDC_BTN_USER_SUBMIT);
    const auto saves = Sent("kehuguanli", "2");
    ASSERT_EQ(saves.size(), 1u);
    const Json::Value& body = saves[0].json["body"];
    EXPECT_EQ(body["information"]["name"].asString(), name);
    EXPECT_EQ(body["linkman"]["name"].asString(), contact);
    EXPECT_EQ(body["information"]["remark"].asString(), remark);
    EXPECT_EQ(body["information"]["type"].asString(), "战略客户");
    EXPECT_EQ(body["information"]["jiesuan"].asString(), "季结");
    EXPECT_EQ(Boxes(), std::vector<std::string> { "修改成功" });
    ASSERT_NE(SimCustomer("3001"), nullptr);
    EXPECT_EQ(SimCustomer("3001")->information.name, name);
    EXPECT_EQ(SimCustomer("3001")->linkman.name, contact);
    EXPECT_EQ(SimCustomer("3001")->remark, remark);
    EXPECT_EQ(SimCustomer("3001")->city, "德阳");
    EXPECT_EQ(FindCustomer(g_pCustomerHead, "3001")->information.name, name);
}

TEST_F(RecordsPageTest, ARefillKeepsTheSelectedRows)
{
    Open();
    CListCtrl& customers = CustomerList();
    // The refill builds the rows again, so the selection has to be restored by customer rather
    // than simply left in place.
    customers.SetItemSelected(RowOf(customers, "KH12"), true);
    // As a change notice of another customer refills the list.
    m_pMain->RefillCustomerList();
    ASSERT_GE(RowOf(customers, "KH12"), 0);
    EXPECT_TRUE(customers.IsItemSelected(RowOf(customers, "KH12")));
    EXPECT_EQ(customers.GetSelectedCount(), 1);
    // The press opens the form without the box asking for a selection, which shows that the
    // toolbar sees the restored selection too.
    Press(IDC_BTN_SUB_UPDATE);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(m_pMain->m_pCustomerEdit->GetDlgItemText(IDC_EDT_SUB_KHXX_BIANHAO), "KH12");

    Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
    CListCtrl& drivers = DriverList();
    drivers.SetItemSelected(RowOf(drivers, "JS2"), true);
    m_pMain->m_pDriverSearch->RefillList();
    EXPECT_TRUE(drivers.IsItemSelected(RowOf(drivers, "JS2")));
    EXPECT_EQ(drivers.GetSelectedCount(), 1);
}

TEST_F(RecordsPageTest, FormsSaveNothingOutsideTheAddAndUpdateModes)
{
    Open();
    Press(IDC_BTN_SUB_ADD);
    m_pMain->m_pCustomerEdit->SetDlgItemText(IDC_EDT_SUB_JBXX_MC, "某客户");
    // The mode is forced, as if the clerk had left the add while the form still held its text. The
    // name is filled in, so it is the mode and not the check for an empty name that stops the
    // customer's save.
    m_pMain->m_nFormMode = 3;
    m_pMain->m_pCustomerEdit->SendCommand(IDC_BTN_USER_SUBMIT);
    m_pMain->m_nFormMode = 4;
    m_pMain->m_pDriverEdit->SendCommand(IDC_BTN_USER_SUBMIT);
    EXPECT_TRUE(Sent("kehuguanli").empty());
    EXPECT_TRUE(Sent("driver").empty());
}

TEST_F(RecordsPageTest, CityFilterMatchesWholeCharacters)
{
    Open();
    CCustomerSearchWnd& page = *m_pMain->m_pCustomerSearch;
    // 上海 is C9 CF BA A3 in GBK and 虾 is CF BA, the second byte of one character with the first of
    // the next. A search by bytes would find KH12; a search by characters must find nothing.
    page.SetDlgItemText(IDC_EDT_USER_SEARCH_CITY, "虾"); // GBK bytes inside 上海
    page.SendCommand(IDC_BTN_USER_SEARCH);
    EXPECT_EQ(CustomerList().GetItemCount(), 0);
    page.SetDlgItemText(IDC_EDT_USER_SEARCH_CITY, "海");
    page.SendCommand(IDC_BTN_USER_SEARCH);
    EXPECT_EQ(Column(CustomerList(), 0), std::vector<std::string> { "KH12" });
    // The search leaves its filter text in the field.
    EXPECT_EQ(page.GetDlgItemText(IDC_EDT_USER_SEARCH_CITY), "海");
    // Every filter empty: every customer, the last one on top.
    page.SetDlgItemText(IDC_EDT_USER_SEARCH_CITY, "");
    page.SendCommand(IDC_BTN_USER_SEARCH);
    // The three customers of the plant and the three added by Open.
    ASSERT_EQ(CustomerList().GetItemCount(), 6);
    EXPECT_EQ(CustomerList().GetItemText(0, 0), "KH2002");
}

// --- drivers -------------------------------------------------------------

TEST_F(RecordsPageTest, DriverAddSendsTextDotypeAndEmptyId)
{
    Open();
    Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
    Press(IDC_BTN_SUB_ADD);
    CDriverEditWnd& form = *m_pMain->m_pDriverEdit;
    ASSERT_TRUE(form.isVisible());
    form.SetDlgItemText(IDC_EDT_SUB_JSY_NAME, "孙七");
    // The form holds the vehicle as its text, plate and internal number. The save has to turn it
    // back into the vehicle's id, here 103.
    form.SetDlgItemText(IDC_CMB_CHEPAI, "川A10003(03)");
    form.SetDlgItemText(IDC_EDT_SUB_JSY_SHENFENZHENG, "510101");
    form.SendCommand(IDC_BTN_USER_SUBMIT);
    auto sent = Sent("driver", "1");
    ASSERT_EQ(sent.size(), 1u);
    // Driver saves send dotype as text, unlike customer saves.
    EXPECT_TRUE(sent[0].json["header"]["dotype"].isString());
    EXPECT_EQ(sent[0].json["body"]["driverID"].asString(), "");
    EXPECT_EQ(sent[0].json["body"]["vehicleID"].asString(), "103");
    EXPECT_EQ(sent[0].json["body"]["flag"].asString(), "0");
    EXPECT_EQ(sent[0].json["body"]["userid"].asString(), "7");
    EXPECT_EQ(Boxes(), std::vector<std::string> { "增加成功" });
    const auto ids = Column(DriverList(), 0);
    // The plant has four drivers, so the new one is JS5. Counting it shows that the list doesn't
    // get it twice, once from the save and once from a reload.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "JS5"), 1);
    EXPECT_TRUE(form.m_strName.empty());

    // A vehicle text of no vehicle sends an empty vehicle id.
    Press(IDC_BTN_SUB_ADD);
    form.SetDlgItemText(IDC_EDT_SUB_JSY_NAME, "周八");
    form.SetDlgItemText(IDC_CMB_CHEPAI, "川Z99999(99)");
    form.SendCommand(IDC_BTN_USER_SUBMIT);
    sent = Sent("driver", "1");
    ASSERT_EQ(sent.size(), 2u);
    // A vehicle text that matches nothing does not stop the save: the driver is added without a
    // vehicle.
    EXPECT_EQ(sent[1].json["body"]["vehicleID"].asString(), "");
}

TEST_F(RecordsPageTest, DriverWithoutNameIsNotSentAndANewDriverHasNoVehicle)
{
    Open();
    Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
    Press(IDC_BTN_SUB_ADD);
    CDriverEditWnd& form = *m_pMain->m_pDriverEdit;
    form.SendCommand(IDC_BTN_USER_SUBMIT);
    EXPECT_EQ(Boxes(), std::vector<std::string> { "驾驶员姓名不能为空！" });
    EXPECT_TRUE(Sent("driver").empty());

    // After a driver with a vehicle was loaded for an update, the next
    // new driver drives nothing until one is chosen.
    m_responder->Reset();
    CListCtrl& list = DriverList();
    Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
    list.SetItemSelected(RowOf(list, "JS1"), true);
    Press(IDC_BTN_SUB_UPDATE);
    // The form must really hold a vehicle here, or the empty field after the next add would prove
    // nothing.
    ASSERT_FALSE(form.GetDlgItemText(IDC_CMB_CHEPAI).empty());
    Press(IDC_BTN_SUB_ADD);
    EXPECT_EQ(form.GetDlgItemText(IDC_CMB_CHEPAI), "");
    form.SetDlgItemText(IDC_EDT_SUB_JSY_NAME, "吴九");
    form.SendCommand(IDC_BTN_USER_SUBMIT);
    const auto sent = Sent("driver", "1");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["body"]["name"].asString(), "吴九");
    // The empty id shows that the earlier driver's vehicle is gone from the save as well as from
    // the field.
    EXPECT_EQ(sent[0].json["body"]["vehicleID"].asString(), "");
}

TEST_F(RecordsPageTest, DriverUpdateShowsTheNewVehicle)
{
    Open();
    Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
    CListCtrl& list = DriverList();
    list.SetItemSelected(RowOf(list, "JS1"), true);
    Press(IDC_BTN_SUB_UPDATE);
    CDriverEditWnd& form = *m_pMain->m_pDriverEdit;
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.GetDlgItemText(IDC_EDT_SUB_JSY_NAME), "张伟");
    // The text of vehicle 102. The save sends its id, and the list must then show this text for
    // the driver.
    form.SetDlgItemText(IDC_CMB_CHEPAI, "川A10002(02)");
    form.SendCommand(IDC_BTN_USER_SUBMIT);
    const auto sent = Sent("driver", "2");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["body"]["driverID"].asString(), "1");
    EXPECT_EQ(sent[0].json["body"]["vehicleID"].asString(), "102");
    EXPECT_EQ(Boxes(), std::vector<std::string> { "修改成功" });
    // Fills the rows again from the data the page holds, so the check covers the stored driver and
    // not just a row painted by the save.
    m_pMain->m_pDriverSearch->RefillList();
    EXPECT_EQ(list.GetItemText(RowOf(list, "JS1"), 2), "川A10002(02)");
    EXPECT_EQ(m_sim->GetFixture().drivers[0].vehicleID, 102);
}

// What the clerk typed into the driver form stays while another menu page is
// shown, for an add and for an update, and "保存" sends it.
TEST_F(RecordsPageTest, TheDriverFormKeepsWhatWasTypedAcrossAPageSwitch)
{
    Open();
    CDriverEditWnd& form = *m_pMain->m_pDriverEdit;
    struct Case {
        const char* name;
        int button; // add or update
        const char* dotype;
    };
    // The two cases share one form and run in one session, so the requests and boxes of the first
    // are cleared before the second.
    for (const Case& c : { Case { "add", IDC_BTN_SUB_ADD, "1" }, Case { "update", IDC_BTN_SUB_UPDATE, "2" } }) {
        SCOPED_TRACE(c.name);
        m_sim->ClearRequests();
        m_responder->Reset();
        Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
        // An update needs a selected row; an add does not.
        if (c.button == IDC_BTN_SUB_UPDATE)
            DriverList().SetItemSelected(RowOf(DriverList(), "JS2"), true);
        Press(c.button);
        ASSERT_TRUE(form.isVisible());
        form.SetDlgItemText(IDC_EDT_SUB_JSY_NAME, "赵六");
        form.SetDlgItemText(IDC_CMB_CHEPAI, "川A20006(06)");
        form.SetDlgItemText(IDC_EDT_SUB_JSY_SHENFENZHENG, "510108");
        form.SetDlgItemText(IDC_EDT_SUB_JSY_JSZH, "JZ-8");
        // "定位监控" and the other menu pages, then "档案管理" again.
        for (int radio : { IDC_RAD_MENU_JIANKONG, IDC_RAD_MENU_HETONG, IDC_RAD_MENU_RENWUDAN }) {
            m_pMain->SendCommand(radio);
            // Makes sure the form was really hidden, as otherwise keeping the text would mean
            // nothing.
            ASSERT_FALSE(form.isVisible());
            m_pMain->SendCommand(IDC_RAD_MENU_USER);
            ASSERT_TRUE(form.isVisible());
            EXPECT_EQ(form.GetDlgItemText(IDC_EDT_SUB_JSY_NAME), "赵六");
            EXPECT_EQ(form.GetDlgItemText(IDC_CMB_CHEPAI), "川A20006(06)");
            EXPECT_EQ(form.GetDlgItemText(IDC_EDT_SUB_JSY_SHENFENZHENG), "510108");
            EXPECT_EQ(form.GetDlgItemText(IDC_EDT_SUB_JSY_JSZH), "JZ-8");
        }
        // The save comes after three switches. Its dotype shows that the mode, add or update, has
        // been kept along with the text.
        form.SendCommand(IDC_BTN_USER_SUBMIT);
        const auto sent = Sent("driver", c.dotype);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].json["body"]["name"].asString(), "赵六");
        EXPECT_EQ(sent[0].json["body"]["vehicleID"].asString(), "106");
        EXPECT_EQ(sent[0].json["body"]["bodyID"].asString(), "510108");
        EXPECT_EQ(sent[0].json["body"]["licenceNum"].asString(), "JZ-8");
    }
}

// The vehicle combo goes by internal number whatever the vehicle list's
// order, the same at every opening, with the driver's truck as its current
// row.
TEST_F(RecordsPageTest, TheDriverFormOffersTheVehiclesByInternalNumber)
{
    Open({}, [](sim::Fixture& f) {
        // The push order of the vehicles is not their numbers' order.
        const char* numbers[] = { "12", "03", "", "1", "A7", "10", "2", "" };
        // Both sizes bound the loop, so a plant with fewer or more vehicles than numbers stays
        // within range; vehicles past the end keep their own.
        for (std::size_t i = 0; i < f.vehicles.size() && i < std::size(numbers); ++i)
            f.vehicles[i].nb_ID = numbers[i];
    });
    CDriverEditWnd& form = *m_pMain->m_pDriverEdit;
    auto* pCombo = form.GetDlgItemAs<CComboBox>(IDC_CMB_CHEPAI);
    ASSERT_NE(pCombo, nullptr);
    // Numbers go by value, so 2 comes before 10 and "03" counts as 3. "A7" is no number and
    // follows them. Vehicles with an empty number are not offered.
    const std::vector<std::string> expected { "川A10004(1)", "川A20007(2)", "川A10002(03)", "川A20006(10)",
        "川A10001(12)", "川A20005(A7)" };
    Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
    // JS1 is opened twice with JS3 between, so an order or a current row left over from an earlier
    // opening would show.
    for (const char* driver : { "JS1", "JS3", "JS1" }) {
        SCOPED_TRACE(driver);
        Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
        // An update takes the lowest selected row. If JS3 stayed selected, the third round would
        // open JS3 instead of JS1.
        DriverList().SelectNone();
        DriverList().SetItemSelected(RowOf(DriverList(), driver), true);
        const std::string vehicle = DriverList().GetItemText(RowOf(DriverList(), driver), 2);
        Press(IDC_BTN_SUB_UPDATE);
        ASSERT_TRUE(form.isVisible());
        std::vector<std::string> items;
        for (int i = 0; i < pCombo->GetCount(); ++i)
            items.push_back(pCombo->GetLBText(i));
        EXPECT_EQ(items, expected);
        // A combo can show a text that belongs to no row, so the row is checked as well as the
        // text.
        ASSERT_GE(pCombo->GetCurSel(), 0) << vehicle;
        EXPECT_EQ(pCombo->GetLBText(pCombo->GetCurSel()), vehicle);
        EXPECT_EQ(form.GetDlgItemText(IDC_CMB_CHEPAI), vehicle);
    }
    // A new driver drives nothing: no row is current.
    Press(IDC_BTN_SUB_ADD);
    EXPECT_EQ(pCombo->GetCurSel(), -1);
    EXPECT_EQ(form.GetDlgItemText(IDC_CMB_CHEPAI), "");
}

TEST_F(RecordsPageTest, DriverSearchMatchesWholeFields)
{
    Open();
    Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
    CDriverSearchWnd& page = *m_pMain->m_pDriverSearch;
    // The driver search compares the whole name: 张 does not find 张伟. The customer filters, by
    // contrast, match a part of the text.
    page.SetDlgItemText(IDC_EDT_JSY_SEARCH_NAME, "张");
    page.SendCommand(IDC_BTN_JSY_SEARCH);
    EXPECT_EQ(DriverList().GetItemCount(), 0);
    page.SetDlgItemText(IDC_EDT_JSY_SEARCH_NAME, "张伟");
    page.SendCommand(IDC_BTN_JSY_SEARCH);
    EXPECT_EQ(Column(DriverList(), 0), std::vector<std::string> { "JS1" });
    // An empty field filters nothing, so all four drivers return.
    page.SetDlgItemText(IDC_EDT_JSY_SEARCH_NAME, "");
    page.SendCommand(IDC_BTN_JSY_SEARCH);
    EXPECT_EQ(DriverList().GetItemCount(), 4);
}

// --- vehicles ------------------------------------------------------------

class VehiclePageTest : public RecordsPageTest {
protected:
    void OpenVehicles()
    {
        Open();
        Press(IDC_RAD_SEC_MENU_CAR);
    }
    // Selects the item of this text as the user would.
    void Select(const std::string& text)
    {
        CCarManageWnd& page = *m_pMain->m_pCarManage;
        HTREEITEM item = page.FindTreeItemByText(page.RootItem(), text);
        // Stops here when the tree has no such item, before a null item is selected. It ends this
        // helper, not the test.
        ASSERT_NE(item, nullptr) << text;
        VehicleTree().SelectItem(item);
    }
    // Types the two values and presses the page's button, which sends the change of the selected
    // vehicle despite the SEARCH in its id.
    void Confirm(const std::string& nbId, const std::string& ratedLoad)
    {
        CCarManageWnd& page = *m_pMain->m_pCarManage;
        page.SetDlgItemText(IDC_EDT_CAR_MANAGE_BIANHAO, nbId);
        page.SetDlgItemText(IDC_EDT_CAR_MANAGE_FANGLIANG, ratedLoad);
        page.SendCommand(IDC_BTN_CAR_MANAGE_SEARCH);
    }
};

TEST_F(VehiclePageTest, GroupItemSendsNothing)
{
    OpenVehicles();
    const sim::Fixture fixture = m_sim->GetFixture();
    // A group is an item of the tree but no vehicle, so there is nothing to change: no request
    // goes out and no box appears.
    Select(fixture.groups[0].groupname);
    m_pMain->m_pCarManage->SendCommand(IDC_BTN_CAR_MANAGE_SEARCH);
    EXPECT_TRUE(Sent("SetState").empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(VehiclePageTest, RatedLoadOfZeroOrLessAsksFirst)
{
    OpenVehicles();
    Select("川A10001(01)");
    EXPECT_EQ(m_pMain->m_pCarManage->GetDlgItemText(IDC_EDT_CAR_MANAGE_CPH), "川A10001");
    // "abc" is not a number and is treated like 0.
    for (const char* load : { "0", "-3", "abc" }) {
        SCOPED_TRACE(load);
        m_responder->Reset();
        // The answer is queued before the press that asks. With no as the answer, the change must
        // not be sent.
        m_responder->QueueBoxAnswer(IDNO);
        Confirm("01", load);
        EXPECT_EQ(Boxes(), std::vector<std::string> { "运输方量小于或等于0，是否继续派车" });
        EXPECT_TRUE(Sent("SetState").empty());
    }
}

TEST_F(VehiclePageTest, NumberInUseIsTakenOnlyAfterYesAndSuccess)
{
    OpenVehicles();
    Select("川A10001(01)");
    // 02 belongs to 川A10002; the second post is refused this time.
    m_responder->QueueBoxAnswer(IDYES);
    // The first refusal says that the number exists and leads to the question. After yes the same
    // change is posted again with flag 1, and this time another reason is given.
    m_sim->ScriptHttp("SetState", "2", sim::HttpReply::Refusal("该编号本站已存在"));
    m_sim->ScriptHttp("SetState", "2", sim::HttpReply::Refusal("稍后再试"));
    Confirm("02", "10");
    auto sent = Sent("SetState", "2");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].json["body"]["flag"].asString(), "0");
    EXPECT_EQ(sent[1].json["body"]["flag"].asString(), "1");
    // Only the reason about the number in use becomes a question; the other is shown as an error
    // after its prefix.
    EXPECT_EQ(Boxes(), (std::vector<std::string> { "该编号已存在,车辆是否重复使用该编号？", "错误信息:稍后再试" }));
    // After the refused second post neither the record nor the tree may show 02, although the
    // clerk said yes.
    EXPECT_EQ(FindVehicle("101")->nb_ID, "01");
    EXPECT_NE(m_pMain->m_pCarManage->FindTreeItemByText(m_pMain->m_pCarManage->RootItem(), "川A10001(01)"), nullptr);

    // Now the sim refuses by its records and then takes it.
    m_sim->ClearRequests();
    m_responder->Reset();
    m_responder->QueueBoxAnswer(IDYES);
    // No reply is scripted now: the simulator refuses flag 0 because 川A10002 has the number, and
    // accepts flag 1.
    Confirm("02", "10");
    sent = Sent("SetState", "2");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].json["body"]["flag"].asString(), "1");
    EXPECT_EQ(sent[1].json["body"]["carID"].asString(), "101");
    EXPECT_EQ(sent[1].json["body"]["decideCount"].asString(), "10");
    EXPECT_TRUE(sent[1].json.isMember("key"));
    EXPECT_EQ(Boxes(), std::vector<std::string> { "该编号已存在,车辆是否重复使用该编号？" });
    const VehicleRecord* v = FindVehicle("101");
    EXPECT_EQ(v->nb_ID, "02");
    EXPECT_EQ(v->decideCount, "10");
    CCarManageWnd& page = *m_pMain->m_pCarManage;
    EXPECT_NE(page.FindTreeItemByText(page.RootItem(), "川A10001(02)"), nullptr);
    // The item must be renamed and not added a second time, so the old text has to be gone.
    EXPECT_EQ(page.FindTreeItemByText(page.RootItem(), "川A10001(01)"), nullptr);
    EXPECT_EQ(m_sim->GetFixture().vehicles[0].nb_ID, "02");

    // Every driver of the vehicle shows the new text.
    Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
    // The driver list shows the vehicle by the same text, so a change of the number must reach it
    // too.
    EXPECT_EQ(DriverList().GetItemText(RowOf(DriverList(), "JS1"), 2), "川A10001(02)");
}

TEST_F(VehiclePageTest, AKindNotOfferedIsShownAndSentUnchanged)
{
    OpenVehicles();
    CCarManageWnd& page = *m_pMain->m_pCarManage;
    // A kind the combo does not offer, and a pump truck.
    FindVehicle("101")->carType = "搅拌车";
    FindVehicle("102")->carType = "泵车";
    Select("川A10002(02)");
    EXPECT_EQ(page.GetDlgItemText(IDC_CMB_CAR_MANAGE_LEIBIE), "泵车");
    Select("川A10001(01)");
    EXPECT_EQ(page.GetDlgItemText(IDC_CMB_CAR_MANAGE_LEIBIE), "搅拌车");
    // 77 is used by no other vehicle, so one post is enough and no question comes.
    Confirm("77", "10");
    const auto sent = Sent("SetState", "2");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["body"]["carType"].asString(), "搅拌车");
    EXPECT_EQ(FindVehicle("101")->carType, "搅拌车");
    EXPECT_EQ(m_sim->GetFixture().vehicles[0].carType, "搅拌车");
    // And back to a kind offered.
    Select("川A10002(02)");
    // The kind shown for 川A10001 must not stay in the combo when a vehicle of another kind is
    // selected.
    EXPECT_EQ(page.GetDlgItemText(IDC_CMB_CAR_MANAGE_LEIBIE), "泵车");
}

// The change as the page sends it, to the byte: the vehicle's group, plate,
// state and id as the vehicle has them, the form's number, load and kind,
// the flag, the session's members and its key.
TEST_F(VehiclePageTest, TheChangeGoesOutToTheByte)
{
    OpenVehicles();
    Select("川A10002(02)");
    // Changed after the selection: the body must carry 执行中, so the state is read from the record
    // at the press and not kept from the moment of selecting.
    FindVehicle("102")->state = "执行中";
    Confirm("27", "14");
    const auto sent = Sent("SetState", "2");
    ASSERT_EQ(sent.size(), 1u);
    Json::Value request = sent[0].json;
    // The key belongs to the session, so it is compared with the simulator's and then removed; the
    // rest can be compared as a fixed text.
    EXPECT_EQ(request["key"].asString(), m_sim->SessionKey());
    request.removeMember("key");
    EXPECT_EQ(WriteFastJson(request),
        R"({"body":{"PID":"1","carID":"102","carName":"川A10002","carType":"罐车","creater":"demo",)"
        R"("decideCount":"14","flag":"0","groupName":"一车队","nbID":"27","state":"执行中","userType":"1"},)"
        R"("header":{"dotype":"2","obj":"SetState","type":"quorlen"}})");
}

// The question of a number in use in its real loop: a change of the vehicle
// that the server notices meanwhile is in what the second post sends.
TEST_F(VehiclePageTest, TheNumberQuestionInItsRealLoop)
{
    OpenVehicles();
    Select("川A10001(01)");
    m_responder->SetRealLoops(true);
    m_responder->QueueLoopDriver([this](QWidget& loop) {
        // Runs while the question is open, after the first post and before the second: the state
        // changes on the server first, then the notice makes the client fetch it.
        m_sim->EditFixture([](sim::Fixture& f) { f.FindVehicle("101")->state = "维修中"; });
        ASSERT_TRUE(m_sim->PushChangeNotice("vehicle", "update", "101"));
        EXPECT_TRUE(m_sim->WaitUntil([] { return FindVehicle("101")->state == "维修中"; }));
        auto* box = qobject_cast<QMessageBox*>(&loop);
        ASSERT_NE(box, nullptr);
        // The button is found by its role, so the test does not depend on its caption or its
        // place. Running out of buttons is a failure, because the box would have no yes to press.
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::YesRole) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "the box has no yes";
    });
    // 02 is 川A10002's: the server refuses it until the flag says take it.
    Confirm("02", "10");
    m_responder->SetRealLoops(false);
    EXPECT_EQ(Boxes(), std::vector<std::string> { "该编号已存在,车辆是否重复使用该编号？" });
    const auto sent = Sent("SetState", "2");
    ASSERT_EQ(sent.size(), 2u);
    // The first post went out before the change. The second has to read the vehicle again after
    // the question, as a body kept from the first would send the old state back.
    EXPECT_EQ(sent[0].json["body"]["state"].asString(), "执行中");
    EXPECT_EQ(sent[1].json["body"]["state"].asString(), "维修中");
    EXPECT_EQ(sent[1].json["body"]["flag"].asString(), "1");
    EXPECT_EQ(sent[1].json["body"]["nbID"].asString(), "02");
    EXPECT_EQ(FindVehicle("101")->nb_ID, "02");
    CCarManageWnd& page = *m_pMain->m_pCarManage;
    EXPECT_NE(page.FindTreeItemByText(page.RootItem(), "川A10001(02)"), nullptr);
}

TEST_F(VehiclePageTest, TheLogoutEmptiesTheForms)
{
    OpenVehicles();
    CCarManageWnd& page = *m_pMain->m_pCarManage;
    Select("川A10001(01)");
    ASSERT_EQ(page.GetDlgItemText(IDC_EDT_CAR_MANAGE_CPH), "川A10001");
    Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
    CListCtrl& list = DriverList();
    list.SetItemSelected(RowOf(list, "JS1"), true);
    Press(IDC_BTN_SUB_UPDATE);
    CDriverEditWnd& driver = *m_pMain->m_pDriverEdit;
    // Both forms must hold something before the reset, or finding them empty afterwards would
    // prove nothing.
    ASSERT_FALSE(driver.GetDlgItemText(IDC_EDT_SUB_JSY_NAME).empty());

    m_pMain->ResetAll();
    for (int id :
        { IDC_EDT_CAR_MANAGE_CPH, IDC_EDT_CAR_MANAGE_BIANHAO, IDC_EDT_CAR_MANAGE_FANGLIANG, IDC_CMB_CAR_MANAGE_LEIBIE })
        EXPECT_EQ(page.GetDlgItemText(id), "") << id;
    // The stored ids have to go along with the visible texts. An id left here would let the next
    // session act on a vehicle or driver chosen in this one.
    EXPECT_TRUE(page.m_strSelVehicleId.empty());
    for (int id : { IDC_EDT_SUB_JSY_NAME, IDC_CMB_CHEPAI, IDC_EDT_SUB_JSY_SHENFENZHENG, IDC_EDT_SUB_JSY_JSZH })
        EXPECT_EQ(driver.GetDlgItemText(id), "") << id;
    EXPECT_TRUE(driver.m_strDriverID.empty());
}

TEST_F(VehiclePageTest, VehicleGoneSinceItsSelectionSendsNothing)
{
    OpenVehicles();
    Select("川A10003(03)");
    // The vehicle leaves the client's records while the page still has it selected. The page must
    // look it up again at the press and drop the change when it is not found.
    ASSERT_TRUE(RemoveVehicle("103"));
    Confirm("33", "10");
    EXPECT_TRUE(Sent("SetState").empty());
    EXPECT_TRUE(Boxes().empty());
}

// The record a records form is editing, changed or deleted by another desk:
// the clerk is told once in a box that names it, the form keeps what was
// typed, and "保存" sends that. A change of another record tells nothing.
struct EditedFormCase {
    const char* name;
    bool bDriver;
    const char* dotype; // the other desk's notice
    // False aims the notice at another record of the same kind, for which no box is expected.
    bool bSameRecord;
    const char* box; // or null
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const EditedFormCase& c, std::ostream* os)
{
    *os << c.name;
}

// RecordsPageTest is a plain fixture, so the parameter interface is added beside it to let TEST_P
// use the cases.
class EditedFormTest : public RecordsPageTest, public ::testing::WithParamInterface<EditedFormCase> { };

TEST_P(EditedFormTest, TheFormKeepsItsTextAndTheClerkIsToldOnce)
{
    const EditedFormCase& c = GetParam();
    Open();
    if (c.bDriver)
        Press(IDC_RAD_SEC_MENU_JIASHIYUAN);
    CListCtrl& list = c.bDriver ? DriverList() : CustomerList();
    // Plain numbers, as the server and the notices use them; the prefix "JS" or "KH" is put in
    // front for the rows.
    const std::string edited = c.bDriver ? "1" : "12";
    const std::string other = c.bDriver ? "2" : "2001";
    list.SetItemSelected(RowOf(list, (c.bDriver ? "JS" : "KH") + edited), true);
    Press(IDC_BTN_SUB_UPDATE);
    // The two forms are of different classes, and the conditional operator needs both sides as the
    // common base.
    CUIWnd& form
        = c.bDriver ? static_cast<CUIWnd&>(*m_pMain->m_pDriverEdit) : static_cast<CUIWnd&>(*m_pMain->m_pCustomerEdit);
    ASSERT_TRUE(form.isVisible());
    const int nameId = c.bDriver ? IDC_EDT_SUB_JSY_NAME : IDC_EDT_SUB_JBXX_MC;
    // Typed but not saved. This is the text that neither the notice nor the fetch after it may
    // overwrite.
    form.SetDlgItemText(nameId, "改过的名字");

    const std::string number = c.bSameRecord ? edited : other;
    const bool bDel = std::string(c.dotype) == "del";
    // The server's data is changed before the notice, because the client fetches the record when
    // the notice arrives.
    m_sim->EditFixture([&](sim::Fixture& f) {
        if (c.bDriver) {
            auto it = std::find_if(f.drivers.begin(), f.drivers.end(),
                [&](const sim::Driver& d) { return std::to_string(d.id) == number; });
            ASSERT_NE(it, f.drivers.end());
            if (bDel)
                f.drivers.erase(it);
            else
                it->bodyID = "510100199001010000";
        } else {
            auto it = std::find_if(
                f.customers.begin(), f.customers.end(), [&](const sim::Customer& k) { return k.number == number; });
            ASSERT_NE(it, f.customers.end());
            if (bDel)
                f.customers.erase(it);
            else
                it->remark = "另一调度台修改";
        }
    });
    // Counted before the notice, so that a fetch made earlier is not taken for the answer to it.
    const std::size_t nFetches = Sent(c.bDriver ? "driver" : "kehuguanli", "5").size();
    ASSERT_TRUE(m_sim->PushChangeNotice(c.bDriver ? "driver" : "client", c.dotype, number));
    // Handled: the record fetched again, or the row gone.
    ASSERT_TRUE(m_sim->WaitUntil(
        [&] {
            // A delete is seen by its row disappearing, any other notice by one more fetch with
            // dotype 5.
            if (bDel)
                return RowOf(list, (c.bDriver ? "JS" : "KH") + number) < 0;
            return Sent(c.bDriver ? "driver" : "kehuguanli", "5").size() > nFetches;
        },
        5000ms));
    // Handles the events still queued, so that a box opened after the fetch is counted, and so
    // that the cases expecting none would catch one.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The whole list is compared: a second box for the same notice fails, as does any box in the
    // cases without a text.
    EXPECT_EQ(Boxes(), c.box ? std::vector<std::string> { c.box } : std::vector<std::string> {});
    EXPECT_EQ(form.GetDlgItemText(nameId), "改过的名字");

    form.SendCommand(IDC_BTN_USER_SUBMIT);
    // The save goes out as an update with the typed name even after the record was deleted on the
    // server; what the server answers is not checked here.
    const auto saves = Sent(c.bDriver ? "driver" : "kehuguanli", "2");
    ASSERT_EQ(saves.size(), 1u);
    const Json::Value& body = saves[0].json["body"];
    EXPECT_EQ(c.bDriver ? body["name"].asString() : body["information"]["name"].asString(), "改过的名字");
}

// The case names become part of the test names, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Notices, EditedFormTest,
    ::testing::Values(EditedFormCase { "CustomerItselfChanged", false, "update", true, "客户KH12已被其他用户修改" },
        EditedFormCase { "CustomerItselfDeleted", false, "del", true, "客户KH12已被其他用户删除" },
        EditedFormCase { "OtherCustomerChanged", false, "update", false, nullptr },
        EditedFormCase { "DriverItselfChanged", true, "update", true, "驾驶员JS1已被其他用户修改" },
        EditedFormCase { "DriverItselfDeleted", true, "del", true, "驾驶员JS1已被其他用户删除" },
        EditedFormCase { "OtherDriverChanged", true, "update", false, nullptr }),
    [](const ::testing::TestParamInfo<EditedFormCase>& info) { return std::string(info.param.name); });

} // namespace
