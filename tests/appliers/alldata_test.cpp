// The full load's and the reload's documents written by the session: the
// records before, the documents, the records after and what the pages are to
// show (rows, plant combo entries, tree items, cards and icons).
#include "app/model/loadapply.h"
#include "app/model/loadrules.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/model/replydocs.h"
#include "app/session/alldataapplier.h"
#include "app/session/change.h"
#include "app/support/jsonutil.h"
#include "kit/testresponder.h"
#include "sessionfakes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using session::Change;
using session::RecordItem;
using sessiontest::TableBoard;
using sessiontest::TablePages;

// Feeds small JSON documents through session::AllDataApplier and checks the global record lists,
// the Change gathered for the pages, and the fake pages and board. The fixture empties the lists
// and adds vehicle 55 before a test starts, and Load passes its documents in order through one
// applier. Because the lists are global and the fakes belong to the fixture, a test can call Load
// several times and build on what the earlier calls left. The table tests cover cards that can't
// be made and the task limit, and the icon tests start from a loaded task whose card is on the
// board.
const char* const kPlant = R"({"header":{"obj":"biaozhu"},"body":{"id":3,"name":"一号厂","flag":0}})";
// Flag 1 makes this marker a site and flag 0 makes kPlant a plant: both get a marker row, but only
// the plant becomes a combo entry.
const char* const kSite = R"({"header":{"obj":"biaozhu"},"body":{"id":8,"name":"工地","flag":1}})";
const char* const kCustomer
    = R"({"header":{"obj":"kehuguanli"},"body":{"number":{"number":"12"},"information":{"name":"华建"}}})";
// The texts of the tree items depend on these links: kh_num "12" is the customer's number, gd_id
// "8" the site's id, and a task names this contract by "H1".
const char* const kContract = R"({"header":{"obj":"hetongguanli"},"body":{"hetonghao":{"bianhao":"H1","kh_num":"12"},)"
                              R"("information":{"ht_name":"大楼","gd_id":"8"}}})";

// Plant is the marker's id, not its name, so Task("T9", "3") belongs to kPlant. Both arguments are
// pasted in unescaped and must not hold quotes or backslashes.
std::string Task(const std::string& number, const std::string& plant)
{
    return R"({"header":{"obj":"renwudanguanli"},"body":{"information":{"changqu":")" + plant + R"(","bianhao":")"
        + number + R"("},"hetong":{"ht_num":"H1"},"yongliao":{"distance":"10"}}})";
}

// The numeric id 4 becomes the row id "JS4", and vehicleID 55 finds the vehicle that SetUp adds
// under the text id "55".
const char* const kDriver
    = R"({"header":{"obj":"driver"},"body":{"id":4,"licenceNum":"L","vehicleID":55,"name":"赵","bodyID":"B"}})";

class AllData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        // The lists outlive a fixture object, so they are emptied before the vehicle goes in. The
        // vehicle is made by hand because no document used here creates one, while the driver and
        // the note refer to it.
        FreeAllRecords();
        VehicleRecord* vehicle = AppendVehicle();
        vehicle->id = "55";
        vehicle->code = "京A1";
        vehicle->nb_ID = "9";
    }
    void TearDown() override { FreeAllRecords(); }

    // The documents in order, as one load.
    Change Load(LoadPolicy policy, const std::vector<std::string>& lines)
    {
        // The applier lives for one call only. What carries over to the next Load is in the global
        // lists, the fakes and taskCount.
        session::AllDataApplier applier(policy, pages, board, taskCount);
        Change change;
        for (const std::string& line : lines) {
            Json::Value root;
            // A fatal ASSERT can't be used here, since it needs a function returning void. A line
            // that fails to parse is reported and still applied.
            EXPECT_TRUE(ParseJson(line, root)) << line;
            applier.Apply(reply::ReadAllDataDoc(root), line, change);
        }
        return change;
    }
    static std::vector<std::string> Tasks()
    {
        // The numbers come in list order, so comparing them also checks where each record was
        // placed.
        std::vector<std::string> numbers;
        for (const TaskRecord* t = g_pTaskHead; t; t = t->next)
            numbers.push_back(t->bianhao);
        return numbers;
    }

    QTemporaryDir m_folder;
    TablePages pages;
    TableBoard board;
    // The number of tasks with cards. The applier both reads it, to stop at the limit, and raises
    // it for a new task.
    int taskCount = 0;
};

TEST_F(AllData, FullLoadGathersRowsPlantsAndTreeItemsInDocumentOrder)
{
    const Change change = Load(LoadPolicy::Fresh, { kPlant, kSite, kCustomer, kContract, Task("T9", "3"), kDriver });

    ASSERT_TRUE(g_pCustomerHead);
    // The expected texts are worked out from the loaded records with the model's own functions, so
    // this test checks which items are gathered and in what order, not the wording of those texts.
    Change expected;
    expected.markerRows = { { "3", "一号厂", "厂区" }, { "8", "工地", "工地" } };
    expected.plantComboEntries = { "一号厂" };
    expected.customerRows = { CustomerListRow(*g_pCustomerHead) };
    ASSERT_TRUE(g_pContractHead);
    expected.contractItems = { { ContractParentText(*g_pContractHead,
                                     [] {
                                         // The parent text needs an index over the records, which
                                         // can only be built once the load has filled the lists.
                                         LoadIndex index;
                                         index.Build();
                                         return index;
                                     }()),
        "大楼", "H1" } };
    ASSERT_TRUE(g_pTaskHead);
    const TaskTreeTexts texts = [] {
        LoadIndex index;
        index.Build();
        return ResolveTaskContract(*g_pTaskHead, index);
    }();
    expected.taskItems = { { texts.customer, texts.contract, "T9" } };
    // The whole Change is compared, so a flag or row that should not be there fails the test as
    // well as a missing one.
    EXPECT_EQ(change, expected);
    EXPECT_EQ(Tasks(), std::vector<std::string> { "T9" });
    EXPECT_EQ(pages.cardsMade, std::vector<std::string> { "T9" });
    EXPECT_EQ(taskCount, 1);
    ASSERT_EQ(pages.drivers.size(), 1u);
    // The vehicle text joins the code and the nb_ID from SetUp: "京A1" and "9" give "京A1(9)".
    EXPECT_EQ(pages.drivers[0]->id + ":" + pages.drivers[0]->vehicleText, "JS4:京A1(9)");
}

struct TaskLoadCase {
    const char* name;
    LoadPolicy policy;
    int nCount; // the tasks with cards before
    // What the fake page answers when asked for a card. With false the request is still noted in
    // cardsMade, but a new task does not stay.
    bool bCardsMade;
    bool bKnown; // task T9 with its card before
    std::vector<std::string> tasks; // after
    int nCountAfter;
    std::vector<std::string> cardsMade;
    std::vector<std::string> tips;
    // Whether exactly one tree item is gathered; otherwise none is expected.
    bool bTreeItem;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const TaskLoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class TaskLoad : public AllData, public ::testing::WithParamInterface<TaskLoadCase> { };

TEST_P(TaskLoad, CardsCountAndTree)
{
    const TaskLoadCase& c = GetParam();
    taskCount = c.nCount;
    pages.bCardsMade = c.bCardsMade;
    // This first load is Fresh whatever the case's policy is, and its Change is dropped. It makes
    // plant 3 and contract H1 known, so that afterwards only the plant tells T9 and T5 apart.
    Load(LoadPolicy::Fresh, { kPlant, kContract });
    if (c.bKnown) {
        // The known task is added directly rather than loaded, so cardsMade stays empty and later
        // shows only the requests of the load under test. Its count comes from nCount.
        TaskRecord* task = AppendTask();
        task->bianhao = "T9";
        board.cards.insert("T9");
    }
    const Change change = Load(c.policy, { Task("T9", "3"), Task("T5", "7") });

    EXPECT_EQ(Tasks(), c.tasks);
    EXPECT_EQ(taskCount, c.nCountAfter);
    EXPECT_EQ(pages.cardsMade, c.cardsMade);
    EXPECT_EQ(change.cardTips, c.tips);
    EXPECT_EQ(change.taskItems.size(), c.bTreeItem ? 1u : 0u);
}

// With a count of 60 no new task is taken: a fresh load asks for no card, while a reload still
// overwrites T9, which needs no new place, and leaves T5 out. With a count of 1 and T9 known, a
// reload adds only T5 and ends at 2. If T5's card can't be made, its record goes and the count is
// 1 again.
INSTANTIATE_TEST_SUITE_P(Table, TaskLoad,
    ::testing::Values(
        // T5's plant is not known: left out, and the load goes on.
        TaskLoadCase { "FreshTaskOfAKnownPlant", LoadPolicy::Fresh, 0, true, false, { "T9" }, 1, { "T9" }, {}, true },
        TaskLoadCase {
            "FreshTaskWithoutACardGoesAgain", LoadPolicy::Fresh, 0, false, false, {}, 0, { "T9" }, {}, false },
        TaskLoadCase { "FreshAtTheLimitLoadsNone", LoadPolicy::Fresh, 60, true, false, {}, 60, {}, {}, false },
        // The reload keeps a task of a plant it does not know, traced.
        TaskLoadCase { "ReloadMakesNewOnesWithCards", LoadPolicy::Update, 0, true, false, { "T9", "T5" }, 2,
            { "T9", "T5" }, { "T9", "T5" }, false },
        TaskLoadCase { "ReloadOverwritesAKnownOneAndTipsItsCard", LoadPolicy::Update, 1, true, true, { "T9", "T5" }, 2,
            { "T5" }, { "T9", "T5" }, false },
        TaskLoadCase { "ReloadNewOneWithoutACardGoesWithItsCount", LoadPolicy::Update, 1, false, true, { "T9" }, 1,
            { "T5" }, { "T9" }, false },
        TaskLoadCase {
            "ReloadAtTheLimitOnlyOverwrites", LoadPolicy::Update, 60, true, true, { "T9" }, 60, {}, { "T9" }, false }),
    [](const ::testing::TestParamInfo<TaskLoadCase>& info) { return std::string(info.param.name); });

TEST_F(AllData, ReloadGathersNoRowsAndKeepsEachDriversOneRow)
{
    auto row = std::make_unique<DriverRecord>();
    // This must equal the id made from kDriver's 4, or the reload would not recognise the row as
    // the same driver.
    row->id = "JS4";
    row->name = "旧";
    pages.drivers.push_back(std::move(row));
    const Change change = Load(LoadPolicy::Update, { kPlant, kSite, kCustomer, kContract, kDriver });
    // The marker, customer and contract documents are all new to the lists here, and a reload
    // still gathers nothing for the pages.
    EXPECT_EQ(change, Change());
    ASSERT_EQ(pages.drivers.size(), 1u);
    EXPECT_EQ(pages.drivers[0]->name, "赵");
    pages.bDriverPage = false;
    Load(LoadPolicy::Update, { kDriver });
    EXPECT_EQ(pages.drivers.size(), 1u);
}

// --- The vehicles' icons on the cards ---

const char* const kNote = R"({"header":{"obj":"yunshuguanli"},"body":{"bianhao":"Y1","rwdID":"T9","vhcID":"55",)"
                          R"("fangliang":12,"biaohao":"C30","cq_name":"一号厂","gd_name":"工地"}})";

class IconLoad : public AllData {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base one is called by hand, and
        // first: it empties the lists that the load then fills.
        AllData::SetUp();
        Load(LoadPolicy::Fresh, { kPlant, kSite, kCustomer, kContract, Task("T9", "3") });
        board.cards.insert("T9");
        const TaskRecord* task = FindTask(g_pTaskHead, "T9");
        const VehicleRecord* vehicle = FindVehicle("55");
        // Place() dereferences both records without a check of its own.
        ASSERT_TRUE(task && vehicle);
    }
    // The place a note gives the icon of vehicle 55 on T9's card.
    static session::IconPlace Place()
    {
        const VehicleRecord* vehicle = FindVehicle("55");
        const TaskRecord* task = FindTask(g_pTaskHead, "T9");
        // The unqualified type would be ambiguous to a reader: the model's global IconPlace is
        // copied field by field into session::IconPlace, the type a Change holds. The records are
        // read at the time of the call.
        const ::IconPlace place
            = InitialIconPlace(vehicle->mark, vehicle->flag, vehicle->distance, task->distance, "工地", "一号厂");
        return { place.phase, place.progress };
    }
};

TEST_F(IconLoad, FullLoadAttachesEachIconOnce)
{
    // The same note comes twice in one load; the second must give neither another Attach nor a
    // move.
    const Change change = Load(LoadPolicy::Fresh, { kNote, kNote });
    ASSERT_EQ(change.iconOps.size(), 1u);
    EXPECT_EQ(change.iconOps[0].kind, session::IconOp::Attach);
    EXPECT_EQ(change.iconOps[0].key, (session::IconKey { "T9", "55" }));
    EXPECT_EQ((session::IconPlace { change.iconOps[0].phase, change.iconOps[0].progress }), Place());
    EXPECT_TRUE(change.iconMoves.empty());
}

TEST_F(IconLoad, NoCardNoIcon)
{
    // The task and vehicle records stay, so the missing card alone keeps the icon away.
    board.cards.clear();
    EXPECT_TRUE(Load(LoadPolicy::Fresh, { kNote }).iconOps.empty());
}

TEST_F(IconLoad, ReloadPlacesAnIconAtRestAndLeavesOneOnItsWay)
{
    // An icon at phase 0 and progress 0 is at rest and is moved to the note's place. The same note
    // leaves the icon at phase 2, progress 40 untouched, so a reload does not pull back a truck on
    // its way.
    board.icons[{ "T9", "55" }] = TripIcon { 0, 0, "9" };
    Change change = Load(LoadPolicy::Update, { kNote });
    EXPECT_TRUE(change.iconOps.empty());
    EXPECT_EQ(change.iconMoves, (std::map<session::IconKey, session::IconPlace> { { { "T9", "55" }, Place() } }));

    board.icons[{ "T9", "55" }] = TripIcon { 2, 40, "9" };
    change = Load(LoadPolicy::Update, { kNote });
    EXPECT_TRUE(change.iconOps.empty());
    EXPECT_TRUE(change.iconMoves.empty());
}

TEST_F(IconLoad, ReloadAttachesAMissingIcon)
{
    const Change change = Load(LoadPolicy::Update, { kNote });
    ASSERT_EQ(change.iconOps.size(), 1u);
    EXPECT_EQ(change.iconOps[0].key, (session::IconKey { "T9", "55" }));
}

} // namespace

namespace {

TEST_F(AllData, EmptyingBeforeAFullLoadKeepsVehiclesAndGroups)
{
    Load(LoadPolicy::Fresh, { kPlant, kSite, kCustomer, kContract, Task("T9", "3"), kDriver, kNote });
    GroupRecord* group = AppendGroup();
    group->groupname = "一车队";
    // Without this check the test would also pass if the load had made no records at all.
    ASSERT_TRUE(g_pTaskHead && g_pNoteHead && g_pMarkerHead);
    Change change;
    session::EmptyLoadedRecords(&pages.drivers, taskCount, change);

    EXPECT_FALSE(g_pCustomerHead || g_pContractHead || g_pTaskHead || g_pMarkerHead || g_pNoteHead);
    EXPECT_TRUE(pages.drivers.empty());
    EXPECT_EQ(taskCount, 0);
    EXPECT_TRUE(FindVehicle("55"));
    EXPECT_TRUE(FindGroup("一车队"));
    Change expected;
    expected.bEmptyLoadedPages = true;
    EXPECT_EQ(change, expected);
    // Without the driver page only the records go.
    Change again;
    // The lists are already empty by now, and the pages are still told to empty themselves.
    session::EmptyLoadedRecords(nullptr, taskCount, again);
    EXPECT_EQ(again, expected);
}

// A load ends with the tasks by number, newest first, whatever order the
// documents brought them in; only the full load tells the pages it ended.
TEST_F(AllData, TheEndOfALoadPutsTheTasksNewestFirst)
{
    for (const LoadPolicy policy : { LoadPolicy::Fresh, LoadPolicy::Update }) {
        SCOPED_TRACE(policy == LoadPolicy::Fresh ? "full load" : "reload");
        session::Change emptied;
        // Without emptying, the reload would find the tasks of the first round already in order
        // and prove nothing about its own sorting.
        session::EmptyLoadedRecords(nullptr, taskCount, emptied);
        Load(policy, { kPlant, kSite, kCustomer, kContract, Task("T2", "3"), Task("T9", "3"), Task("T5", "3") });
        Change change;
        if (policy == LoadPolicy::Fresh)
            session::EndFullLoad(change);
        else
            session::EndReload();
        EXPECT_EQ(Tasks(), (std::vector<std::string> { "T9", "T5", "T2" }));
        Change expected;
        expected.bLoadEnded = policy == LoadPolicy::Fresh;
        EXPECT_EQ(change, expected);
    }
    // A load that failed brought nothing: the pages are told all the same.
    session::Change emptied;
    // Ending a load must also cope with an empty task list.
    session::EmptyLoadedRecords(nullptr, taskCount, emptied);
    Change change;
    session::EndFullLoad(change);
    EXPECT_EQ(g_pTaskHead, nullptr);
    EXPECT_TRUE(change.bLoadEnded);
}

} // namespace
