// Records changed at another desk reach this client: the simulated server
// pushes a change notice ("1016", markers "1017"), the client fetches the
// record and adds, overwrites or removes it, with its list row, tree item
// and task card.

#include "common/loginsession.h"

#include "app/loginwnd.h"
#include "app/model/recordhelpers.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "app/support/numbers.h"
#include "app/support/textutil.h"
#include "common/testclient.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/taskcardwnd.h"
#include "kit/browserrecorder.h"
#include "kit/combobox.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "kit/treectrl.h"
#include "kit/uiwnd.h"
#include "records/carmanagewnd.h"
#include "records/contractwnd.h"
#include "records/customersearchwnd.h"
#include "records/driversearchwnd.h"
#include "records/managetoolbarwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"
#include "sim/documents.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Addresses the end-to-end test posts to when it acts as another desk: customers go to the first,
// task receipts to the second.
const char* const kClientPath = "/Tarnel/ClientManagerAction.action";
const char* const kSchedulePath = "/Tarnel/vehiclescheduleAction.action";

// The simulated server and the client share the process, so a test can edit the server's data and
// read the client's global record lists directly. EditFixture changes only what the server would
// answer; the client learns of it when the test pushes a notice.
class Notices : public LoginSession {
protected:
    void SetUp() override
    {
        LoginSession::SetUp();
        // Installed before any test logs in, so the scripts sent to the map pages are recorded
        // from the start.
        kit::BrowserRecorder::Install().Reset();
    }
    void TearDown() override
    {
        // The client is taken down first, while the recorder it may still send scripts to is in
        // place.
        LoginSession::TearDown();
        kit::BrowserRecorder::Uninstall();
    }

    // Waits until every message pushed so far has been handled: a state
    // change pushed after them is fetched only once they are.
    void Settle()
    {
        // Counted before the push: a fetch that came quickly would otherwise be part of the
        // starting count, and the wait below would look for one more that never comes.
        const std::size_t before = m_sim->HttpRequests("StateData").size();
        ASSERT_TRUE(m_sim->PushStateChange("101"));
        ASSERT_TRUE(m_sim->WaitUntil([&] { return m_sim->HttpRequests("StateData").size() > before; }, 10000ms));
        ASSERT_TRUE(m_sim->WaitUntil([] { return true; }, 50ms));
    }

    // Pushes one notice and waits until it has been handled.
    void Notice(const std::string& type, const std::string& dotype, const std::string& id)
    {
        // A failed ASSERT leaves only this helper, so the test goes on and its own checks fail as
        // well.
        ASSERT_TRUE(m_sim->PushChangeNotice(type, dotype, id));
        Settle();
    }

    // A missing page or control gives an empty list, so the caller's check fails instead of the
    // test crashing.
    std::vector<std::string> ListColumn(CUIWnd* page, int id, int column = 0) const
    {
        std::vector<std::string> texts;
        if (auto* list = page ? page->GetDlgItemAs<CListCtrl>(id) : nullptr)
            for (int i = 0; i < list->GetItemCount(); ++i)
                texts.push_back(list->GetItemText(i, column));
        return texts;
    }
    // Compares whole texts: "KH1002" does not match a longer text that contains it.
    static bool Has(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    std::vector<std::string> CustomerRows() const
    {
        return ListColumn(m_pMain->m_pCustomerSearch, IDC_LSTCTRL_USER_SEARCH_MAIN);
    }
    // Every item text of a tree, depth first.
    static std::vector<std::string> TreeTexts(CTreeCtrl* tree)
    {
        std::vector<std::string> texts;
        if (!tree)
            return texts;
        // Items are taken from the back, so siblings come out last first: for roots A and B, B and
        // all below it precede A. Callers may test only whether a text is present, not its place.
        std::vector<HTREEITEM> stack;
        for (HTREEITEM i = tree->GetChildItem(TVI_ROOT); i; i = tree->GetNextSiblingItem(i))
            stack.push_back(i);
        while (!stack.empty()) {
            HTREEITEM item = stack.back();
            stack.pop_back();
            texts.push_back(tree->GetItemText(item));
            for (HTREEITEM c = tree->GetChildItem(item); c; c = tree->GetNextSiblingItem(c))
                stack.push_back(c);
        }
        return texts;
    }
    std::vector<std::string> TaskTree() const
    {
        return TreeTexts(m_pMain->m_pTaskSheet->GetDlgItemAs<CTreeCtrl>(IDC_TREECTRL_WORKORDER_LIST));
    }
    std::vector<std::string> ContractTree() const
    {
        return TreeTexts(m_pMain->m_pContractWnd->GetDlgItemAs<CTreeCtrl>(IDC_TREECTRL_GONGCHENG_LIST));
    }
    static int CardCount()
    {
        // Counts tasks that own a card, not records; a task without one is left out.
        int n = 0;
        for (TaskRecord* t = g_pTaskHead; t; t = t->next)
            n += t->card ? 1 : 0;
        return n;
    }

    sim::Task NewTask(const std::string& number) const
    {
        // Copies the second task of the server's data, so the new one refers to a customer,
        // contract and site that exist. The amount "77" marks it in later checks. The caller still
        // has to add it to the fixture.
        sim::Task t = m_sim->GetFixture().tasks[1];
        t.bianhao = number;
        t.guliang = "77";
        return t;
    }
};

// ------------------------------------------------------------------ the table

TEST_F(Notices, AddOfAKnownRecordChangesNothing)
{
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    // The server's values now differ from the loaded ones, so an add that overwrote the records
    // would show in the checks below.
    m_sim->EditFixture([](sim::Fixture& f) {
        f.customers[1].information.name = "改名客户";
        f.contracts[1].ht_name = "改名合同";
        f.tasks[1].guliang = "999";
    });
    Notice("client", "add", "1002");
    Notice("contract", "add", "2026002");
    Notice("taskConcrete", "add", "20261216002");
    // These are the values from the login, not the edited ones.
    EXPECT_EQ(FindCustomer(g_pCustomerHead, "1002")->information.name, "华阳建设");
    EXPECT_EQ(FindContract("2026002")->ht_name, "高新大厦主体");
    EXPECT_EQ(FindTask(g_pTaskHead, "20261216002")->guliang, "180");
    // Each was fetched all the same.
    EXPECT_EQ(m_sim->HttpRequests("kehuguanli", "5").size(), 1u);
    EXPECT_EQ(m_sim->HttpRequests("hetongguanli", "5").size(), 1u);
    EXPECT_EQ(m_sim->HttpRequests("renwudanguanli", "5").size(), 1u);
}

TEST_F(Notices, UpdateOfAnUnknownRecordCreatesItWithItsRowTreeItemAndCard)
{
    // An update for an id the client does not hold must act like an add, including the row, tree
    // item and card that a new record gets.
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    const int cards = CardCount();
    // Texts longer than the widths the records once had are kept whole.
    const std::string name = "新来客户四川省成都市青羊区第一建筑工程有限公司";
    const std::string remark = "按月结算并于次月五日前付清全部货款";
    // The contract refers to the new customer and the task below to the new contract, so the
    // notices go out in that order, each handled before the next.
    m_sim->EditFixture([&](sim::Fixture& f) {
        sim::Customer c = f.customers[0];
        c.number = "1009";
        c.information.name = name;
        f.customers.push_back(c);
        sim::Contract k = f.contracts[0];
        k.bianhao = "2026009";
        k.ht_name = "新合同";
        k.kh_num = "1009";
        k.gd_id = "12";
        k.remark = remark;
        f.contracts.push_back(k);
    });
    Notice("client", "update", "1009");
    Notice("contract", "update", "2026009");
    sim::Task added = NewTask("20261216009");
    added.ht_num = "2026009";
    added.ht_name = "新合同";
    // The task reaches the server's data only now, after the records it refers to have arrived at
    // the client.
    m_sim->EditFixture([&added](sim::Fixture& f) { f.tasks.push_back(added); });
    Notice("taskConcrete", "update", "20261216009");

    ASSERT_NE(FindCustomer(g_pCustomerHead, "1009"), nullptr);
    EXPECT_EQ(FindCustomer(g_pCustomerHead, "1009")->information.name, name);
    // The list shows the number with its prefix: record "1009" is row "KH1009". Tasks likewise
    // appear in the tree as "RWD" and their number.
    EXPECT_TRUE(Has(CustomerRows(), "KH1009"));
    ASSERT_NE(FindContract("2026009"), nullptr);
    EXPECT_EQ(FindContract("2026009")->remark, remark);
    EXPECT_TRUE(Has(ContractTree(), "新合同"));
    TaskRecord* task = FindTask(g_pTaskHead, "20261216009");
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(task->card);
    EXPECT_EQ(task->card->m_strTaskNo, "20261216009");
    EXPECT_EQ(task->guliang, "77");
    EXPECT_EQ(task->gd_name, "高新大厦工地");
    EXPECT_EQ(CardCount(), cards + 1);
    // The window's task count has to move with the cards, since the page texts are built on it.
    EXPECT_EQ(m_pMain->State().nTaskCount, cards + 1);
    EXPECT_TRUE(Has(TaskTree(), "RWD20261216009"));
    // The customer's name, not only the task's number, is in the task tree, which ties the new
    // task to the customer that came by the first notice.
    EXPECT_TRUE(Has(TaskTree(), name));
}

// The board's and the strip's page texts and page buttons follow the task
// count together, on every road that changes it: the login's load, the
// refresh's reload, a task's add and delete notices.
TEST_F(Notices, BothPageTextsFollowTheTaskCountOnEveryRoad)
{
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    CDispatchBoardWnd& board = *m_pMain->m_pDispatchBoard;
    CUIWnd& strip = *m_pMain->m_pCarState;
    // Works the expected text out from the cards actually present, so the same check serves after
    // each change. The argument names the step in a failure message. A failed ASSERT leaves only
    // the lambda.
    const auto expectPages = [&](const char* road) {
        const int count = CardCount();
        ASSERT_EQ(m_pMain->State().nTaskCount, count) << road;
        // Six cards to a page, rounded up: 12 cards give 17 / 6 = 2 pages, 13 give 18 / 6 = 3.
        const int pages = (count + 5) / 6;
        const std::string text = "共" + std::to_string(count) + "任务,第" + std::to_string(board.m_nPageNo) + "/"
            + std::to_string(pages) + "页";
        EXPECT_EQ(board.m_nPageCount, pages) << road;
        EXPECT_EQ(board.GetDlgItemText(IDC_STA_PAGE), text) << road;
        EXPECT_EQ(strip.GetDlgItemText(IDC_STA_SHOWPAGE), text) << road;
        const bool bNext = board.m_nPageNo < pages;
        EXPECT_EQ(board.GetDlgItem(IDC_BTN_NEXT)->isEnabled(), bNext) << road;
        EXPECT_EQ(strip.GetDlgItem(IDC_BTN_NEXTPAGE)->isEnabled(), bNext) << road;
        // The two back buttons are compared only with each other; the next buttons above are
        // checked against the page number.
        EXPECT_EQ(board.GetDlgItem(IDC_BTN_UP)->isEnabled(), strip.GetDlgItem(IDC_BTN_PREVIOUSPAGE)->isEnabled())
            << road;
    };
    expectPages("load");

    // Ten more tasks on the server: the refresh reloads them (a third page).
    std::vector<sim::Task> more;
    // Numbers 20261216050 to 20261216059, which the loop with the delete notices builds again in
    // the same way.
    for (int i = 0; i < 10; ++i)
        more.push_back(NewTask("202612160" + std::to_string(50 + i)));
    m_sim->EditFixture([&more](sim::Fixture& f) { f.tasks.insert(f.tasks.end(), more.begin(), more.end()); });
    // The cards are counted straight after this call without a wait, so the check relies on the
    // reload being finished when it returns.
    board.OnRefresh();
    // More than two full pages, without which the third page would not exist.
    ASSERT_GT(CardCount(), 12);
    expectPages("reload");
    board.OnNextPage();
    board.OnNextPage();
    EXPECT_EQ(board.m_nPageNo, 3) << "the third page is reached";
    expectPages("third page");

    const sim::Task added = NewTask("20261216070");
    m_sim->EditFixture([&added](sim::Fixture& f) { f.tasks.push_back(added); });
    Notice("taskConcrete", "add", "20261216070");
    expectPages("add notice");
    // Eleven deletes, this one's ten and the one below, arrive while the board stands on page
    // three, so the page it shows disappears under it.
    for (int i = 0; i < 10; ++i)
        Notice("taskConcrete", "del", "202612160" + std::to_string(50 + i));
    Notice("taskConcrete", "del", "20261216070");
    expectPages("delete notices");
    // The page number has to come down with the page count; left at three it would point past the
    // last page.
    EXPECT_EQ(board.m_nPageNo, board.m_nPageCount) << "the page is kept within the count";
}

TEST_F(Notices, DeleteRemovesTheRecordItsRowAndItsCard)
{
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    // The starting number is kept so that the checks hold whatever the plant's number of tasks.
    const int cards = CardCount();
    Notice("client", "del", "1003");
    Notice("taskConcrete", "del", "20261216002");
    // The notice carries the bare number, while the client's driver record is named "JS2".
    Notice("driver", "del", "2");
    EXPECT_EQ(FindCustomer(g_pCustomerHead, "1003"), nullptr);
    EXPECT_FALSE(Has(CustomerRows(), "KH1003"));
    EXPECT_EQ(FindTask(g_pTaskHead, "20261216002"), nullptr);
    EXPECT_FALSE(Has(TaskTree(), "RWD20261216002"));
    EXPECT_EQ(CardCount(), cards - 1);
    EXPECT_EQ(m_pMain->State().nTaskCount, cards - 1);
    const auto& drivers = m_pMain->m_pDriverSearch->m_vecDrivers;
    EXPECT_TRUE(std::none_of(drivers.begin(), drivers.end(), [](const auto& d) { return d->id == "JS2"; }));
    // A delete needs no fetch.
    EXPECT_TRUE(m_sim->HttpRequests("kehuguanli", "5").empty());
    EXPECT_TRUE(m_sim->HttpRequests("renwudanguanli", "5").empty());
}

// A driver notice ("add", then "update") fetches the driver from the
// schedule address and brings its one row and the driver list up to date.
TEST_F(Notices, DriverAddAndUpdateFetchTheDriverIntoItsRow)
{
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    // A reference to the live list, so the sizes read later show each notice's effect.
    const auto& drivers = m_pMain->m_pDriverSearch->m_vecDrivers;
    const std::size_t loaded = drivers.size();
    // Returns every match, so a driver entered twice shows as two rows. The pointers are into the
    // live list and are fetched again after each notice rather than kept.
    const auto rowsOf9 = [&drivers] {
        std::vector<const DriverRecord*> rows;
        for (const auto& d : drivers)
            if (d->id == "JS9")
                rows.push_back(d.get());
        return rows;
    };
    // The text expected for a vehicle is its plate with its short number in brackets, as in
    // "京A1234(02)". A missing vehicle gives a text that can match no row.
    const auto label = [](const std::string& vehicleId) {
        const VehicleRecord* v = FindVehicle(vehicleId);
        return v ? v->code.str() + "(" + v->nb_ID.str() + ")" : std::string("(no vehicle)");
    };
    // Gathers five columns from each matching row: a duplicated row would give ten texts and fail
    // the comparison.
    const auto listRow = [this] {
        auto* list = m_pMain->m_pDriverSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JSY_SEARCH_MAIN);
        std::vector<std::string> texts;
        for (int i = 0; list && i < list->GetItemCount(); ++i)
            if (list->GetItemText(i, 0) == "JS9")
                for (int c = 0; c < 5; ++c)
                    texts.push_back(list->GetItemText(i, c));
        return texts;
    };

    // The server knows the driver by the number 9; the client shows it as "JS9", and the request
    // asks for "9".
    sim::Driver driver;
    driver.id = 9;
    driver.name = "新来司机";
    driver.licenceNum = "川A驾9";
    driver.vehicleID = 103;
    driver.bodyID = "510100199001010099";
    m_sim->EditFixture([&driver](sim::Fixture& f) { f.drivers.push_back(driver); });
    Notice("driver", "add", "9");

    const std::vector<sim::Request> fetched = m_sim->HttpRequests("driver", "5");
    // Stops here unless exactly one request was made, since the lines below read the first
    // element.
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].path, "/Tarnel/vehiclescheduleAction.action");
    EXPECT_EQ(fetched[0].json["header"]["type"].asString(), "quorlen");
    EXPECT_EQ(fetched[0].json["body"]["id"].asString(), "9");
    EXPECT_EQ(fetched[0].json["body"]["creater"].asString(), "demo");
    EXPECT_EQ(fetched[0].json["body"]["PID"].asString(), "1");
    EXPECT_EQ(fetched[0].json["body"]["userType"].asString(), "1");
    EXPECT_EQ(fetched[0].json["key"].asString(), m_sim->SessionKey());
    ASSERT_EQ(rowsOf9().size(), 1u);
    EXPECT_EQ(drivers.size(), loaded + 1);
    const DriverRecord* row = rowsOf9()[0];
    EXPECT_EQ(row->name, "新来司机");
    EXPECT_EQ(row->licenceNum, "川A驾9");
    EXPECT_EQ(row->vehicleID, "103");
    // The driver's data holds only the vehicle's id, so this text has to be looked up among the
    // client's vehicles.
    EXPECT_EQ(row->vehicleText, label("103"));
    EXPECT_EQ(row->bodyID, "510100199001010099");
    EXPECT_EQ(
        listRow(), (std::vector<std::string> { "JS9", "新来司机", label("103"), "510100199001010099", "川A驾9" }));

    // Changed at another desk: the same row takes the new values.
    m_sim->EditFixture([](sim::Fixture& f) {
        // The same id is changed in place, so the client has to find its row again rather than add
        // one.
        for (sim::Driver& d : f.drivers)
            if (d.id == 9) {
                d.name = "改名司机";
                d.vehicleID = 104;
                d.licenceNum = "川A驾99";
            }
    });
    Notice("driver", "update", "9");
    EXPECT_EQ(m_sim->HttpRequests("driver", "5").size(), 2u);
    ASSERT_EQ(rowsOf9().size(), 1u);
    // Still one more than after the login: the update overwrote the row.
    EXPECT_EQ(drivers.size(), loaded + 1);
    EXPECT_EQ(rowsOf9()[0]->name, "改名司机");
    EXPECT_EQ(rowsOf9()[0]->vehicleID, "104");
    // The vehicle text has to follow the changed id; a stale one would still name vehicle 103.
    EXPECT_EQ(rowsOf9()[0]->vehicleText, label("104"));
    EXPECT_EQ(
        listRow(), (std::vector<std::string> { "JS9", "改名司机", label("104"), "510100199001010099", "川A驾99" }));
}

// A new task without a route length gets the straight line from the
// client, which sends it as the task's; the card and the task view show
// that same text after the notice, after the periodic reload and after
// the next login.
TEST_F(Notices, AWorkedOutRouteLengthIsTheSameAfterReloadAndLogin)
{
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    sim::Task added = NewTask("20261216777");
    // Without a length from the server the client has to work one out.
    added.distance = "";
    m_sim->EditFixture([&added](sim::Fixture& fx) { fx.tasks.push_back(added); });
    // A copy of the server's data that must stay alive as long as the plant and site pointers
    // taken from it.
    const sim::Fixture before = m_sim->GetFixture();
    const sim::Marker* plant = before.PlantOf(added);
    const sim::Marker* site = before.SiteOf(added);
    ASSERT_TRUE(plant && site);
    // Uses the client's own distance and formatting functions between the two centres, so the test
    // fixes which points are measured and the two decimals, not the formula.
    const std::string route
        = FormatFixed(DistanceKm(plant->CentreLat(), plant->CentreLng(), site->CentreLat(), site->CentreLng()), 2);
    // A zero length could not be told from one never worked out.
    ASSERT_NE(route, "0.00");

    // What a dispatcher reads of the route: the card's label, its summary
    // line and "任务查看".
    auto shown = [this](const std::string& taskNo) {
        std::vector<std::string> texts;
        TaskRecord* task = FindTask(g_pTaskHead, taskNo);
        if (!task || !task->card)
            return texts;
        m_pMain->m_pDispatchBoard->m_wndCards.LayoutCards(-1);
        CTaskCardWnd* card = task->card.get();
        texts.push_back(card->GetDlgItemText(IDC_STA_QUORLEN_YJ_N));
        const std::string summary = card->GetDlgItemText(IDC_STA_INFO);
        // The route is what follows the last double space of the summary: from "...  12.34km" this
        // keeps "12.34km".
        texts.push_back(summary.substr(summary.rfind("  ") + 2));
        // The task view runs its own loop, as for the dispatcher.
        m_responder->SetRealLoops(true);
        // Queued before OnTaskView, which does not return until its loop ends: the driver reads
        // the field from inside the loop and then ends it.
        m_responder->QueueLoopDriver([&texts](QWidget& loop) {
            if (auto* wnd = qobject_cast<CUIWnd*>(&loop))
                texts.push_back(wnd->GetDlgItemText(IDC_EDT_RWCK_YUNJU));
            kit::EndLoop(loop);
        });
        card->OnTaskView();
        // Put back so that later boxes and windows do not run real loops.
        m_responder->SetRealLoops(false);
        return texts;
    };
    // The summary alone carries the unit; the label and the task view show the bare number.
    const std::vector<std::string> expected { route, route + "km", route };

    Notice("taskConcrete", "add", added.bianhao);
    EXPECT_EQ(shown(added.bianhao), expected) << "after the notice";
    // The server had an empty length, so finding the worked-out one there proves that the client
    // sent it.
    ASSERT_TRUE(m_sim->WaitUntil(
        [&] {
            const sim::Fixture now = m_sim->GetFixture();
            const sim::Task* kept = now.FindTask(added.bianhao);
            return kept && kept->distance == route;
        },
        10000ms))
        << "the server keeps the length";
    // One request only: the server's notice about the change must not make the client send the
    // length again.
    const auto sent = m_sim->HttpRequests("renwudanguanli", "2");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["body"]["yongliao"]["distance"].asString(), route);
    Settle(); // the server's own notice of the change
    EXPECT_EQ(shown(added.bianhao), expected) << "after the server's notice";

    m_pMain->ReloadAllData();
    ASSERT_TRUE(m_sim->WaitUntil([&] { return shown(added.bianhao).size() == 3; }, 10000ms));
    EXPECT_EQ(shown(added.bianhao), expected) << "after the reload";

    m_pMain->OnLogout();
    // Waits for the list to empty, because the old cards would otherwise satisfy the wait after
    // the new login.
    ASSERT_TRUE(m_sim->WaitUntil([] { return g_pTaskHead == nullptr; }, 10000ms));
    // Cleared so that the last check counts only what the second login sends.
    m_sim->ClearRequests();
    m_pMain->m_pLoginWnd->SendCommand(IDC_BTN_LOGIN_SUBMIT);
    ASSERT_TRUE(m_sim->WaitUntil([&] { return shown(added.bianhao).size() == 3; }, 10000ms)) << "logged in again";
    EXPECT_EQ(shown(added.bianhao), expected) << "after the login";
    // The server holds the length by now, so the load finds nothing left to work out.
    EXPECT_TRUE(m_sim->HttpRequests("renwudanguanli", "2").empty()) << "nothing more to send";
}

// A worked-out length the server refuses is said once, in a box after the
// notice's handling; the card keeps showing it until a load says otherwise.
TEST_F(Notices, ARefusedWorkedOutRouteLengthIsSaidOnce)
{
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    sim::Task added = NewTask("20261216778");
    // A length of "0" is treated as missing, just like the empty text in the test before.
    added.distance = "0";
    m_sim->EditFixture([&added](sim::Fixture& fx) { fx.tasks.push_back(added); });
    // Has to be set up before the notice, since the client sends the length in the course of
    // handling it.
    m_sim->ScriptHttp("renwudanguanli", "2", sim::HttpReply::Refusal("无权修改"));
    // Forgets boxes from the login, so the list below holds only what the notice caused.
    m_responder->Reset();
    Notice("taskConcrete", "add", added.bianhao);
    ASSERT_TRUE(m_sim->WaitUntil([this] { return !m_responder->BoxTexts().empty(); }, 10000ms));
    EXPECT_EQ(m_responder->BoxTexts(), std::vector<std::string> { "错误信息:无权修改" });
    // No second attempt follows the refusal.
    EXPECT_EQ(m_sim->HttpRequests("renwudanguanli", "2").size(), 1u);
    const TaskRecord* task = FindTask(g_pTaskHead, added.bianhao);
    ASSERT_NE(task, nullptr);
    // The client keeps its own figure although the server's stays "0", as the last check shows;
    // the two differ until a load brings the server's value.
    EXPECT_GT(ReadLeadingReal(task->distance.str()), 0.1);
    EXPECT_EQ(m_sim->GetFixture().FindTask(added.bianhao)->distance, "0");
}

TEST_F(Notices, ContractDeleteIsFollowedByAFetchThatChangesNothing)
{
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    // Checked beforehand, so that the absence below is the notice's doing.
    ASSERT_TRUE(Has(ContractTree(), "南站立交桥"));
    // The server still answers with the contract: in this mode it stays away.
    Notice("contract", "del", "2026003");
    EXPECT_EQ(FindContract("2026003"), nullptr);
    EXPECT_FALSE(Has(ContractTree(), "南站立交桥"));
    // A contract's delete does cause a fetch, unlike that of a customer or task, and the contract
    // in the reply must not bring the deleted one back.
    ASSERT_EQ(m_sim->HttpRequests("hetongguanli", "5").size(), 1u);
}

TEST_F(Notices, TaskAddAtSixtyCardsIsLeftOutAndTracedWhileAnUpdateStillWorks)
{
    sim::Fixture f = sim::Fixture::SmallPlant();
    // Starting at ten gives numbers such as 20261216010, clear of the plant's own 20261216001 and
    // the following ones. The loop stops at exactly sixty tasks.
    for (int i = 10; f.tasks.size() < 60; ++i) {
        sim::Task t = f.tasks[1];
        t.bianhao = "202612160" + std::to_string(i);
        f.tasks.push_back(t);
    }
    ASSERT_TRUE(LogIn(f));
    ASSERT_EQ(CardCount(), 60);
    const sim::Task extra = NewTask("20261216999");
    // One edit prepares both cases: a task too many and a change to one that already has its card.
    m_sim->EditFixture([&extra](sim::Fixture& fx) {
        fx.tasks.push_back(extra);
        fx.tasks[0].guliang = "333";
    });
    Notice("taskConcrete", "add", "20261216999");
    Notice("taskConcrete", "update", "20261216001");
    // At sixty cards the new task is dropped whole, so no record without a card is left in the
    // list, and the trace is where this is told.
    EXPECT_EQ(FindTask(g_pTaskHead, "20261216999"), nullptr);
    EXPECT_EQ(CardCount(), 60);
    EXPECT_NE(TraceText().find("任务20261216999未创建：任务卡已达60张"), std::string::npos);
    // The limit concerns new cards only; a task already on the board still takes its changes.
    EXPECT_EQ(FindTask(g_pTaskHead, "20261216001")->guliang, "333");
}

TEST_F(Notices, MarkerWithItsLatitudesUpsideDownIsStoredSwapped)
{
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    m_sim->EditFixture([](sim::Fixture& fx) {
        sim::Marker m = fx.markers[2];
        m.id = 21;
        m.name = "新工地";
        // lat1 is to be the larger of the two. Here 30.50 comes before 30.52, so the client has to
        // exchange them.
        m.lat1 = 30.50;
        m.lat2 = 30.52;
        fx.markers.push_back(m);
    });
    ASSERT_TRUE(m_sim->PushMarkerChange("21", "add"));
    Settle();
    const MarkerRecord* m = FindMarker("21", true);
    ASSERT_NE(m, nullptr);
    // Compared as text: the client keeps the coordinates with six decimals.
    EXPECT_EQ(m->lat1, "30.520000");
    EXPECT_EQ(m->lat2, "30.500000");
    EXPECT_EQ(m->name, "新工地");
    // A marker notice of a "1016" takes the marker away.
    Notice("biaozhu", "update", "21");
    // The marker goes although the notice said "update"; the type alone decides here.
    EXPECT_EQ(FindMarker("21", true), nullptr);
}

TEST_F(Notices, VehicleNoticeRelabelsOnlyTheItemOfItsOldPlate)
{
    sim::Fixture f = sim::Fixture::SmallPlant();
    // The first plate begins with the whole of the second. A search by prefix or part of the text
    // for "京A1234" would also hit "京A12345(01)" and relabel the wrong vehicle.
    f.vehicles[0].code = "京A12345";
    f.vehicles[1].code = "京A1234";
    ASSERT_TRUE(LogIn(f));
    CTreeCtrl* tree = m_pMain->m_pCarManage->Tree();
    // The tree may be filled after the login returns, and the old label has to be there before its
    // replacement can be tested.
    ASSERT_TRUE(m_sim->WaitUntil([&] { return Has(TreeTexts(tree), "京A1234(02)"); }, 10000ms));
    // Copied as a string, because the record itself is overwritten by the notice.
    const std::string finishtime = FindVehicle("102")->finishtime.str();
    m_sim->EditFixture([](sim::Fixture& fx) {
        sim::Vehicle& v = fx.vehicles[1];
        v.code = "京B7777";
        v.nb_ID = "22";
        v.state = "维修中";
        v.groupname = "二车队";
        v.carType = "泵车";
        v.decideCount = 18;
        v.sorttime = "2026-12-16 07:30:00";
        // Differs from the client's value on purpose, so that taking it over would be noticed
        // below.
        v.finishtime = "2026-12-16 23:59:59";
    });
    Notice("vehicle", "update", "102");
    const std::vector<std::string> texts = TreeTexts(tree);
    EXPECT_TRUE(Has(texts, "京B7777(22)"));
    EXPECT_TRUE(Has(texts, "京A12345(01)"));
    EXPECT_FALSE(Has(texts, "京A1234(02)"));
    const VehicleRecord& changed = *FindVehicle("102");
    EXPECT_EQ(changed.code, "京B7777");
    EXPECT_EQ(changed.state, "维修中");
    EXPECT_EQ(changed.groupname, "二车队");
    EXPECT_EQ(changed.carType, "泵车");
    // The server's number 18 is kept by the client as text.
    EXPECT_EQ(changed.decideCount, "18");
    EXPECT_EQ(changed.sorttime, "2026-12-16 07:30:00");
    // The return time is the state change's alone.
    EXPECT_EQ(changed.finishtime, finishtime);

    // A vehicle the client does not know comes from the reply.
    m_sim->EditFixture([](sim::Fixture& fx) {
        sim::Vehicle v = fx.vehicles[2];
        v.id = "150";
        v.code = "京C5000";
        fx.vehicles.push_back(v);
    });
    Notice("vehicle", "update", "150");
    // An update for an unknown vehicle adds it, as with the other kinds of record.
    ASSERT_NE(FindVehicle("150"), nullptr);
    EXPECT_EQ(FindVehicle("150")->code, "京C5000");
}

// ------------------------------------------------------------------ elements

TEST_F(Notices, BadElementSkipsOnlyItselfAndOtherUsersAreIgnored)
{
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    // Customer 1003 is changed on the server too, so that handling the other user's element would
    // show in its name.
    m_sim->EditFixture([](sim::Fixture& fx) {
        fx.customers[0].information.name = "第一个";
        fx.customers[2].information.name = "第三个";
        fx.tasks[0].guliang = "444";
    });
    // Five elements: a good customer, one whose type is an array, a task whose fetch fails, one
    // for another user, and a good task last. The last shows that none of the earlier ones stops
    // the rest.
    Json::Value items(Json::arrayValue);
    items.append(sim::ChangeNoticeItem("demo", 7, "client", "update", "1001"));
    Json::Value bad = sim::ChangeNoticeItem("demo", 7, "client", "update", "1002");
    // An array where a text is expected makes this element unusable, and customer 1002 is never
    // fetched.
    bad["type"] = Json::Value(Json::arrayValue);
    items.append(bad);
    Json::Value failing = sim::ChangeNoticeItem("demo", 7, "taskConcrete", "update", "20261216003");
    // A user id that is no number does not keep the element out: its task is still requested,
    // which is one of the two task requests counted at the end.
    failing["userid"] = "七";
    items.append(failing);
    items.append(sim::ChangeNoticeItem("other", 9, "client", "update", "1003"));
    items.append(sim::ChangeNoticeItem("demo", 7, "taskConcrete", "update", "20261216001"));
    // The fetches of a notice run side by side: the one that fails is told
    // by its id, not by the order in which they reach the server.
    m_sim->EditFixture([](sim::Fixture& fx) {
        fx.tasks.erase(std::remove_if(fx.tasks.begin(), fx.tasks.end(),
                           [](const sim::Task& t) { return t.bianhao == "20261216003"; }),
            fx.tasks.end());
    });
    Json::Value body;
    body["items"] = items;
    ASSERT_TRUE(m_sim->Push("1016", body));
    Settle();
    EXPECT_EQ(FindCustomer(g_pCustomerHead, "1001")->information.name, "第一个");
    EXPECT_EQ(FindTask(g_pTaskHead, "20261216001")->guliang, "444");
    // The element of another user is not even fetched.
    EXPECT_EQ(FindCustomer(g_pCustomerHead, "1003")->information.name, "锦程置业");
    // Only customer 1001 was requested. Of the two task requests, one failed for the removed
    // 20261216003 and one brought 20261216001.
    EXPECT_EQ(m_sim->HttpRequests("kehuguanli", "5").size(), 1u);
    EXPECT_EQ(m_sim->HttpRequests("renwudanguanli", "5").size(), 2u);
}

TEST_F(Notices, UpdateOfACustomerWithoutItsRowUpdatesItAndTellsAfterTheMessage)
{
    // The name box is empty here, so the customer belongs in the list and its missing row is worth
    // a message. The record is updated and the row put back all the same.
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    auto* list = m_pMain->m_pCustomerSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN);
    ASSERT_NE(list, nullptr);
    // A search has narrowed the list to nothing.
    list->DeleteAllItems();
    m_sim->EditFixture([](sim::Fixture& fx) { fx.customers[1].information.name = "华阳建设集团"; });
    Notice("client", "update", "1002");
    EXPECT_EQ(FindCustomer(g_pCustomerHead, "1002")->information.name, "华阳建设集团");
    EXPECT_TRUE(Has(CustomerRows(), "KH1002"));
    // The box comes after the notice has been handled, so it may not be there yet when Notice
    // returns.
    ASSERT_TRUE(m_sim->WaitUntil([&] { return Has(m_responder->BoxTexts(), "未找到KH1002对应列表"); }, 5000ms));
}

// A customer list narrowed by the name filter stays narrowed through the
// notices of other desks: a customer comes in or goes out by the filter in
// the box, and no box speaks of a row the clerk did not look for. The list
// keeps the row selected and both its scroll places.
TEST_F(Notices, TheCustomerFilterHoldsThroughNotices)
{
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    // The records page and its customer list are opened first, since scroll ranges are worked out
    // for a list that is laid out.
    m_pMain->OpenRecordsPage();
    m_pMain->m_pManageToolbar->SendCommand(IDC_RAD_SEC_MENU_KEHU);
    CCustomerSearchWnd& page = *m_pMain->m_pCustomerSearch;
    auto& list = *page.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN);
    auto& nameBox = *page.GetDlgItemAs<CComboBox>(IDC_CMB_USER_SEARCH_KHMC);
    nameBox.SetWindowText("华阳");
    page.SendCommand(IDC_BTN_USER_SEARCH);
    ASSERT_EQ(CustomerRows(), std::vector<std::string> { "KH1002" });
    list.SetItemSelected(0, true);
    // A list narrower than its columns, scrolled to the right.
    list.resize(500, list.height());
    // Lets the list take in its new width, without which the scroll bar would keep its old range.
    QCoreApplication::processEvents();
    // A scroll bar cuts a value off at its maximum, so 200 can be set, and later checked, only if
    // the range is larger.
    ASSERT_GT(list.horizontalScrollBar()->maximum(), 200);
    list.horizontalScrollBar()->setValue(200);

    struct Case {
        const char* name;
        const char* dotype;
        sim::Customer customer;
        std::vector<std::string> rows; // the list after the notice
    };
    // Returns a changed copy and leaves the server's data alone; the loop below stores it when its
    // turn comes.
    auto changed = [this](int index, const std::string& name) {
        sim::Customer c = m_sim->GetFixture().customers[index];
        c.information.name = name;
        return c;
    };
    sim::Customer added = changed(0, "城南建材");
    added.number = "1004";
    // The cases build on one another, each starting from the rows the one before left. The filter
    // is "华阳": the first name lacks it, the third gains it and brings KH1003 in above KH1002, and
    // the new customer lacks it.
    const Case cases[] = {
        { "a customer left out changes and is still left out", "update", changed(0, "城建一公司集团"), { "KH1002" } },
        { "the customer shown changes", "update", changed(1, "华阳建设集团"), { "KH1002" } },
        { "a customer left out now matches", "update", changed(2, "华阳锦程置业"), { "KH1003", "KH1002" } },
        { "a new customer left out", "add", added, { "KH1003", "KH1002" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_responder->Reset();
        // Overwrites the customer with the same number, or appends it when there is none, as for
        // 1004 in the last case.
        m_sim->EditFixture([&](sim::Fixture& f) {
            for (sim::Customer& known : f.customers)
                if (known.number == c.customer.number) {
                    known = c.customer;
                    return;
                }
            f.customers.push_back(c.customer);
        });
        Notice("client", c.dotype, c.customer.number);
        ASSERT_NE(FindCustomer(g_pCustomerHead, c.customer.number), nullptr);
        // The record has to change even when the filter keeps its row out of the list.
        EXPECT_EQ(FindCustomer(g_pCustomerHead, c.customer.number)->information.name, c.customer.information.name);
        EXPECT_EQ(CustomerRows(), c.rows);
        EXPECT_EQ(nameBox.GetWindowText(), "华阳");
        // The streamed text is evaluated only when the check fails, so front() is not reached on
        // an empty list.
        EXPECT_TRUE(m_responder->BoxTexts().empty()) << m_responder->BoxTexts().front();
        ASSERT_GE(list.GetSelectedCount(), 1);
        // In the third case KH1002 moves from the first row to the second, so the selection has to
        // follow the customer, not the row index.
        EXPECT_EQ(list.GetItemText(list.GetSelectedItems().front(), 0), "KH1002");
        EXPECT_EQ(list.horizontalScrollBar()->value(), 200);
    }
}

TEST_F(Notices, MarkerRefreshPassesItsArgumentsAsStringLiterals)
{
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    Json::Value item;
    // The marker's number holds a quote and a bracket that would end the call if pasted into a
    // script as it stands.
    item["data"] = "biaozhu,demo,now,[1\");alert(\"x],[del]#";
    Json::Value body;
    body["items"].append(item);
    ASSERT_TRUE(m_sim->Push("1017", body));
    Settle();
    // Restricted to the monitor page's map, since the recorder also takes scripts meant for other
    // views.
    const std::vector<std::string> scripts
        = kit::BrowserRecorder::Get()->Texts(kit::BrowserRecorder::Kind::Script, &m_pMain->m_pMonitorWnd->m_wndMap);
    const auto call = std::find_if(scripts.begin(), scripts.end(),
        [](const std::string& s) { return s.find("markerRefresh") != std::string::npos; });
    ASSERT_NE(call, scripts.end());
    // The whole number arrives as one escaped string, and "del" becomes "delete" for the page. A
    // raw string literal keeps the backslashes readable.
    EXPECT_NE(call->find(R"(["1\");alert(\"x","","delete","true"])"), std::string::npos) << *call;
}

// ------------------------------------------------------------------ end to end

TEST_F(Notices, ChangesMadeByAnotherDeskReachTheListTreeAndBoard)
{
    // No notice is pushed by hand in this test: the server sends its own when its data changes, so
    // each step waits for the client's records to follow.
    ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
    const int cards = CardCount();
    // Another desk changes a customer through the server's action.
    Json::Value customer;
    // The action expects the number nested in an object of the same name.
    customer["number"]["number"] = "1002";
    customer["information"]["name"] = "华阳建设股份";
    // A session of its own makes the requests below come from a desk other than the logged-in
    // client.
    const std::string otherDesk = m_sim->OpenSession();
    const simtest::HttpResult r
        = simtest::HttpPost(m_sim->HttpPort(), kClientPath, simtest::Envelope("kehuguanli", 2, customer, otherDesk));
    ASSERT_EQ(r.status, 200);
    ASSERT_TRUE(m_sim->WaitUntil(
        [] {
            const CustomerRecord* c = FindCustomer(g_pCustomerHead, "1002");
            return c && c->information.name == "华阳建设股份";
        },
        10000ms));
    auto* list = m_pMain->m_pCustomerSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN);
    // Column 1 holds the customer's name, column 0 the number.
    std::vector<std::string> names = ListColumn(m_pMain->m_pCustomerSearch, IDC_LSTCTRL_USER_SEARCH_MAIN, 1);
    EXPECT_TRUE(Has(names, "华阳建设股份")) << list->GetItemCount();

    // Another desk adds a task: it comes as a new card on the board.
    const std::string taskNo = m_sim->OtherDeskAddsTask();
    ASSERT_FALSE(taskNo.empty());
    ASSERT_TRUE(m_sim->WaitUntil(
        [&] {
            // Waits for the card as well as the record, since the checks below use both.
            TaskRecord* t = FindTask(g_pTaskHead, taskNo);
            return t && t->card;
        },
        10000ms));
    EXPECT_EQ(CardCount(), cards + 1);
    EXPECT_TRUE(Has(TaskTree(), "RWD" + taskNo));
    // A widget is visible only if its parents are, so the dispatch page has to be shown before the
    // card can count as visible.
    m_pMain->OpenDispatchPage();
    ASSERT_TRUE(m_sim->WaitUntil([&] { return FindTask(g_pTaskHead, taskNo)->card->isVisible(); }, 5000ms));

    // Another desk receipts the task: its card leaves this board.
    Json::Value receipt;
    receipt["rwd_ID"] = taskNo;
    const simtest::HttpResult done = simtest::HttpPost(
        m_sim->HttpPort(), kSchedulePath, simtest::Envelope("task_concrte", "2", receipt, otherDesk));
    // The outcome is read from the body, which is also printed when the receipt was refused.
    ASSERT_NE(done.body.find("success"), std::string::npos) << done.body;
    ASSERT_TRUE(m_sim->WaitUntil([&] { return !FindTask(g_pTaskHead, taskNo); }, 10000ms));
    // The card added above is gone again, which brings the board back to its starting number.
    EXPECT_EQ(CardCount(), cards);
    EXPECT_FALSE(Has(TaskTree(), "RWD" + taskNo));
}

} // namespace
