// The record lists: appending, lookups, unlinks with the tail and cursors
// kept right, and freeing everything.
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/model/recordsort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lists are global, so every test has to leave them empty for the next one; a test can then
// count on starting without records.
class RecordListsTest : public ::testing::Test {
protected:
    void TearDown() override { FreeAllRecords(); }
};

// Walks from the head by next only. It shows the order and the links, but a wrong tail pointer
// does not show, so tests check g_pContractTail separately.
std::vector<std::string> ContractNumbers()
{
    std::vector<std::string> numbers;
    for (ContractRecord* p = g_pContractHead; p; p = p->next)
        numbers.push_back(p->bianhao);
    return numbers;
}

// Duplicates are kept: each number gets its own node, even one already in the list.
void AddContracts(const std::vector<std::string>& numbers)
{
    for (const std::string& n : numbers)
        AppendContract()->bianhao = n;
}

TEST_F(RecordListsTest, AppendKeepsOrderAndTailAndAddresses)
{
    EXPECT_EQ(g_pVehicleHead, nullptr);
    VehicleRecord* first = AppendVehicle();
    first->id = "1";
    VehicleRecord* second = AppendVehicle();
    second->id = "2";
    EXPECT_EQ(g_pVehicleHead, first);
    EXPECT_EQ(g_pVehicleTail, second);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, nullptr);
    // A new vehicle starts with -1 here, not 0.
    EXPECT_EQ(second->plantMarkerId, -1);
    // Adds 197 more vehicles. The two lookups after the loop must still give the first pointers,
    // so nodes may not move in memory as the list grows; callers hold such pointers.
    for (int i = 3; i < 200; ++i)
        AppendVehicle()->id = std::to_string(i);
    EXPECT_EQ(FindVehicle("1"), first);
    EXPECT_EQ(FindVehicle("2"), second);

    // The lists without a tail append after their last node.
    MarkerRecord* m1 = AppendMarker();
    MarkerRecord* m2 = AppendMarker();
    TransportNoteRecord* n1 = AppendTransportNote();
    TransportNoteRecord* n2 = AppendTransportNote();
    EXPECT_EQ(g_pMarkerHead, m1);
    EXPECT_EQ(m1->next, m2);
    EXPECT_EQ(g_pNoteHead, n1);
    EXPECT_EQ(n1->next, n2);
}

// One removal: the contract numbers in the list before, the number to delete, and the numbers
// expected after, in order.
struct UnlinkCase {
    std::vector<std::string> before;
    std::string removed;
    std::vector<std::string> after;
};

TEST_F(RecordListsTest, DeleteContractKeepsHeadTailAndCursor)
{
    const std::vector<UnlinkCase> cases = {
        { { "A", "B", "C" }, "A", { "B", "C" } }, // head
        { { "A", "B", "C" }, "B", { "A", "C" } }, // middle
        { { "A", "B", "C" }, "C", { "A", "B" } }, // tail
        { { "A" }, "A", {} }, // only node
        { { "A", "B", "A" }, "A", { "B", "A" } }, // first match only
        { { "A", "B" }, "X", { "A", "B" } }, // no match
        { {}, "A", {} }, // empty list
    };
    for (const UnlinkCase& c : cases) {
        SCOPED_TRACE(c.removed);
        // The cases share the global lists, so each one has to start from an empty list.
        FreeAllRecords();
        AddContracts(c.before);
        ContractRecord* target = FindContract(c.removed);
        // The cursor is put on the very node that will go, the worst case for it. Where nothing
        // matches, as with "X", target and cursor are both null.
        g_pContractCur = target;
        DeleteContract(c.removed);
        EXPECT_EQ(ContractNumbers(), c.after);
        if (target) {
            // The cursor must be cleared with its node, or it would point at a record no longer in
            // the list.
            EXPECT_EQ(g_pContractCur, nullptr);
        }
        // Holds in both directions: the head is null exactly when no number is left.
        EXPECT_EQ(g_pContractHead == nullptr, c.after.empty());
        if (c.after.empty()) {
            EXPECT_EQ(g_pContractTail, nullptr);
        } else {
            // An ASSERT, because the next lines read through the tail and a null one has to end
            // the test first.
            ASSERT_NE(g_pContractTail, nullptr);
            EXPECT_EQ(g_pContractTail->next, nullptr);
            // Read together with the null next above, this puts the tail on the last node.
            // Removing "A" from A, B, A leaves B, A, so the tail is the second "A".
            EXPECT_EQ(g_pContractTail->bianhao, c.after.back());
        }
    }
}

TEST_F(RecordListsTest, AppendAfterDeletingTheLastNodeLinksAfterTheNewLast)
{
    AddContracts({ "A", "B", "C" });
    DeleteContract("C");
    // Works only if the deletion moved the tail back to "B"; with a tail still on "C", "D" would
    // hang on a removed node and be missing from the walk.
    AppendContract()->bianhao = "D";
    EXPECT_EQ(ContractNumbers(), (std::vector<std::string> { "A", "B", "D" }));
    EXPECT_EQ(g_pContractTail->bianhao, "D");

    DeleteContract("A");
    DeleteContract("B");
    DeleteContract("D");
    // The list was emptied one node at a time, so this append must set head and tail again, as on
    // a list never used.
    AppendContract()->bianhao = "E";
    EXPECT_EQ(ContractNumbers(), (std::vector<std::string> { "E" }));
    EXPECT_EQ(g_pContractHead, g_pContractTail);
}

TEST_F(RecordListsTest, ListsWithoutATailAppendAfterTheirLastNode)
{
    for (const char* n : { "1", "2", "3" }) {
        AppendMarker()->id = n;
        AppendTransportNote()->bianhao = n;
    }
    // Removing the last node must leave the next of "2" null, since an append finds its place by
    // the end of the chain and not by a tail pointer.
    DeleteMarker("3");
    DeleteTransportNote("3");
    AppendMarker()->id = "4";
    AppendTransportNote()->bianhao = "4";
    std::vector<std::string> markers, notes;
    for (MarkerRecord* p = g_pMarkerHead; p; p = p->next)
        markers.push_back(p->id);
    for (TransportNoteRecord* p = g_pNoteHead; p; p = p->next)
        notes.push_back(p->bianhao);
    EXPECT_EQ(markers, (std::vector<std::string> { "1", "2", "4" }));
    EXPECT_EQ(notes, (std::vector<std::string> { "1", "2", "4" }));

    // Goes in list order, so each deletion takes the current head, and the last one must leave the
    // head null.
    for (const char* n : { "1", "2", "4" }) {
        DeleteMarker(n);
        DeleteTransportNote(n);
    }
    EXPECT_EQ(g_pMarkerHead, nullptr);
    EXPECT_EQ(g_pNoteHead, nullptr);
    MarkerRecord* only = AppendMarker();
    EXPECT_EQ(g_pMarkerHead, only);
    EXPECT_EQ(only->next, nullptr);
}

TEST_F(RecordListsTest, OtherUnlinksWorkByTheirKeys)
{
    for (const char* n : { "1", "2", "3" }) {
        AppendCustomer()->number = n;
        AppendMarker()->id = n;
        AppendTransportNote()->bianhao = n;
        AppendTask()->bianhao = n;
        AppendVehicle()->id = n;
    }
    // The cursor and the tail both stand on customer 3, so one deletion has to put both right: the
    // cursor to null, the tail to customer 2.
    g_pCustomerCur = FindCustomer(g_pCustomerHead, "3");
    DeleteCustomer("3");
    EXPECT_EQ(g_pCustomerCur, nullptr);
    EXPECT_EQ(g_pCustomerTail, FindCustomer(g_pCustomerHead, "2"));
    EXPECT_EQ(FindCustomer(g_pCustomerHead, "3"), nullptr);

    g_pMarkerCur = FindMarker("1", true);
    DeleteMarker("1");
    EXPECT_EQ(g_pMarkerCur, nullptr);
    // Marker 1 was the head, so the head has to pass to marker 2.
    EXPECT_EQ(g_pMarkerHead, FindMarker("2", true));

    DeleteTransportNote("2");
    EXPECT_EQ(FindTransportNote("2", true), nullptr);
    // Note 2 was in the middle, so note 1 must now link straight to note 3.
    EXPECT_EQ(g_pNoteHead->next, FindTransportNote("3", true));

    g_pTaskCur = FindTask(g_pTaskHead, "3");
    EXPECT_TRUE(RemoveTask("3"));
    // The second call finds no 3 any more and reports it by false, without touching the list.
    EXPECT_FALSE(RemoveTask("3"));
    EXPECT_EQ(g_pTaskCur, nullptr);
    EXPECT_EQ(g_pTaskTail, FindTask(g_pTaskHead, "2"));

    EXPECT_TRUE(RemoveVehicle("1"));
    EXPECT_EQ(g_pVehicleHead, FindVehicle("2"));
    EXPECT_FALSE(RemoveVehicle("9"));
}

TEST_F(RecordListsTest, FreeAllEmptiesEveryList)
{
    AppendVehicle();
    AppendGroup();
    AppendContract();
    AppendTask();
    AppendCustomer();
    AppendMarker();
    AppendTransportNote();
    // The cursors are set because freeing the nodes must clear them too, not just the heads and
    // tails.
    g_pVehicleCur = g_pVehicleHead;
    g_pTaskCur = g_pTaskHead;
    FreeAllRecords();
    EXPECT_EQ(g_pVehicleHead, nullptr);
    EXPECT_EQ(g_pVehicleTail, nullptr);
    EXPECT_EQ(g_pVehicleCur, nullptr);
    EXPECT_EQ(g_pGroupHead, nullptr);
    EXPECT_EQ(g_pGroupTail, nullptr);
    EXPECT_EQ(g_pContractHead, nullptr);
    EXPECT_EQ(g_pContractTail, nullptr);
    EXPECT_EQ(g_pTaskHead, nullptr);
    EXPECT_EQ(g_pTaskTail, nullptr);
    EXPECT_EQ(g_pTaskCur, nullptr);
    EXPECT_EQ(g_pCustomerHead, nullptr);
    EXPECT_EQ(g_pCustomerTail, nullptr);
    EXPECT_EQ(g_pMarkerHead, nullptr);
    EXPECT_EQ(g_pNoteHead, nullptr);
    // The lists work again after a reset.
    AppendTask()->bianhao = "7";
    EXPECT_EQ(g_pTaskHead, g_pTaskTail);
}

TEST_F(RecordListsTest, LookupsMatchWholeKeysCaseSensitive)
{
    VehicleRecord* v = AppendVehicle();
    v->id = "101";
    v->code = "沪A12345";
    // 1010 begins with 101, and the lookup of "10" below is the start of both ids; neither may
    // count as a match.
    AppendVehicle()->id = "1010";
    EXPECT_EQ(FindVehicle("101"), v);
    EXPECT_EQ(FindVehicle("10"), nullptr);
    EXPECT_EQ(FindVehicleByPlate("沪A12345"), v);
    // Only the case of one letter differs from the stored plate, and that is enough for no match.
    EXPECT_EQ(FindVehicleByPlate("沪a12345"), nullptr);

    MarkerRecord* plant = AppendMarker();
    plant->id = "5";
    plant->name = "一号厂区";
    // The flag picks the key: true compares the id, false the name. So the name with true finds
    // nothing.
    EXPECT_EQ(FindMarker("5", true), plant);
    EXPECT_EQ(FindMarker("一号厂区", false), plant);
    EXPECT_EQ(FindMarker("一号厂区", true), nullptr);
    EXPECT_EQ(FindMarkerByName("一号厂区"), plant);

    TransportNoteRecord* note = AppendTransportNote();
    note->bianhao = "N1";
    note->vhcID = "101";
    EXPECT_EQ(FindTransportNote("N1", true), note);
    // Here true compares the note's own bianhao and false its vhcID, so "101" is found only with
    // false.
    EXPECT_EQ(FindTransportNote("101", false), note);
    EXPECT_EQ(FindTransportNote("101", true), nullptr);

    GroupRecord* group = AppendGroup();
    group->groupname = "车队一";
    EXPECT_EQ(FindGroup("车队一"), group);

    // A start node other than the head skips the nodes before it.
    TaskRecord* t1 = AppendTask();
    t1->bianhao = "1";
    TaskRecord* t2 = AppendTask();
    t2->bianhao = "1";
    EXPECT_EQ(FindTask(g_pTaskHead, "1"), t1);
    // The search begins at the given node itself, so starting at the second task gives t2 although
    // t1 has the same number.
    EXPECT_EQ(FindTask(t1->next, "1"), t2);
    EXPECT_EQ(FindTask(nullptr, "1"), nullptr);
    // There are tasks with the number 1 but no contract, and the lists must not answer for each
    // other.
    EXPECT_EQ(FindContract("1"), nullptr);
}

// The lookups that go through an index answer like a walk of the list after
// keys are written, nodes removed and the list sorted.
TEST_F(RecordListsTest, IndexedLookupsFollowKeyChangesRemovalsAndSorts)
{
    // Tasks and markers are both 3, 1, 2, 1, so the key "1" has a first answer in second place and
    // another at the end.
    for (const char* n : { "3", "1", "2", "1" }) {
        TaskRecord* t = AppendTask();
        t->bianhao = n;
        MarkerRecord* m = AppendMarker();
        m->id = n;
        m->name = std::string("站") + n;
    }
    // These lookups come before the keys change, so that an index, once made, holds the old keys
    // and has to notice the writes below.
    TaskRecord* firstOne = FindTask(g_pTaskHead, "1");
    MarkerRecord* markerOne = FindMarker("1", true);
    ASSERT_NE(firstOne, nullptr);
    EXPECT_EQ(FindMarkerByName("站1"), markerOne);

    // A key written after the index was made.
    firstOne->bianhao = "9";
    markerOne->id = "9";
    markerOne->name = "站9";
    EXPECT_EQ(FindTask(g_pTaskHead, "9"), firstOne);
    // After the write the list is 3, 9, 2, 1: two steps on from the node now called 9 is the last
    // one.
    EXPECT_EQ(FindTask(g_pTaskHead, "1"), firstOne->next->next); // the other "1"
    EXPECT_EQ(FindMarker("9", true), markerOne);
    EXPECT_EQ(FindMarkerByName("站9"), markerOne);
    EXPECT_EQ(FindMarkerByName("站1"), markerOne->next->next);

    // Removed nodes are never answered.
    EXPECT_TRUE(RemoveTask("1"));
    DeleteMarker("1");
    EXPECT_EQ(FindTask(g_pTaskHead, "1"), nullptr);
    EXPECT_EQ(FindMarker("1", true), nullptr);
    EXPECT_EQ(FindMarkerByName("站1"), nullptr);

    // A sorted list: the head moved, the nodes are the same.
    g_pTaskHead = SortTasks(g_pTaskHead, 0);
    // The tasks were 3, 9, 2 after the removal, and the sort brings 2 to the front. It returns the
    // new head, which the caller has to store.
    EXPECT_EQ(g_pTaskHead->bianhao, "2");
    EXPECT_EQ(FindTask(g_pTaskHead, "3")->bianhao, "3");
    EXPECT_EQ(FindTask(g_pTaskHead, "9"), firstOne);
}

TEST_F(RecordListsTest, IndexedLookupsTakeNodesAppendedAfterAnyOtherChange)
{
    // The vehicles come one message after another, each looked up as it
    // comes; now and then the list loses, reorders or frees its nodes.
    std::vector<VehicleRecord*> all;
    // Each new vehicle gets an earlier hour than the one before, 09, 08, 07 and so on for up to
    // ten, so the order of adding is the reverse of the order in time. Removed vehicles keep their
    // place in all, so its entries may be used only while their nodes are in the list.
    const auto add = [&](const std::string& id) {
        VehicleRecord* v = AppendVehicle();
        v->id = id;
        v->finishtime = "2026-12-17 0" + std::to_string(9 - all.size() % 10) + ":00:00";
        all.push_back(v);
        return v;
    };
    VehicleRecord* one = add("1");
    EXPECT_EQ(FindVehicle("1"), one);
    VehicleRecord* two = add("2");
    EXPECT_EQ(FindVehicle("2"), two);
    add("2"); // a second "2": the first stays the answer
    VehicleRecord* three = add("3");
    EXPECT_EQ(FindVehicle("2"), two);
    EXPECT_EQ(FindVehicle("3"), three);
    // A miss is asked for on purpose: vehicle 4 is added below and must then be found, so the miss
    // may not be remembered.
    EXPECT_EQ(FindVehicle("4"), nullptr);

    // Lost: the answer is the next "2", and a node appended after is found.
    EXPECT_TRUE(RemoveVehicle("2"));
    VehicleRecord* four = add("4");
    // all holds 1, 2, 2, 3, 4 in order of adding, so index 2 is the second "2", now the first one
    // left.
    EXPECT_EQ(FindVehicle("2"), all[2]);
    EXPECT_EQ(FindVehicle("4"), four);

    // Reordered, then appended to.
    g_pVehicleHead = SortVehiclesByEntryTime(g_pVehicleHead);
    VehicleRecord* five = add("5");
    EXPECT_EQ(FindVehicle("5"), five);
    EXPECT_EQ(FindVehicle("1"), one);

    // Freed and made again with the same keys: only the new nodes answer.
    FreeAllRecords();
    // The old pointers are void after the freeing, and an empty all starts the hours at 09 again.
    all.clear();
    VehicleRecord* newOne = add("1");
    // New nodes may get the addresses of freed ones, so an index cannot tell them apart by address
    // alone.
    EXPECT_EQ(FindVehicle("1"), newOne);
    VehicleRecord* newTwo = add("2");
    EXPECT_EQ(FindVehicle("2"), newTwo);
    EXPECT_EQ(FindVehicle("3"), nullptr);
}

TEST_F(RecordListsTest, FindMarkerAtPointTakesEdgesAndOnlyPlantAreas)
{
    // Has the same corners as the plant below but flag "1". It comes first in the list, so a
    // search that ignored the flag would answer with it.
    MarkerRecord* site = AppendMarker();
    site->flag = "1";
    site->lat1 = "31.000000";
    site->lng1 = "121.000000";
    site->lat2 = "30.000000";
    site->lng2 = "122.000000";
    EXPECT_EQ(FindMarkerAtPoint(121.5f, 30.5f), nullptr);

    MarkerRecord* plant = AppendMarker();
    plant->flag = "0";
    // The first corner has the greater latitude and the smaller longitude, the second the reverse,
    // so the area runs from 30 to 31 in latitude and from 121 to 122 in longitude.
    plant->lat1 = "31.000000";
    plant->lng1 = "121.000000";
    plant->lat2 = "30.000000";
    plant->lng2 = "122.000000";
    struct Case {
        float lng, lat;
        bool inside;
    };
    // One point inside, three on an edge or corner, then four that each pass just one of the four
    // limits. The edge values are whole numbers, which a float holds exactly.
    const Case cases[] = {
        { 121.5f, 30.5f, true },
        { 121.0f, 30.5f, true },
        { 122.0f, 31.0f, true },
        { 121.0f, 30.0f, true },
        { 122.5f, 30.5f, false },
        { 121.5f, 31.5f, false },
        { 120.9f, 30.5f, false },
        { 121.5f, 29.5f, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lng) + "," + std::to_string(c.lat));
        EXPECT_EQ(FindMarkerAtPoint(c.lng, c.lat), c.inside ? plant : nullptr);
    }
}

TEST_F(RecordListsTest, TaskStartTimeFollowsQTime)
{
    TaskRecord* task = AppendTask();
    EXPECT_TRUE(task->startTime.isValid());
    AssignTaskQTime(*task, "2024-05-01 08:30:00.0");
    // The fraction ".0" is cut from the stored text.
    EXPECT_EQ(task->q_time, "2024-05-01 08:30:00");
    EXPECT_EQ(task->startTime, QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0)));
    AssignTaskQTime(*task, "");
    // An empty text leaves the earlier start time in place.
    EXPECT_EQ(task->startTime, QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0)));
    AssignTaskQTime(*task, "2024/5/2 9:05");
    // Slashes and a month, day or hour of one digit are read as well, with the seconds taken as 0.
    EXPECT_EQ(task->startTime, QDateTime(QDate(2024, 5, 2), QTime(9, 5, 0)));
    AssignTaskQTime(*task, "明天");
    EXPECT_TRUE(task->startTime.isValid());
    // A text that is no time does not keep the earlier start time, unlike the empty text, yet what
    // replaces it is still a valid time.
    EXPECT_NE(task->startTime, QDateTime(QDate(2024, 5, 2), QTime(9, 5, 0)));
    AssignTaskQTime(*task, "2024-02-30 08:00:00");
    // 2024 has a 29 February but no 30th. The date must not be carried over to 1 March, as a
    // lenient reading would do.
    EXPECT_NE(task->startTime.date(), QDate(2024, 3, 1));
}

TEST_F(RecordListsTest, DriverRowsAreFreedWithTheirVector)
{
    DriverRows rows;
    rows.push_back(std::make_unique<DriverRecord>());
    rows.back()->id = "JS1";
    // Copies the record itself, not the pointer, so the copy does not depend on the row that is
    // freed below.
    DriverRecord copy = *rows.back();
    EXPECT_EQ(copy.id, "JS1");
    FreeDriverRows(rows);
    EXPECT_TRUE(rows.empty());
}

} // namespace
