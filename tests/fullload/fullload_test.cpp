// The full load after login against the simulated server: the record lists,
// the pages' rows, trees and combos, the task cards with their vehicle icons
// in their places, the totals line and the page text; a task of an unknown
// plant area, a second load into full lists, a load that cannot be posted.

#include "common/boardfixture.h"
#include "common/loginsession.h"

#include "app/loginwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/combobox.h"
#include "kit/listctrl.h"
#include "kit/treectrl.h"
#include "records/contractwnd.h"
#include "records/customersearchwnd.h"
#include "records/driversearchwnd.h"
#include "records/markerwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace boardfixture;
using namespace std::chrono_literals;

namespace {

// Walks the tree depth first and indents each level by two more spaces, so that one flat vector
// shows both the order and the parent of every item. A customer's contract comes out as "  name",
// a task below it as "    RWD...".
std::vector<std::string> TreeTexts(const CTreeCtrl& tree)
{
    std::vector<std::string> out;
    // The walk is held in a std::function and captured by reference because it calls itself for
    // the children. Siblings are taken by the loop, so the recursion goes only as deep as the
    // tree.
    std::function<void(HTREEITEM, const std::string&)> walk = [&](HTREEITEM item, const std::string& indent) {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            out.push_back(indent + tree.GetItemText(item));
            walk(tree.GetChildItem(item), indent + "  ");
        }
    };
    // Starts at the first top-level item, without indent; an empty tree gives an empty vector.
    walk(tree.GetChildItem(TVI_ROOT), "");
    return out;
}

std::vector<std::string> ComboTexts(const CComboBox& combo)
{
    std::vector<std::string> out;
    for (int i = 0; i < combo.GetCount(); ++i)
        out.push_back(combo.GetLBText(i));
    return out;
}

// Reads the rows in the order the list control holds them, without sorting, so the comparisons
// also check the order of the rows.
std::vector<std::string> ListColumn(const CListCtrl& list, int column)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out.push_back(list.GetItemText(i, column));
    return out;
}

// Follows the links from the head of the list and does not sort, so a wrong place in the list
// fails the comparison just as a missing task does.
std::vector<std::string> TaskNumbers()
{
    std::vector<std::string> out;
    for (const TaskRecord* t = g_pTaskHead; t; t = t->next)
        out.push_back(t->bianhao);
    return out;
}

int CountNotes()
{
    int n = 0;
    for (const TransportNoteRecord* p = g_pNoteHead; p; p = p->next)
        ++n;
    return n;
}

int CountVehicles()
{
    int n = 0;
    for (const VehicleRecord* p = g_pVehicleHead; p; p = p->next)
        ++n;
    return n;
}

class FullLoad : public LoginSession {
protected:
    // Returns a reference, so there is no null to hand back: an absent page and an absent control
    // both end in the exception, which googletest reports as a failure of the running test.
    // ASSERT_TRUE cannot be used here, because it returns without a value.
    template <class T> T& Control(CUIWnd* page, int id)
    {
        T* p = page ? page->GetDlgItemAs<T>(id) : nullptr;
        if (!p)
            throw std::runtime_error("control missing");
        return *p;
    }
    // These accessors look their control up anew on each call, so a snapshot taken after another
    // load reads the controls the pages have then.
    CListCtrl& CustomerList() { return Control<CListCtrl>(m_pMain->m_pCustomerSearch, IDC_LSTCTRL_USER_SEARCH_MAIN); }
    CListCtrl& MarkerList() { return Control<CListCtrl>(m_pMain->m_pMarkerWnd, IDC_LSTCTRL_XLQY_LIST); }
    CListCtrl& DriverList() { return Control<CListCtrl>(m_pMain->m_pDriverSearch, IDC_LSTCTRL_JSY_SEARCH_MAIN); }
    CTreeCtrl& ContractTree() { return Control<CTreeCtrl>(m_pMain->m_pContractWnd, IDC_TREECTRL_GONGCHENG_LIST); }
    CTreeCtrl& TaskTree() { return Control<CTreeCtrl>(m_pMain->m_pTaskSheet, IDC_TREECTRL_WORKORDER_LIST); }
    CComboBox& BoardPlants() { return Control<CComboBox>(m_pMain->m_pDispatchBoard, IDC_CMB_CHANGQU); }
    CComboBox& BoardSort() { return Control<CComboBox>(m_pMain->m_pDispatchBoard, IDC_CMB_SORT); }

    // Null both for a task that is not in the list and for one without a card. Tests that use the
    // result unchecked rely on the task having been loaded with its card.
    static CTaskCardWnd* Card(const std::string& task)
    {
        TaskRecord* t = FindTask(g_pTaskHead, task);
        return t ? t->card.get() : nullptr;
    }
};

} // namespace

TEST_F(FullLoad, LoginFillsTheListsAndEveryPage)
{
    ASSERT_TRUE(LogIn(Make()));

    // Tasks by number, descending; the one of the unknown plant area is left out.
    EXPECT_EQ(TaskNumbers(), (std::vector<std::string> { kTask7, kTask6, kTask5, kTask4, kTask3, kTask2, kTask1 }));
    EXPECT_EQ(m_pMain->State().nTaskCount, 7);
    for (const TaskRecord* t = g_pTaskHead; t; t = t->next) {
        // Stops the test here when a card is missing, since the next line goes through the
        // pointer.
        ASSERT_TRUE(t->card) << t->bianhao;
        EXPECT_EQ(t->card->m_strTaskNo, t->bianhao.str());
    }
    EXPECT_EQ(CountNotes(), 8);
    EXPECT_EQ(CountVehicles(), 12);
    // The site name of each task is its contract's site marker.
    EXPECT_EQ(FindTask(g_pTaskHead, kTask7)->gd_name, "滨江花园工地");

    // Customers at the top of the list: the last one first.
    EXPECT_EQ(ListColumn(CustomerList(), 0), (std::vector<std::string> { "KH1003", "KH1002", "KH1001" }));
    EXPECT_EQ(CustomerList().GetItemText(0, 1), "锦程置业");
    // The list is newest first, so row 2 is KH1001, the first customer.
    EXPECT_EQ(CustomerList().GetItemText(2, 18), "");
    EXPECT_EQ(CustomerList().GetItemText(2, 10), "陈刚");
    // The numbers and telephone numbers show whole.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    // Asks at the centre of each cell whether its text is cut off; an empty answer means that it
    // fits. A column made too narrow for its numbers fails here, and the message shows the text
    // concerned.
    for (int row = 0; row < CustomerList().GetItemCount(); ++row)
        for (int column : { 0, 7, 8, 9, 11, 12, 16, 17 })
            EXPECT_EQ(CustomerList().CutTextAt(CustomerList().GetSubItemRect(row, column).center()), "")
                << CustomerList().GetItemText(row, column);

    EXPECT_EQ(ListColumn(MarkerList(), 0), (std::vector<std::string> { "15", "14", "3", "13", "12", "11", "2", "1" }));
    EXPECT_EQ(MarkerList().GetItemText(0, 1), "东湖公园工地");
    EXPECT_EQ(MarkerList().GetItemText(0, 2), "工地");
    EXPECT_EQ(MarkerList().GetItemText(2, 2), "厂区");
    // Corners sent the wrong way round are stored north-west, south-east.
    const MarkerRecord* plant1 = FindMarker("1", true);
    // The north-west corner has the greater latitude and the smaller longitude, so lat1 and lng1
    // must hold those two whichever way round the server sent the corners.
    ASSERT_TRUE(plant1);
    EXPECT_EQ(plant1->lat1, "30.661500");
    EXPECT_EQ(plant1->lng1, "104.039000");

    // A customer is looked up among the top-level items, a contract among
    // its customer's children: 华阳建设's contracts are not filed under
    // 城建一公司's contract of that name.
    EXPECT_EQ(TreeTexts(ContractTree()),
        (std::vector<std::string> {
            "城建一公司",
            "  滨江花园二期",
            "  华阳建设",
            "华阳建设",
            "  高新大厦主体",
            "  东湖公园景观",
            "锦程置业",
            "  南站立交桥",
            "其他",
            "  天府广场改造",
        }));
    // The branches stand in the order in which tasks 1 to 7 first name them: 其他 comes with task 2,
    // 华阳建设 with task 3. This differs from the contract tree, where 其他 is last, and within a
    // contract the tasks ascend while the task list descends.
    EXPECT_EQ(TreeTexts(TaskTree()),
        (std::vector<std::string> {
            "城建一公司",
            "  滨江花园二期",
            "    RWD" + kTask1,
            "    RWD" + kTask7,
            "  华阳建设",
            "    RWD" + kTask4,
            "其他",
            "  天府广场改造",
            "    RWD" + kTask2,
            "华阳建设",
            "  东湖公园景观",
            "    RWD" + kTask3,
            "  高新大厦主体",
            "    RWD" + kTask6,
            "锦程置业",
            "  南站立交桥",
            "    RWD" + kTask5,
        }));

    // The board's combo has the entry for all plant areas in front of the three areas, and that
    // entry is selected after the load. The task sheet's combo below holds the areas alone.
    EXPECT_EQ(ComboTexts(BoardPlants()), (std::vector<std::string> { "全部厂区", "一号厂区", "二号厂区", "三号厂区" }));
    EXPECT_EQ(BoardPlants().GetCurSel(), 0);
    EXPECT_EQ(BoardSort().GetCurSel(), 1);
    EXPECT_EQ(ComboTexts(Control<CComboBox>(m_pMain->m_pCustomerSearch, IDC_CMB_USER_SEARCH_KHMC)),
        (std::vector<std::string> { "所有", "城建一公司", "华阳建设", "锦程置业" }));
    EXPECT_EQ(ComboTexts(Control<CComboBox>(m_pMain->m_pContractWnd, IDC_CMB_GX_JBXX_GDMC)),
        (std::vector<std::string> { "滨江花园工地", "高新大厦工地", "南站立交工地", "天府广场工地", "东湖公园工地" }));
    EXPECT_EQ(ComboTexts(Control<CComboBox>(m_pMain->m_pTaskSheet, IDC_CMB_RWD_JBXX_CQ)),
        (std::vector<std::string> { "一号厂区", "二号厂区", "三号厂区" }));

    EXPECT_EQ(ListColumn(DriverList(), 0), (std::vector<std::string> { "JS1", "JS2", "JS3", "JS4" }));
    EXPECT_EQ(
        ListColumn(DriverList(), 2), (std::vector<std::string> { "川A10001(01)", "川A10002(02)", "川A20005(05)", "" }));

    // The board: page 1 of 2 in one column, six cards shown; the totals of
    // every task.
    CDispatchBoardWnd& board = *m_pMain->m_pDispatchBoard;
    // Seven tasks at six cards to a page make two pages, the second with one card.
    EXPECT_EQ(board.GetDlgItemText(IDC_STA_PAGE), "共7任务,第1/2页");
    EXPECT_EQ(board.m_nPageCount, 2);
    EXPECT_EQ(m_pMain->m_pCarState->GetDlgItemText(IDC_STA_SHOWPAGE), "共7任务,第1/2页");
    // The list descends, so page 1 takes tasks 7 to 2 and the oldest one, task 1, falls to page 2
    // and stays hidden.
    for (const std::string& task : { kTask7, kTask6, kTask5, kTask4, kTask3, kTask2 })
        EXPECT_FALSE(Card(task)->isHidden()) << task;
    EXPECT_TRUE(Card(kTask1)->isHidden());
    // The first card starts 3 pixels down and the next one 90 pixels further, at 93.
    EXPECT_EQ(Card(kTask7)->y(), 3);
    EXPECT_EQ(Card(kTask6)->y(), 93);
    // The progress is delivered over planned volume: 256.0 / 1650.0 = 0.1552, shown as 15.5%. The
    // hidden card of page 2 counts too, and the board and the car state page must show the same
    // line.
    const std::string totals = "已发车次：22，预计：1650.0,交付:256.0,进度:15.5%";
    EXPECT_EQ(board.m_wndCards.m_strSummary, totals);
    EXPECT_EQ(m_pMain->m_pCarState->GetDlgItemText(IDC_STA_AllInfor), totals);
    // The card's own texts.
    EXPECT_EQ(Card(kTask7)->GetDlgItemText(IDC_STA_QUORLEN_END), "滨江花园工地");
    EXPECT_EQ(Card(kTask7)->GetDlgItemText(IDC_STA_QUORLEN_JD_N), "20.0%");
}

TEST_F(FullLoad, VehicleIconsStandWhereTheirLastTripEventPutsThem)
{
    ASSERT_TRUE(LogIn(Make()));
    // Where an icon can stand: in the waiting places at the plant or the site, or on the road out
    // or back. In the table below, phase 1 goes with the way out and ends at the site with
    // progress 100; phase 2 goes with the way back and ends at the plant with progress 0.
    enum Slot { Plant, Site, Out, Back };
    struct Case {
        std::string task, vehicle, nbId;
        int phase, progress;
        Slot slot;
        int index; // the waiting place at the plant or the site
    };
    const Case cases[] = {
        { kTask7, "101", "01", 1, 40, Out, 0 },
        { kTask7, "102", "02", 1, 100, Site, 0 },
        { kTask7, "103", "03", 2, 80, Back, 0 },
        { kTask7, "112", "12", 1, 1, Out, 0 },
        { kTask6, "104", "04", 2, 0, Plant, 0 },
        { kTask6, "111", "11", 1, 50, Out, 0 },
        { kTask5, "105", "05", 1, 100, Site, 0 },
        { kTask4, "106", "06", 2, 75, Back, 0 },
    };
    for (const Case& c : cases) {
        // Names the vehicle in every failure message of this round of the loop.
        SCOPED_TRACE(c.vehicle);
        CTaskCardWnd* card = Card(c.task);
        ASSERT_TRUE(card);
        const CMyStatic* icon = card->FindVehicleIcon(c.vehicle);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->m_nPhase, c.phase);
        EXPECT_EQ(icon->m_nProgress, c.progress);
        EXPECT_EQ(icon->m_nId, std::stoi(c.vehicle));
        EXPECT_EQ(icon->m_nForward, 0);
        EXPECT_EQ(icon->DrawnText(), c.nbId);
        EXPECT_FALSE(icon->isHidden());
        // The expected places are worked out from the bar as it is laid out on this card, so the
        // test does not depend on the bar's width.
        const QRect bar = card->GetDlgItem(IDC_PRG_QUORLEN_JINDU)->geometry();
        QPoint at;
        switch (c.slot) {
        case Plant:
            // Waiting places lie two to a row, 24 pixels apart: index 0 is at (3, 20), index 1 at
            // (27, 20), index 2 at (3, 44).
            at = QPoint(3 + 24 * (c.index % 2), 20 + 24 * (c.index / 2));
            break;
        case Site:
            // The same grid as at the plant, starting 45 pixels to the right of the bar's end.
            at = QPoint(bar.x() + bar.width() + 45 + 24 * (c.index % 2), 20 + 24 * (c.index / 2));
            break;
        case Out:
            // The share of the way is measured from the left end of the bar in whole pixels, the
            // fraction dropped: progress 40 on a bar 250 wide gives 100, progress 1 gives 2. The
            // height is counted from the bar's lower edge.
            at = QPoint(bar.x() + c.progress * bar.width() / 100, bar.y() + bar.height() - 34);
            break;
        case Back:
            // Progress is again measured from the left, the plant's end, so on the way back a
            // falling value moves the icon towards the plant: at 80 most of the way is still
            // ahead. The height is counted from the bar's upper edge, which keeps the two
            // directions apart.
            at = QPoint(bar.x() + c.progress * bar.width() / 100, bar.y() + 12);
            break;
        }
        EXPECT_EQ(icon->geometry(), QRect(at, QSize(22, 22)));
    }
    // Idle and repaired vehicles are on no card; a task without notes has
    // no icon.
    EXPECT_TRUE(Card(kTask3)->m_vecIcons.empty());
    // Every card is searched, not just one, since an idle vehicle could turn up on a card it never
    // belonged to.
    for (const TaskRecord* t = g_pTaskHead; t; t = t->next)
        for (const char* id : { "107", "108", "109", "110" })
            EXPECT_FALSE(t->card->FindVehicleIcon(id)) << t->bianhao << " " << id;
    // The vehicles on a task carry its number and project.
    const VehicleRecord* v101 = FindVehicle("101");
    EXPECT_EQ(v101->rwdID, kTask7);
    EXPECT_EQ(v101->projectName, "滨江花园二期");
    EXPECT_FALSE(v101->inPlant);
    EXPECT_TRUE(FindVehicle("107")->inPlant);
}

TEST_F(FullLoad, TaskOfAnUnknownPlantAreaIsTracedAndTheLoadGoesOn)
{
    ASSERT_TRUE(LogIn(Make()));
    // The task gets no record at all, so neither the list nor the board has to cope with a task
    // that lacks its plant.
    EXPECT_FALSE(FindTask(g_pTaskHead, kTaskNoPlant));
    EXPECT_NE(TraceText().find("任务" + kTaskNoPlant + "未找到厂区99对应标注"), std::string::npos);
    // The documents after it were loaded and the closing steps ran.
    ASSERT_TRUE(FindTask(g_pTaskHead, kTask7));
    EXPECT_EQ(TaskNumbers().front(), kTask7);
    EXPECT_FALSE(Card(kTask7)->isHidden());
    ASSERT_TRUE(m_pMain->m_pDriverSearch);
    EXPECT_EQ(m_pMain->m_pDriverSearch->m_vecDrivers.size(), 4u);
    // Counts the cards from the list itself and compares with the kept count: a task that was left
    // out must not have raised the count.
    int withCards = 0;
    for (const TaskRecord* t = g_pTaskHead; t; t = t->next)
        withCards += t->card ? 1 : 0;
    EXPECT_EQ(m_pMain->State().nTaskCount, withCards);
}

// At most 60 tasks are loaded: the 61st task of the reply gets no record and
// no card, and the trace shows its document followed by the count of 60 it
// met; the documents after it are still loaded.
TEST_F(FullLoad, SixtyFirstTaskIsLeftOutAfterItsCountLine)
{
    sim::Fixture fixture = Make();
    // A copy, so that the model does not depend on the fixture's task list while the loop adds to
    // it.
    const sim::Task model = *fixture.FindTask(kTask3);
    std::vector<std::string> extra;
    for (int i = 1; i <= 54; ++i) { // the board plant's 7 loadable tasks and 54 more
        sim::Task t = model;
        // Pads the running number to three digits, so that all numbers have the same length: 7
        // gives 20261217007 and 54 gives 20261217054.
        const std::string number = "20261217" + std::string(i < 10 ? "00" : "0") + std::to_string(i);
        t.bianhao = number;
        fixture.tasks.push_back(t);
        extra.push_back(number);
    }
    // The last of the 54 is the 61st loadable task, 7 + 54, and the one before it is the 60th, the
    // last that still fits. The checks below look at both sides of this limit.
    const std::string last = extra.back();
    // A driver document after the tasks.
    sim::Driver driver = fixture.drivers.front();
    driver.id = 77;
    driver.name = "最后司机";
    fixture.drivers.push_back(driver);
    ASSERT_TRUE(LogIn(std::move(fixture)));

    EXPECT_EQ(m_pMain->State().nTaskCount, 60);
    EXPECT_EQ(TaskNumbers().size(), 60u);
    EXPECT_EQ(FindTask(g_pTaskHead, last), nullptr);
    ASSERT_NE(FindTask(g_pTaskHead, extra[extra.size() - 2]), nullptr);
    EXPECT_TRUE(FindTask(g_pTaskHead, extra[extra.size() - 2])->card);
    for (const std::string& item : TreeTexts(TaskTree()))
        EXPECT_EQ(item.find("RWD" + last), std::string::npos) << item;
    // rfind with position 0 can match only at the start, so this checks the beginning of the text
    // and leaves the page numbers after it open.
    EXPECT_EQ(m_pMain->m_pDispatchBoard->GetDlgItemText(IDC_STA_PAGE).rfind("共60任务", 0), 0u);
    const auto& drivers = m_pMain->m_pDriverSearch->m_vecDrivers;
    EXPECT_TRUE(std::any_of(drivers.begin(), drivers.end(), [](const auto& d) { return d->id == "JS77"; }));

    // The trace: each task document, then the count of loaded tasks it met.
    std::vector<std::string> lines;
    const std::string trace = TraceText();
    // Cuts the trace into lines and keeps of each the text after its first double space. A last
    // line without a line end runs to the end of the trace, and stepping past it ends the loop.
    for (std::size_t at = 0; at < trace.size();) {
        std::size_t end = trace.find("\r\n", at);
        if (end == std::string::npos)
            end = trace.size();
        const std::size_t text = trace.find("  ", at);
        // The search for the double space may run on into a later line or find nothing; both give
        // a position not below end, and the line is kept as an empty string. It must not be
        // dropped, because countAfter relies on lines that follow each other in the trace.
        lines.push_back(text < end ? trace.substr(text + 2, end - text - 2) : std::string());
        at = end + 2;
    }
    // Finds the first "askall" line that names the task and returns the line after it. The number
    // is searched with its quotes, so it cannot match as part of a longer one. The bound i + 1
    // keeps the following line inside the vector, and the fallback text makes a missing document
    // readable in the failure.
    const auto countAfter = [&lines](const std::string& task) {
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].rfind("askall", 0) == 0 && lines[i].find("\"" + task + "\"") != std::string::npos)
                return lines[i + 1];
        return std::string("(no document line)");
    };
    // The count is traced before the task is added: the 60th task meets 59 and is taken, the 61st
    // meets 60 and is left out.
    EXPECT_EQ(countAfter(extra[extra.size() - 2]), "59");
    EXPECT_EQ(countAfter(last), "60");
}

// Loads twice without logging out and compares snapshots of lists, trees, combo and counts. Rows
// added to the old ones instead of replacing them would show as doubled entries or a higher count.
TEST_F(FullLoad, SecondLoadWithoutResetReplacesEverything)
{
    ASSERT_TRUE(LogIn(Make()));
    struct Snapshot {
        std::vector<std::string> tasks, customers, markers, drivers, contractTree, taskTree, plants;
        int notes, vehicles, taskCount;
        std::vector<std::size_t> icons;
        // The defaulted comparison covers every member, so a field added to the snapshot is
        // compared without further code.
        bool operator==(const Snapshot&) const = default;
    };
    const auto take = [this] {
        Snapshot s;
        s.tasks = TaskNumbers();
        s.customers = ListColumn(CustomerList(), 0);
        s.markers = ListColumn(MarkerList(), 0);
        s.drivers = ListColumn(DriverList(), 0);
        s.contractTree = TreeTexts(ContractTree());
        s.taskTree = TreeTexts(TaskTree());
        s.plants = ComboTexts(BoardPlants());
        s.notes = CountNotes();
        s.vehicles = CountVehicles();
        s.taskCount = m_pMain->State().nTaskCount;
        for (const TaskRecord* t = g_pTaskHead; t; t = t->next)
            s.icons.push_back(t->card->m_vecIcons.size());
        return s;
    };
    const Snapshot first = take();
    // A QPointer turns null when its widget is destroyed, which lets the end of the test see the
    // old card go without touching freed memory.
    QPointer<CTaskCardWnd> oldCard = Card(kTask7);
    // Sets a filter by hand, so that the check after the load proves that loading clears it.
    m_pMain->m_pDispatchBoard->m_wndCards.m_strPlantFilter = "二号厂区";

    ASSERT_TRUE(m_pMain->LoadAllData());
    EXPECT_TRUE(take() == first);
    // If the old card is destroyed by now, data() is null and this still demands that the task has
    // a new card.
    EXPECT_NE(Card(kTask7), oldCard.data());
    EXPECT_TRUE(m_pMain->m_pDispatchBoard->m_wndCards.m_strPlantFilter.empty());
    EXPECT_FALSE(Card(kTask7)->isHidden());
    // The cards of the first load go with their tasks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return oldCard.isNull(); }, 5000));
}

TEST_F(FullLoad, LoadThatCannotBePostedStopsTheLogin)
{
    // The login is taken in steps here, server first and button later, because the failing reply
    // must be in place before the client asks for its data.
    ASSERT_TRUE(StartServer(Make()));
    m_sim->ScriptHttp("alldata", "", sim::HttpReply::Status(500, "busy"));
    PressLogin();
    ASSERT_TRUE(m_sim->WaitForHttp("alldata", "1"));
    // The client logs out again (the logout request) and never says it is ready.
    ASSERT_TRUE(m_sim->WaitForHttp("login", "2"));
    // Here success means that nothing arrives, so the wait runs its full 300 ms. It comes after
    // the logout request, when the failed login has run its course.
    EXPECT_FALSE(m_sim->WaitForPush("1008", 300ms));
    const std::vector<std::string> boxes = m_responder->BoxTexts();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "连接服务器失败，请重试！"), boxes.end());
    // The client must be back where it was before the login: no session key, the login window
    // shown with its button enabled for another try, and no task counted or listed.
    EXPECT_TRUE(g_strKey.empty());
    EXPECT_FALSE(m_pMain->m_pLoginWnd->isHidden());
    EXPECT_TRUE(m_pMain->m_pLoginWnd->GetDlgItem(IDC_BTN_LOGIN_SUBMIT)->isEnabled());
    EXPECT_EQ(m_pMain->State().nTaskCount, 0);
    EXPECT_FALSE(g_pTaskHead);
}
