// Orders of the task and vehicle lists.
#include "app/model/recordlist.h"
#include "app/model/records.h"
#include "app/model/recordsort.h"
#include "kit/gbk.h"
#include "kit/testresponder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds small global task and vehicle lists, runs the sorts on them and reads the order back by
// walking from the head. Each walk also checks that the global tail is the node it ended on, so a
// sort has to keep head, links and tail in step. Fixed cases state the rules, and a last test
// compares the vehicle sorts with a plain insertion sort on 400 rounds of generated lists. The
// lists are shared by the whole process, so they are freed between cases and after each test.
class RecordSortTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        FreeAllRecords();
        kit::TestResponder::Get()->SetClock(0);
    }
};

// Tasks by "number/site"; an entry without "/" has no site.
void AddTasks(const std::vector<std::string>& tasks)
{
    // "B/1" gives number "B" and site "1", "/北京" an empty number with a site, and "" a task with
    // neither. Without a slash find returns npos, and substr(0, npos) takes the whole text as the
    // number.
    for (const std::string& t : tasks) {
        TaskRecord* task = AppendTask();
        const std::size_t slash = t.find('/');
        task->bianhao = t.substr(0, slash);
        if (slash != std::string::npos)
            task->gd_name = t.substr(slash + 1);
    }
}

// The tasks as "number/site", checking on the way that the tail is the last.
std::vector<std::string> Tasks()
{
    std::vector<std::string> out;
    for (TaskRecord* p = g_pTaskHead; p; p = p->next) {
        // A task without a site is written without the slash, so the result compares directly with
        // the texts given to AddTasks.
        out.push_back(p->gd_name.empty() ? p->bianhao.str() : p->bianhao + "/" + p->gd_name);
        if (!p->next) {
            EXPECT_EQ(g_pTaskTail, p);
        }
    }
    // The loop body never runs for an empty list, so its tail is checked here: it must be null
    // like the head.
    if (!g_pTaskHead) {
        EXPECT_EQ(g_pTaskTail, nullptr);
    }
    return out;
}

// One call of SortTasks: the list before and after in the notation of AddTasks, and the mode. The
// cases show 0 as ascending numbers, 1 as descending numbers and 2 as the initials of the site.
struct TaskSortCase {
    const char* name;
    std::vector<std::string> before;
    int mode;
    std::vector<std::string> after;
};

TEST_F(RecordSortTest, SortTasksByMode)
{
    // Numbers compare as text: "100" comes before "9" because '1' is less than '9'. In mode 2 the
    // keys are the pinyin initials, so 北京 (B), 上海 (S), 中国 (Z). An empty number goes to the end,
    // except that in mode 0 an empty first node stays first.
    const std::vector<TaskSortCase> cases = {
        { "ascending, empty number last", { "B", "", "A" }, 0, { "A", "B", "" } },
        { "ascending, empty first node stays first", { "", "B", "A" }, 0, { "", "A", "B" } },
        { "descending keeps equal keys in order", { "A", "B/1", "B/2", "C" }, 1, { "C", "B/1", "B/2", "A" } },
        { "descending, empty number at the end", { "A", "", "B" }, 1, { "B", "A", "" } },
        { "ascending by bytes", { "10", "9", "100" }, 0, { "10", "100", "9" } },
        { "site initials", { "1/中国", "2/北京", "3/上海" }, 2, { "2/北京", "3/上海", "1/中国" } },
        { "equal initials keep order", { "3/长江", "2/城建", "1/安居" }, 2, { "1/安居", "3/长江", "2/城建" } },
        { "site initials, empty number last", { "2/中国", "/北京", "3/安居" }, 2, { "3/安居", "2/中国", "/北京" } },
        { "unknown mode keeps order", { "B", "A", "C" }, 7, { "B", "A", "C" } },
        { "one task", { "A" }, 1, { "A" } },
        { "no task", {}, 0, {} },
    };
    for (const TaskSortCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreeAllRecords();
        AddTasks(c.before);
        // In the last case the head is null; the sort must hand back null and leave the tail null,
        // and the append below then starts a new list.
        g_pTaskHead = SortTasks(g_pTaskHead, c.mode);
        EXPECT_EQ(Tasks(), c.after);
        // The list goes on working: a new task follows the last one.
        AppendTask()->bianhao = "Z";
        std::vector<std::string> appended = c.after;
        appended.push_back("Z");
        EXPECT_EQ(Tasks(), appended);
    }
}

TEST_F(RecordSortTest, BoardOrderBySiteKeepsDescendingNumbersForEqualInitials)
{
    AddTasks({ "1/长江", "3/安居", "2/城建", "4/长江" });
    // The first sort gives 4, 3, 2, 1. The second moves 3/安居 (A) to the front and must leave the
    // three C sites as they stand, 4, 2, 1, so the result depends on mode 2 being stable.
    g_pTaskHead = SortTasks(g_pTaskHead, 1);
    g_pTaskHead = SortTasks(g_pTaskHead, 2);
    EXPECT_EQ(Tasks(), (std::vector<std::string> { "3/安居", "4/长江", "2/城建", "1/长江" }));
}

TEST_F(RecordSortTest, SortStoresTheNewHeadOfTheGlobalList)
{
    AddTasks({ "B", "A" });
    // The old head B ends up last. If the global head still pointed at it, the walk would find B
    // alone and miss A.
    SortTasks(g_pTaskHead, 0); // the returned head is not stored by the caller
    EXPECT_EQ(Tasks(), (std::vector<std::string> { "A", "B" }));
}

std::vector<std::string> VehicleIds()
{
    // The ids are the positions at which the vehicles were appended, so the result reads as a
    // permutation of the input. An empty list gives an empty result, without a check of the tail.
    std::vector<std::string> out;
    for (VehicleRecord* p = g_pVehicleHead; p; p = p->next) {
        out.push_back(p->id);
        if (!p->next) {
            EXPECT_EQ(g_pVehicleTail, p);
        }
    }
    return out;
}

TEST_F(RecordSortTest, SortVehiclesByEntryTime)
{
    const struct {
        std::vector<std::string> times; // id i has times[i]
        std::vector<std::string> order;
    } cases[] = {
        { { "", "10:00", "", "09:00" }, { "0", "3", "1", "2" } },
        { { "12:00", "08:00", "10:00" }, { "1", "2", "0" } },
        { { "08:00", "08:00", "" }, { "0", "1", "2" } },
        { { "", "" }, { "0", "1" } },
    };
    for (const auto& c : cases) {
        FreeAllRecords();
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            VehicleRecord* v = AppendVehicle();
            v->id = std::to_string(i);
            v->finishtime = c.times[i];
        }
        g_pVehicleHead = SortVehiclesByEntryTime(g_pVehicleHead);
        EXPECT_EQ(VehicleIds(), c.order);
    }
}

TEST_F(RecordSortTest, SortVehiclesByDatePutsTodaysQueueFirst)
{
    std::tm noon {};
    noon.tm_year = 2024 - 1900;
    // The tm month counts from 0, so 4 is May, and the day is 2024-05-01. With tm_isdst at -1
    // mktime works out daylight saving itself.
    noon.tm_mon = 4;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    kit::TestResponder::Get()->SetClock(std::mktime(&noon));
    const struct {
        std::vector<std::string> times;
        std::vector<std::string> order;
    } cases[] = {
        { { "2024-04-30 09:00:00", "2024-05-01 08:00:00", "2024-05-01 07:00:00" }, { "2", "1", "0" } },
        { { "", "2024-05-01 23:59:59", "2024-05-02 00:00:00", "2024-05-01 00:00:00" }, { "3", "1", "0", "2" } },
        { { "2024-05-03 09:00:00", "", "2024-04-01 09:00:00" }, { "0", "1", "2" } },
        { { "2024-05-01 08:00:00", "2024-05-01 08:00:00" }, { "0", "1" } },
    };
    for (const auto& c : cases) {
        FreeAllRecords();
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            VehicleRecord* v = AppendVehicle();
            v->id = std::to_string(i);
            v->sorttime = c.times[i];
        }
        g_pVehicleHead = SortVehiclesByDate(g_pVehicleHead);
        EXPECT_EQ(VehicleIds(), c.order);
    }
}

// The vehicle orders are defined by inserting each vehicle in turn before the
// first one placed earlier that it must precede; the sorts give that order on
// lists of every shape: untimed vehicles anywhere, the head among them, equal
// times, Chinese texts (GBK order), vehicles of other days.
TEST_F(RecordSortTest, VehicleOrdersAreThoseOfInsertingOneByOne)
{
    std::tm noon {};
    noon.tm_year = 2024 - 1900;
    noon.tm_mon = 4;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    kit::TestResponder::Get()->SetClock(std::mktime(&noon));
    // The repeated entries make untimed vehicles and ties more frequent. 沪 sorts before 京 in GBK
    // but after it in UTF-8, so a comparison of the UTF-8 bytes would give another order.
    const std::vector<std::string> times = { "", "", "07:00", "08:00", "08:00", "09:30", "10:00", "沪09", "京09" };
    const std::vector<std::string> sorttimes = { "", "2024-04-30 09:00:00", "2024-05-01 07:00:00",
        "2024-05-01 08:00:00", "2024-05-01 08:00:00", "2024-05-01 23:59:59", "2024-05-02 00:00:00" };
    const std::string from = "2024-05-01 00:00:00";
    const std::string to = "2024-05-01 23:59:59";
    // The seed is fixed and the sequence of mt19937 is laid down by the standard, so a failing
    // round can be run again by its number. The count is 0 to 23, which brings in empty lists and
    // lists of one.
    std::mt19937 random(5);
    for (int round = 0; round < 400; ++round) {
        const std::size_t count = random() % 24;
        for (int which = 0; which < 2; ++which) {
            std::vector<std::string> expected;
            // Pass 0 works out the expected order with the insertion sort, pass 1 runs the sort
            // under test on an equal list, so the passes can't be swapped.
            for (int pass = 0; pass < 2; ++pass) {
                FreeAllRecords();
                // Seeded with the round, so that both passes draw the same times for the same
                // vehicles.
                std::mt19937 same(static_cast<unsigned>(round));
                for (std::size_t i = 0; i < count; ++i) {
                    VehicleRecord* v = AppendVehicle();
                    v->id = std::to_string(i);
                    v->finishtime = times[same() % times.size()];
                    v->sorttime = sorttimes[same() % sorttimes.size()];
                }
                if (pass == 1) {
                    g_pVehicleHead
                        = which == 0 ? SortVehiclesByEntryTime(g_pVehicleHead) : SortVehiclesByDate(g_pVehicleHead);
                    EXPECT_EQ(VehicleIds(), expected) << "round " << round << (which ? " by date" : " by time");
                } else if (which == 0) {
                    g_pVehicleHead = recordlist::InsertionSort(
                        g_pVehicleHead, g_pVehicleTail, [](const VehicleRecord& v) { return v.finishtime.empty(); },
                        [](const VehicleRecord& n, const VehicleRecord& s) {
                            // The comparison is strict: a vehicle passes one with a later time but
                            // not one with an equal time, which keeps ties in order of arrival.
                            return kit::GbkCompare(s.finishtime.str(), n.finishtime.str()) > 0;
                        });
                    expected = VehicleIds();
                } else {
                    const auto ofToday = [&](const VehicleRecord& v) {
                        return !v.sorttime.empty() && kit::GbkCompare(v.sorttime.str(), from) >= 0
                            && kit::GbkCompare(v.sorttime.str(), to) <= 0;
                    };
                    g_pVehicleHead = recordlist::InsertionSort(
                        g_pVehicleHead, g_pVehicleTail, [&](const VehicleRecord& v) { return !ofToday(v); },
                        [&](const VehicleRecord& n, const VehicleRecord& s) {
                            // A vehicle of today goes before the first one that is not of today or
                            // is later than itself. Vehicles of other days are named by the
                            // predicate above and keep their order behind.
                            return !ofToday(s) || kit::GbkCompare(s.sorttime.str(), n.sorttime.str()) > 0;
                        });
                    expected = VehicleIds();
                }
            }
        }
    }
}

} // namespace
