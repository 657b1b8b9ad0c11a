// The records a page is given: the plant's lists as they stand, or, for a
// page given none, lists that read as empty and that nothing changes, while
// the plant's own lists stay as they are.
#include "app/model/plantrecords.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "common/plantbuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// What the lists hold, in order: a change by the empty records shows here.
std::string ListsText()
{
    // Each list adds a letter and the key of every record, walked from the head by next, so a
    // record added, lost or moved changes the text. The fixture's tasks give "T20 T10 ", and a
    // sort would turn that into "T10 T20 ". Other fields and the tail pointers do not show here.
    std::string text;
    for (const TaskRecord* t = g_pTaskHead; t; t = t->next)
        text += "T" + t->bianhao.str() + " ";
    for (const VehicleRecord* v = g_pVehicleHead; v; v = v->next)
        text += "V" + v->id.str() + " ";
    for (const CustomerRecord* c = g_pCustomerHead; c; c = c->next)
        text += "K" + c->number.str() + " ";
    for (const ContractRecord* c = g_pContractHead; c; c = c->next)
        text += "H" + c->bianhao.str() + " ";
    for (const MarkerRecord* m = g_pMarkerHead; m; m = m->next)
        text += "M" + m->id.str() + " ";
    // The letter is added even where bianhao is empty, so a note without a number, as the fixture
    // makes it, still counts.
    for (const TransportNoteRecord* n = g_pNoteHead; n; n = n->next)
        text += "N" + n->bianhao.str() + " ";
    for (const GroupRecord* g = g_pGroupHead; g; g = g->next)
        text += "G" + g->groupname.str() + " ";
    return text;
}

// One call a page makes; true when it found or changed something.
struct RecordsCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    // Runs once on the empty records, where it must give false, and once on the plant's, where it
    // must give true. So the fixture has to hold whatever a call looks up.
    std::function<bool(PlantRecords&)> call;
};

const RecordsCase kCases[] = {
    { "Tasks", [](PlantRecords& r) { return r.Tasks() != nullptr; } },
    { "Vehicles", [](PlantRecords& r) { return r.Vehicles() != nullptr; } },
    { "Customers", [](PlantRecords& r) { return r.Customers() != nullptr; } },
    { "Contracts", [](PlantRecords& r) { return r.Contracts() != nullptr; } },
    { "Markers", [](PlantRecords& r) { return r.Markers() != nullptr; } },
    { "Groups", [](PlantRecords& r) { return r.Groups() != nullptr; } },
    { "Notes", [](PlantRecords& r) { return r.Notes() != nullptr; } },
    { "FindTask", [](PlantRecords& r) { return r.FindTask("20") != nullptr; } },
    { "FindCustomer", [](PlantRecords& r) { return r.FindCustomer("1001") != nullptr; } },
    { "FindContract", [](PlantRecords& r) { return r.FindContract("HT1") != nullptr; } },
    { "FindVehicle", [](PlantRecords& r) { return r.FindVehicle("101") != nullptr; } },
    { "FindVehicleKept",
        [](PlantRecords& r) {
            // One lookup object serves both calls, so the second runs with whatever the first left
            // in it and must still find the vehicle.
            VehicleLookup lookup;
            return r.FindVehicle("101", lookup) && r.FindVehicle("101", lookup);
        } },
    { "FindMarkerById", [](PlantRecords& r) { return r.FindMarker("1", true) != nullptr; } },
    { "FindMarkerByName", [](PlantRecords& r) { return r.FindMarkerByName("滨江花园工地") != nullptr; } },
    { "FindTransportNote", [](PlantRecords& r) { return r.FindTransportNote("101", false) != nullptr; } },
    { "SortTasks",
        [](PlantRecords& r) {
            r.SortTasks(0);
            // The fixture adds 20 before 10, so 10 is at the head only after a sort that reached
            // the plant's list.
            return g_pTaskHead->bianhao == "10";
        } },
    { "SortVehiclesByEntryTime",
        [](PlantRecords& r) {
            r.SortVehiclesByEntryTime();
            // 102 is back at 10:00 and 101 at 09:00, so the earlier 101 has to move to the head.
            return g_pVehicleHead->id == "101";
        } },
    { "AppendTask", [](PlantRecords& r) { return r.AppendTask() != nullptr; } },
    { "AppendCustomer", [](PlantRecords& r) { return r.AppendCustomer() != nullptr; } },
    { "AppendContract", [](PlantRecords& r) { return r.AppendContract() != nullptr; } },
    { "RemoveTask", [](PlantRecords& r) { return r.RemoveTask(g_pTaskHead); } },
    {
        "DeleteCustomer",
        [](PlantRecords& r) {
            r.DeleteCustomer("1001");
            // The plant's list is asked through the global function, not through r: the empty
            // records find no customer anyway, and would make an untouched list look like a
            // deletion.
            return ::FindCustomer(g_pCustomerHead, "1001") == nullptr;
        },
    },
    {
        "DeleteContract",
        [](PlantRecords& r) {
            r.DeleteContract("HT1");
            return ::FindContract("HT1") == nullptr;
        },
    },
    {
        "DeleteMarker",
        [](PlantRecords& r) {
            r.DeleteMarker("1");
            return ::FindMarker("1", true) == nullptr;
        },
    },
};

// Fills the lists anew for each case, because the cases delete, append and sort on the same global
// lists.
class RecordsOfAPage : public ::testing::TestWithParam<RecordsCase> {
protected:
    void SetUp() override
    {
        // Records left by an earlier test would stand before the new ones and change the heads
        // that the cases look at.
        FreeAllRecords();
        PlantBuilder plant;
        plant.Plant("1", "一号厂区");
        plant.Site("11", "滨江花园工地");
        plant.Customer("1001", "城建一公司");
        plant.Contract("HT1").Project("滨江花园二期").Customer("1001");
        // Tasks and vehicles out of the orders the sorts make.
        plant.Task("20").Contract("HT1");
        plant.Task("10").Contract("HT1");
        plant.Vehicle("102").Back("2026-12-16 10:00:00");
        plant.Vehicle("101").Back("2026-12-16 09:00:00");
        // The FindTransportNote case passes false and so finds this note by its vehicle, not by
        // its number.
        AppendTransportNote()->vhcID = "101";
        AppendGroup()->groupname = "一车队";
    }
    void TearDown() override { FreeAllRecords(); }
};

TEST_P(RecordsOfAPage, TheEmptyRecordsFindNothingAndChangeNothing)
{
    const std::string before = ListsText();
    EXPECT_FALSE(GetParam().call(PlantRecords::Empty()));
    // Catches a change that the call's result does not tell, such as an append that returns null
    // but leaves a node behind.
    EXPECT_EQ(ListsText(), before);
}

TEST_P(RecordsOfAPage, ThePlantsRecordsAreItsLists)
{
    // Made without arguments, the records work on the global lists that SetUp filled.
    PlantRecords records;
    EXPECT_TRUE(GetParam().call(records));
}

INSTANTIATE_TEST_SUITE_P(Calls, RecordsOfAPage, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<RecordsCase>& info) { return std::string(info.param.name); });

// The task sheet takes back the very task it appended when its card cannot
// be made: an older task of the same number stays, and the list goes on
// from it.
TEST(PlantRecordsTest, RemoveTaskTakesThatTaskNotTheFirstOfItsNumber)
{
    // There is no fixture here, so the test empties the global lists itself, now and at its end.
    FreeAllRecords();
    PlantRecords records;
    TaskRecord* pOlder = PlantBuilder().Task("30");
    TaskRecord* pNew = records.AppendTask();
    // Both tasks now have the number 30 and pOlder comes first, so a removal by number would take
    // the wrong one.
    pNew->bianhao = "30";

    EXPECT_TRUE(records.RemoveTask(pNew));
    EXPECT_EQ(g_pTaskHead, pOlder);
    EXPECT_EQ(g_pTaskHead->next, nullptr);
    // The tail has to go back to pOlder, or the next append would link to the removed node.
    EXPECT_EQ(g_pTaskTail, pOlder);
    EXPECT_FALSE(records.RemoveTask(nullptr));

    TaskRecord* pAfter = records.AppendTask();
    EXPECT_EQ(pOlder->next, pAfter);
    FreeAllRecords();
}

} // namespace
