// The trip context of a report, found in the record lists into a context
// that served other reports before: nothing of those stays in it.
#include "app/model/records.h"
#include "app/model/triprecords.h"
#include "common/plantbuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

namespace {

std::string Describe(const std::optional<TripMarker>& m)
{
    // A dash keeps a missing marker apart from one whose texts are empty.
    if (!m)
        return "-";
    std::ostringstream out;
    out << m->id << "/" << m->name << "/" << m->lat1 << "," << m->lng1 << "," << m->lat2 << "," << m->lng2;
    return out.str();
}

// Every part of a context, as text.
std::string Describe(const TripContext& c)
{
    std::ostringstream out;
    out << "task:";
    if (c.task)
        out << c.task->bianhao << "/" << c.task->remark << "/" << c.task->htName << "/" << c.task->distance;
    else
        out << "-";
    // The same distinction for the contract: a missing name gives a dash, an empty one gives
    // nothing.
    out << " plant:" << Describe(c.plant) << " contract:" << (c.contractHtName ? *c.contractHtName : "-")
        << " site:" << Describe(c.site) << " icon:";
    if (c.icon)
        out << c.icon->phase << "/" << c.icon->progress << "/" << c.icon->nbId;
    else
        out << "-";
    out << " atPoint:" << Describe(c.plantAtPoint) << " markIsPlant:" << c.bTripMarkIsPlantArea;
    return out.str();
}

// The project name is longer than what std::string usually keeps in place, so a reused context has
// to replace heap text as well as short text. The task stays in the record lists, and the pointer
// is good until FreeAllRecords.
TaskRecord* AddTask(const char* number, const char* plant, const char* contract, const char* remark)
{
    return PlantBuilder()
        .Task(number)
        .Plant(plant)
        .Contract(contract)
        .Remark(remark)
        .Project("自己的工程名称，比一个短文本长得多")
        .Distance("12.5");
}

struct Report {
    const char* what;
    // The task as the caller looked it up; null both for a number that no task has and for a
    // vehicle without one.
    const TaskRecord* task;
    const char* rwdId; // the vehicle's task number
    const char* lat;
    const char* lng;
    std::optional<TripObject> trip;
};

TEST(TripRecords, ContextOfAReportIsTheSameAfterAnyOtherReport)
{
    // The record lists are shared by the tests, so this one starts by emptying them.
    FreeAllRecords();
    PlantBuilder().Plant("7", "一号厂区，名称长过短文本的厂区").Corners("30.02", "119.98", "29.98", "120.02");
    PlantBuilder().Site("8", "滨江工地").Corners("30.12", "120.08", "30.08", "120.12");
    PlantBuilder().Plant("9", "二号厂区").Corners("31.02", "120.98", "30.98", "121.02");
    PlantBuilder().Contract("H1").Project("滨江花园，一个名称长过短文本的工程").Site("8");
    const TaskRecord* whole = AddTask("T1", "7", "H1", "ERP");
    // H9 and, in the next line, plant 99 have no record. They stand for a task whose references
    // lead nowhere.
    const TaskRecord* noContract = AddTask("T2", "9", "H9", "");
    const TaskRecord* noPlant = AddTask("T3", "99", "H1", "");

    const Report reports[] = {
        { "a task with all its parts", whole, "T1", "30.05", "120.05", std::nullopt },
        { "a task without its contract", noContract, "T2", "30.05", "120.05", TripObject { 1, "二号厂区", 2.5 } },
        { "a task without its plant", noPlant, "T3", "30.0", "120.0", std::nullopt },
        { "a number of no task", nullptr, "T8", "30.0", "120.0", std::nullopt },
        { "no task in a plant area", nullptr, "", "30.0", "120.0", std::nullopt },
        { "no task in the other plant area", nullptr, "", "31.0", "121.0", std::nullopt },
        { "no task, away from the areas", nullptr, "", "10.0", "10.0", std::nullopt },
        { "no task, a trip to a plant area", nullptr, "", "30.0", "120.0", TripObject { 1, "二号厂区", 0 } },
        { "no task, a trip to a site", nullptr, "", "30.0", "120.0", TripObject { 3, "滨江工地", 0 } },
        { "no task, a trip without a mark", nullptr, "", "30.0", "120.0", TripObject { 2, "", 0 } },
    };
    // Fills the context it is given and does not clear it first, so leftovers are for
    // FindTripContext to remove.
    auto find = [](const Report& r, TripContext& context) {
        VehicleRecord vehicle;
        vehicle.id = "101";
        vehicle.rwdID = r.rwdId;
        TripReport report;
        report.lat = r.lat;
        report.lng = r.lng;
        report.trip = r.trip;
        FindTripContext(vehicle, report, r.task, context);
    };
    // Runs each of the ten reports after each of them, itself included: 100 pairs, compared with a
    // context that has served nothing else.
    for (const Report& before : reports) {
        for (const Report& now : reports) {
            TripContext fresh;
            find(now, fresh);
            TripContext used;
            find(before, used);
            // Set between the two searches, so the comparison also fails if FindTripContext
            // touches the icon.
            used.icon = TripIcon { 2, 40, "08" };
            find(now, used);
            fresh.icon = TripIcon { 2, 40, "08" }; // the icon is the caller's
            EXPECT_EQ(Describe(used), Describe(fresh)) << now.what << " after " << before.what;
        }
    }
    // What each report finds.
    auto found = [&](const Report& r) {
        TripContext c;
        find(r, c);
        return Describe(c);
    };
    // Both project names are filled in, the task's and the contract's; the search does not choose
    // between them.
    EXPECT_EQ(found(reports[0]),
        "task:T1/ERP/自己的工程名称，比一个短文本长得多/12.5 "
        "plant:7/一号厂区，名称长过短文本的厂区/30.02,119.98,29.98,120.02 "
        "contract:滨江花园，一个名称长过短文本的工程 site:8/滨江工地/30.12,120.08,30.08,120.12 icon:- "
        "atPoint:- markIsPlant:0");
    // The site is reached through the contract, so without H9 both are missing. The trip's mark
    // names a plant area, but with a task that is not looked up.
    EXPECT_EQ(found(reports[1]),
        "task:T2//自己的工程名称，比一个短文本长得多/12.5 plant:9/二号厂区/31.02,120.98,30.98,121.02 "
        "contract:- site:- icon:- atPoint:- markIsPlant:0");
    // A missing plant does not keep the contract and its site from being found.
    EXPECT_EQ(found(reports[2]),
        "task:T3//自己的工程名称，比一个短文本长得多/12.5 plant:- contract:滨江花园，一个名称长过短文本的工程 "
        "site:8/滨江工地/30.12,120.08,30.08,120.12 icon:- atPoint:- markIsPlant:0");
    // The position lies inside plant 7, yet atPoint stays empty: a task number without a record is
    // not treated like a vehicle without a task, which the next check shows.
    EXPECT_EQ(found(reports[3]), "task:- plant:- contract:- site:- icon:- atPoint:- markIsPlant:0");
    EXPECT_EQ(found(reports[4]),
        "task:- plant:- contract:- site:- icon:- "
        "atPoint:7/一号厂区，名称长过短文本的厂区/30.02,119.98,29.98,120.02 markIsPlant:0");
    EXPECT_EQ(found(reports[5]),
        "task:- plant:- contract:- site:- icon:- atPoint:9/二号厂区/31.02,120.98,30.98,121.02 "
        "markIsPlant:0");
    EXPECT_EQ(found(reports[6]), "task:- plant:- contract:- site:- icon:- atPoint:- markIsPlant:0");
    // A trip object takes the place of the search by position: the point is in plant 7, but just
    // the mark is looked up.
    EXPECT_EQ(found(reports[7]), "task:- plant:- contract:- site:- icon:- atPoint:- markIsPlant:1");
    EXPECT_EQ(found(reports[8]), "task:- plant:- contract:- site:- icon:- atPoint:- markIsPlant:0");
    // Frees the tasks that the reports point to, so it has to come after their last use.
    FreeAllRecords();
}

// A vehicle without a task: the plant area its report's position is in,
// with the position spelt in many ways, plain decimals among them.
TEST(TripRecords, PositionTextsAreReadAsNumbersWhateverTheirSpelling)
{
    FreeAllRecords();
    PlantBuilder().Plant("7", "一号厂区").Corners("30.02", "119.98", "29.98", "120.02");
    struct Case {
        const char* lat;
        const char* lng;
        const char* area; // the id of the area found, or empty
    };
    // The front of a text is read as a number and the rest ignored, so "30.0.5" is 30. "0120" is
    // decimal 120, not octal, and "0x1Ep0" is hexadecimal for 30. "1e39" is beyond the largest
    // float, about 3.4e38, and matches no area.
    const Case cases[] = {
        { "30.000000", "120.000000", "7" },
        { "30.019999", "120.019999", "7" },
        { "29.980001", "119.980001", "7" },
        { "30.020001", "120.0", "" },
        { "29.979999", "120.0", "" },
        { "30.0", "119.979999", "" },
        { "29.98", "120.0", "" }, // a float just below the edge
        { "030.00", "0120", "7" },
        { "30.", "120.", "7" },
        { "-30.0", "-120.0", "" },
        { "30.0abc", "120.0 ", "7" },
        { "30.0.5", "120.0", "7" },
        { "3e1", "1.2e2", "7" },
        { "+30", "+120", "7" },
        { "0x1Ep0", "120", "7" },
        { "1e39", "120.0", "" },
        { "30.0", "-1e39", "" },
        { "", "", "" },
        { "-", ".", "" },
        { "30.000000000000000000000000000001", "120.00000000000000000000000000000000001", "7" },
    };
    auto areaAt = [](const std::string& lat, const std::string& lng) {
        // Has no task number, which is what makes FindTripContext search by position.
        VehicleRecord vehicle;
        TripReport report;
        report.lat = lat;
        report.lng = lng;
        TripContext context;
        FindTripContext(vehicle, report, nullptr, context);
        return context.plantAtPoint ? context.plantAtPoint->id : std::string();
    };
    for (const Case& c : cases) {
        EXPECT_EQ(areaAt(c.lat, c.lng), c.area) << c.lat << "," << c.lng;
        // Spelt with a space before, as a number is read whatever it is.
        EXPECT_EQ(areaAt(std::string(" ") + c.lat, std::string(" ") + c.lng), c.area) << c.lat << "," << c.lng;
    }
    FreeAllRecords();
}

} // namespace
