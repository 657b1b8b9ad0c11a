/*
 * Feeds RunTrip a vehicle, a report and a context, and checks the vehicle, icon, events and speech
 * it returns. The builders below set up a common start: a vehicle standing in the plant with task
 * T1, a route of 10 km and a site to the north-east. RunTrip hands its changes back in the result,
 * so a test with several reports has to carry the vehicle and icon into the next call itself. The
 * tables then take arrivals, departures, progress and vehicles without a task one at a time, and
 * the last test checks the distance functions on the same two markers.
 */
#include "app/model/tripmachine.h"
#include "common/casename.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char* const kPlant = "一号厂区";
const char* const kSite = "滨江工地";

TripMarker Plant()
{
    // The first corner is the north-west one and the second the south-east one, each 0.02 degrees
    // from the centre in both directions.
    return { "7", kPlant, 30.02, 119.98, 29.98, 120.02 }; // centre 30.0, 120.0
}

TripMarker Site()
{
    return { "9", kSite, 30.12, 120.08, 30.08, 120.12 }; // centre 30.1, 120.1
}

// Several values have to agree with Context(): rwdId with the task's T1, nbId with the icon's 08,
// and plantMarkerId 7 with the id of Plant().
TripVehicle VehicleInPlant()
{
    TripVehicle v;
    v.id = "101";
    v.code = "浙A12345";
    v.nbId = "08";
    v.rwdId = "T1";
    v.lat = "30.0";
    v.lng = "120.0";
    v.bInPlant = true;
    v.plantMarkerId = 7;
    v.finishtime = "2024-05-01 07:30:00";
    v.plantArriveTime = "2024-05-01 07:30:00";
    v.lastFinishTime = "2024-05-01 07:30:00";
    return v;
}

// Phase 1 is the way out and phase 2 the way back; phase 0 comes before either. Progress is the
// place between plant and site in percent, so it rises in phase 1 and falls in phase 2.
TripContext Context(int phase = 1, int progress = 0)
{
    TripContext c;
    c.task = TripTask { "T1", "", "任务项目", "10" };
    c.plant = Plant();
    // Differs from the task's own 任务项目 so that the speech shows which of the two names was taken.
    c.contractHtName = "合同项目";
    c.site = Site();
    c.icon = TripIcon { phase, progress, "08" };
    return c;
}

TripReport Report(std::optional<TripObject> trip, const std::string& gpstime = "2024-05-01 08:00:00")
{
    TripReport r;
    r.gpstime = gpstime;
    // Halfway between the two centres, which would be 50 percent. Tests that expect another share
    // thereby show that it was not worked out from this position.
    r.lat = "30.05";
    r.lng = "120.05";
    r.trip = std::move(trip);
    r.text = "{msg}";
    return r;
}

// Trace lines are split off so that the order of the remaining events can be compared as a whole
// without repeating the log texts in each expectation.
std::vector<TripEvent> WithoutTraces(const std::vector<TripEvent>& events)
{
    std::vector<TripEvent> out;
    std::copy_if(events.begin(), events.end(), std::back_inserter(out),
        [](const TripEvent& e) { return e.kind != TripEvent::Trace; });
    return out;
}

std::vector<std::string> Traces(const std::vector<TripEvent>& events)
{
    std::vector<std::string> out;
    for (const TripEvent& e : events)
        if (e.kind == TripEvent::Trace)
            out.push_back(e.text);
    return out;
}

TripEvent E(TripEvent::Kind kind, const std::string& text = {}, const std::string& extra = {})
{
    TripEvent e;
    e.kind = kind;
    e.text = text;
    e.extra = extra;
    return e;
}

TripEvent Announce(const std::string& text)
{
    // The extra text of an announcement is the task number, a colon and the spoken text, so this
    // helper fits only vehicles that have task T1.
    return E(TripEvent::Announce, text, "T1:" + text);
}

// One report of a whole trip and what it must give.
struct TripStep {
    const char* name;
    // In the rows flag 1 is an arrival, 2 a departure and 3 being inside the marked area. Without
    // a value the report brings just a position.
    std::optional<TripObject> trip;
    const char* gpstime;
    int phase;
    int progress;
    bool bInPlant;
    const char* mark;
    std::vector<TripEvent> events; // everything but the trace lines
};

// The steps form one chain: a step's expected values hold only after the steps before it, so a row
// cannot be moved or dropped alone.
TEST(Trip, WholeTripFromPlantToSiteAndBack)
{
    const std::string leavePlant = "[合同项目] 浙A12345(08)车离开厂区[一号厂区],开往[滨江工地]";
    const std::string reachSite = "[合同项目] 浙A12345(08)车到达工地[滨江工地]";
    const std::string leaveSite = "[合同项目] 浙A12345(08)车离开工地[滨江工地],开往[一号厂区]";
    const std::string reachPlant = "[合同项目] 浙A12345(08)车到达厂区[一号厂区]";
    // Departures use the exact distance: 0.4 of 10 km gives 4, and 1.5 km from the site gives 100
    // - 15 = 85. Reports without a trip object count whole kilometres, so the same 1.5 km gives
    // 100 - 10 = 90. Arrivals set 100 at the site and 0 at the plant, which the next plain report
    // shows as 99 and 1.
    const std::vector<TripStep> steps = {
        { "plant departure", TripObject { 2, kPlant, 0.4 }, "2024-05-01 08:00:00", 1, 4, false, kPlant,
            { E(TripEvent::RefreshIcons), Announce(leavePlant), E(TripEvent::CountInfo) } },
        // Under a whole kilometre the share is 0, which the card shows as 1.
        { "on the way out", std::nullopt, "2024-05-01 08:05:00", 1, 1, false, kPlant, {} },
        { "site arrival", TripObject { 1, kSite, 12.3 }, "2024-05-01 08:30:00", 1, 100, false, kSite,
            { Announce(reachSite), E(TripEvent::CountInfo) } },
        // The 100 that the arrival left is not recomputed but shown as 99.
        { "at the site", std::nullopt, "2024-05-01 08:31:00", 1, 99, false, kSite, {} },
        { "inside the site", TripObject { 3, kSite, 12.3 }, "2024-05-01 08:40:00", 1, 100, false, kSite, {} },
        { "site departure", TripObject { 2, kSite, 1.5 }, "2024-05-01 09:00:00", 2, 85, false, kSite,
            { Announce(leaveSite), E(TripEvent::CountInfo) } },
        { "on the way back", std::nullopt, "2024-05-01 09:10:00", 2, 90, false, kSite, {} },
        { "plant arrival", TripObject { 1, kPlant, 11.0 }, "2024-05-01 09:40:00", 2, 0, true, kPlant,
            { E(TripEvent::PlantArriveHelp, kPlant, "2024-05-01 09:40:00"), E(TripEvent::RefreshIcons),
                E(TripEvent::Datagram, "浙A12345,一号厂区"), Announce(reachPlant), E(TripEvent::CountInfo) } },
        { "back in the plant", std::nullopt, "2024-05-01 09:41:00", 2, 1, true, kPlant, {} },
    };

    TripVehicle vehicle = VehicleInPlant();
    TripContext context = Context(1, 0);
    for (const TripStep& step : steps) {
        SCOPED_TRACE(step.name);
        const TripResult r = RunTrip(vehicle, Report(step.trip, step.gpstime), context);
        // A fatal check, because the lines below dereference the icon.
        ASSERT_TRUE(r.icon);
        EXPECT_EQ(r.icon->phase, step.phase);
        EXPECT_EQ(r.icon->progress, step.progress);
        EXPECT_EQ(r.vehicle.bInPlant, step.bInPlant);
        EXPECT_EQ(r.vehicle.mark, step.mark);
        EXPECT_EQ(WithoutTraces(r.events), step.events);
        const auto announced = std::find_if(
            step.events.begin(), step.events.end(), [](const TripEvent& e) { return e.kind == TripEvent::Announce; });
        // The speech has to be the text of the step's announcement, or empty when the step has
        // none.
        EXPECT_EQ(r.speech, announced == step.events.end() ? "" : announced->text);
        // True for the flag 3 report inside the site as well, although that one announces nothing.
        EXPECT_EQ(r.bClearAnnouncement, step.trip.has_value());
        if (step.trip) {
            EXPECT_EQ(r.vehicle.flag, step.trip->flag);
            EXPECT_DOUBLE_EQ(r.vehicle.distance, step.trip->distance);
        }
        // Phase, previous mark and plant flag decide what the next report means, so both results
        // are carried over. With the old icon the way back would start again in phase 1.
        vehicle = r.vehicle;
        context.icon = r.icon;
    }
    // The round trip ends with both arrival times set to the plant arrival's time, and with the
    // departure times and lastFinishTime emptied for the next trip.
    EXPECT_EQ(vehicle.finishtime, "2024-05-01 09:40:00");
    EXPECT_EQ(vehicle.plantArriveTime, "2024-05-01 09:40:00");
    EXPECT_EQ(vehicle.plantLeaveTime, "");
    EXPECT_EQ(vehicle.lastFinishTime, "");
    EXPECT_EQ(vehicle.siteLeaveTime, "");
    EXPECT_EQ(vehicle.plantMarkerId, 7);
}

TEST(Trip, DepartureTimesAreKeptUntilThePlantArrival)
{
    TripVehicle vehicle = VehicleInPlant();
    TripContext context = Context(1, 0);
    // The short time shows that gpstime is stored as the text it came in.
    TripResult r = RunTrip(vehicle, Report(TripObject { 2, kPlant, 0.4 }, "08:00"), context);
    EXPECT_EQ(r.vehicle.plantLeaveTime, "08:00");
    // The icon is still the one from the start, at phase 1 and progress 0: a site departure is
    // taken even when no site arrival was reported before it.
    r = RunTrip(r.vehicle, Report(TripObject { 2, kSite, 1.5 }, "09:00"), context);
    EXPECT_EQ(r.vehicle.plantLeaveTime, "08:00");
    EXPECT_EQ(r.vehicle.siteLeaveTime, "09:00");
    EXPECT_EQ(r.vehicle.lastFinishTime, "2024-05-01 07:30:00");
}

TEST(Trip, TraceLinesOfTheTripSteps)
{
    TripVehicle vehicle = VehicleInPlant();
    // Unlike the report's flag 2, so the trace shows that it is written with the vehicle's flag
    // from before the report.
    vehicle.flag = 3;
    TripResult r = RunTrip(vehicle, Report(TripObject { 2, kPlant, 0.4 }), Context());
    EXPECT_EQ(Traces(r.events), std::vector<std::string> { "需要显示的车ID:101,任务单ID:T1，flag:3" });

    vehicle = r.vehicle;
    r = RunTrip(vehicle, Report(std::nullopt), Context(1, 4));
    // The distance appears with six decimals, and the text between nbId and phase is the report's
    // own. A report without a trip object does not write the line with the vehicle id.
    EXPECT_EQ(Traces(r.events), std::vector<std::string> { "计算距离08,{msg},1,0.400000" });

    // The second trace holds the 1.5 km with six decimals, the route 10, the resulting share 85
    // and nbId 08.
    r = RunTrip(vehicle, Report(TripObject { 2, kSite, 1.5 }), Context(1, 100));
    EXPECT_EQ(Traces(r.events),
        (std::vector<std::string> { "需要显示的车ID:101,任务单ID:T1，flag:2", "int_bili10071.500000,10,85,08" }));
}

// In phase 0 a trip object updates the mark but is not acted on. A report without one moves the
// icon to phase 1, and after that the same departure is announced.
TEST(Trip, IconInPhaseZeroIsAnnouncedOnlyAfterAReportWithoutTripObject)
{
    TripVehicle vehicle = VehicleInPlant();
    TripResult r = RunTrip(vehicle, Report(TripObject { 2, kPlant, 0.4 }), Context(0, 0));
    EXPECT_EQ(r.icon->phase, 0);
    EXPECT_EQ(r.speech, "");
    EXPECT_TRUE(WithoutTraces(r.events).empty());
    EXPECT_EQ(Traces(r.events).back(), "100708");
    EXPECT_EQ(r.vehicle.mark, kPlant);
    EXPECT_TRUE(r.vehicle.bInPlant); // the departure was not taken

    TripContext context = Context(0, 0);
    r = RunTrip(vehicle, Report(std::nullopt), context);
    EXPECT_EQ(r.icon->phase, 1);
    context.icon = r.icon;

    // Starts from the untouched vehicle again, so the icon's phase is what makes the outcome
    // differ from the first call.
    r = RunTrip(vehicle, Report(TripObject { 2, kPlant, 0.4 }), context);
    EXPECT_EQ(r.speech, "[合同项目] 浙A12345(08)车离开厂区[一号厂区],开往[滨江工地]");
}

struct ArrivalCase {
    const char* name;
    const char* previousMark;
    int flag;
    bool bHelp;
    bool bAnnounced;
};

class PlantArrival : public ::testing::TestWithParam<ArrivalCase> { };

// Two conditions work apart from each other. The help request depends on the previous mark being
// the site's name, the datagram and speech on the flag being 1 rather than 3. The return to
// progress 0, the plant flag and the finish time come in all four rows.
TEST_P(PlantArrival, HelpRequestOnlyWhenComingFromTheSite)
{
    const ArrivalCase& c = GetParam();
    TripVehicle vehicle = VehicleInPlant();
    // VehicleInPlant() starts inside, and an arrival needs a vehicle that was outside.
    vehicle.bInPlant = false;
    vehicle.mark = c.previousMark;
    const TripResult r = RunTrip(vehicle, Report(TripObject { c.flag, kPlant, 11 }), Context(2, 80));
    const std::vector<TripEvent> events = WithoutTraces(r.events);
    const bool bHelp = std::any_of(
        events.begin(), events.end(), [](const TripEvent& e) { return e.kind == TripEvent::PlantArriveHelp; });
    const bool bDatagram
        = std::any_of(events.begin(), events.end(), [](const TripEvent& e) { return e.kind == TripEvent::Datagram; });
    EXPECT_EQ(bHelp, c.bHelp);
    EXPECT_EQ(bDatagram, c.bAnnounced);
    EXPECT_EQ(!r.speech.empty(), c.bAnnounced);
    EXPECT_EQ(r.icon->phase, 2);
    EXPECT_EQ(r.icon->progress, 0);
    EXPECT_TRUE(r.vehicle.bInPlant);
    EXPECT_EQ(r.vehicle.finishtime, "2024-05-01 08:00:00");
}

INSTANTIATE_TEST_SUITE_P(Table, PlantArrival,
    ::testing::Values(ArrivalCase { "FromSite", kSite, 1, true, true },
        ArrivalCase { "FromElsewhere", "别的工地", 1, false, true },
        ArrivalCase { "InsideFromSite", kSite, 3, true, false },
        ArrivalCase { "InsideFromElsewhere", "", 3, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Trip, SiteArrivalWithoutRouteLengthStoresTheDrivenDistance)
{
    // Three spellings of a missing route length; the empty text has to count as zero like the
    // others.
    for (const char* route : { "0", "", "0.00" }) {
        SCOPED_TRACE(route);
        TripContext context = Context(1, 40);
        context.task->distance = route;
        TripVehicle vehicle = VehicleInPlant();
        vehicle.bInPlant = false;
        const TripResult r = RunTrip(vehicle, Report(TripObject { 1, kSite, 12.345 }), context);
        const std::string text = "[合同项目] 浙A12345(08)车到达工地[滨江工地]";
        // 12.345 km is rounded to two decimals, and the change of distance comes between the
        // announcement and the count.
        EXPECT_EQ(WithoutTraces(r.events),
            (std::vector<TripEvent> {
                Announce(text), E(TripEvent::ChangeDistance, "12.35"), E(TripEvent::CountInfo) }));
        const std::vector<std::string> traces = Traces(r.events);
        ASSERT_EQ(traces.size(), 3u);
        // The route stands in the trace as it was spelt. 14.71 agrees with the distance between
        // the two centres, which the geometry test puts at 14.70 give or take 0.01.
        EXPECT_EQ(traces[1], std::string("12.35,") + route + ",14.71");
        EXPECT_EQ(traces[2], "修改运距");
    }
}

struct ShortRouteCase {
    const char* route;
    TripObject trip;
    int phaseBefore;
    int progress;
};

class RouteShares : public ::testing::TestWithParam<ShortRouteCase> { };

// From the plant the share is distance / route, from the site 100 minus that, and the result is
// held between 1 and 99. For example, 2.5 of 10 km from the site gives 75, while 25 km gives -150
// and ends at 1.
TEST_P(RouteShares, ProgressOfADeparture)
{
    const ShortRouteCase& c = GetParam();
    // None of the rows expects 50, so a progress that was left alone would fail.
    TripContext context = Context(c.phaseBefore, 50);
    context.task->distance = c.route;
    const TripResult r = RunTrip(VehicleInPlant(), Report(c.trip), context);
    EXPECT_EQ(r.icon->progress, c.progress) << c.route << " " << c.trip.mark << " " << c.trip.distance;
}

// A route that cannot be divided by counts as a share of 0, hence 99 from the site and 1 from the
// plant. 1e300 does not fit an int, and converting it would be undefined behaviour, so the limits
// have to apply before the conversion.
INSTANTIATE_TEST_SUITE_P(Table, RouteShares,
    ::testing::Values(
        // A route of 0.1 km or less is not divided by.
        ShortRouteCase { "0.1", { 2, kSite, 3 }, 1, 99 }, ShortRouteCase { "0.1", { 2, kPlant, 3 }, 1, 1 },
        ShortRouteCase { "abc", { 2, kSite, 3 }, 1, 99 }, ShortRouteCase { "10", { 2, kSite, 0 }, 1, 99 },
        ShortRouteCase { "10", { 2, kSite, 25 }, 1, 1 }, ShortRouteCase { "10", { 2, kPlant, 25 }, 1, 99 },
        ShortRouteCase { "10", { 2, kPlant, 0 }, 1, 1 }, ShortRouteCase { "10", { 2, kSite, 2.5 }, 2, 75 },
        // Wild distances from the server stay on the card.
        ShortRouteCase { "10", { 2, kSite, 1e300 }, 1, 1 }, ShortRouteCase { "10", { 2, kSite, -1e300 }, 1, 99 },
        ShortRouteCase { "10", { 2, kPlant, -4 }, 1, 1 }, ShortRouteCase { "10", { 2, kPlant, 1e300 }, 1, 99 }),
    [](const ::testing::TestParamInfo<ShortRouteCase>& info) {
        // Most rows share the route "10", so the index is needed to tell them apart.
        return casename::Numbered(info.index, "Route" + casename::Words(info.param.route));
    });

TEST(Trip, ProjectNameOfAnErpTaskIsTheTasksOwn)
{
    TripContext context = Context(1, 0);
    // This remark switches the announcement from the contract's project name, which the context
    // still holds, to the task's.
    context.task->remark = "ERP";
    const TripResult r = RunTrip(VehicleInPlant(), Report(TripObject { 2, kPlant, 0.4 }), context);
    EXPECT_EQ(r.speech, "[任务项目] 浙A12345(08)车离开厂区[一号厂区],开往[滨江工地]");
}

// A departure report repeated after the vehicle has left must not be spoken twice. The icon still
// goes back from phase 2 to 1.
TEST(Trip, PlantDepartureOfAVehicleNotInThePlantIsNotAnnounced)
{
    TripVehicle vehicle = VehicleInPlant();
    vehicle.bInPlant = false;
    const TripResult r = RunTrip(vehicle, Report(TripObject { 2, kPlant, 0.4 }), Context(2, 0));
    EXPECT_EQ(r.icon->phase, 1);
    EXPECT_TRUE(WithoutTraces(r.events).empty());
    EXPECT_EQ(r.speech, "");
}

// The announcement belongs to the change from phase 1 to 2. Here the icon is in phase 2 already,
// so just the progress follows the distance: 100 - 20 = 80.
TEST(Trip, SiteDepartureOnTheWayBackIsNotAnnouncedAgain)
{
    const TripResult r = RunTrip(VehicleInPlant(), Report(TripObject { 2, kSite, 2 }), Context(2, 100));
    EXPECT_EQ(r.icon->phase, 2);
    EXPECT_EQ(r.icon->progress, 80);
    EXPECT_TRUE(WithoutTraces(r.events).empty());
}

// The mark fits both markers, so the order of the comparisons decides. Taken as the plant, the
// arrival would have set progress 0.
TEST(Trip, SiteAndPlantOfTheSameNameCountAsTheSite)
{
    TripContext context = Context(1, 10);
    context.plant->name = kSite;
    const TripResult r = RunTrip(VehicleInPlant(), Report(TripObject { 1, kSite, 5 }), context);
    EXPECT_EQ(r.icon->progress, 100);
    EXPECT_EQ(r.speech, "[合同项目] 浙A12345(08)车到达工地[滨江工地]");
}

TEST(Trip, UnknownTaskChangesNothing)
{
    TripContext context = Context();
    context.task.reset();
    TripVehicle vehicle = VehicleInPlant();
    // A mark that differs from the report's, so that storing the trip object by mistake would show
    // in the comparison of the whole vehicle.
    vehicle.mark = "旧";
    const TripResult r = RunTrip(vehicle, Report(TripObject { 1, kSite, 5 }), context);
    EXPECT_EQ(r.vehicle, vehicle);
    EXPECT_EQ(Traces(r.events), std::vector<std::string> { "需要显示的车ID:101,任务单ID:T1，flag:0" });
}

// With the task known, mark, flag and distance are stored before the other parts are needed. If
// one of those is missing, RunTrip stops there: no event but traces, and no announcement cleared.
TEST(Trip, MissingMarkerOrIconKeepsOnlyTheTripFields)
{
    for (int missing = 0; missing < 4; ++missing) {
        SCOPED_TRACE(missing);
        TripContext context = Context();
        if (missing == 0)
            context.plant.reset();
        if (missing == 1)
            context.contractHtName.reset();
        if (missing == 2)
            context.site.reset();
        if (missing == 3)
            context.icon.reset();
        const TripResult r = RunTrip(VehicleInPlant(), Report(TripObject { 1, kSite, 5 }), context);
        EXPECT_EQ(r.vehicle.mark, kSite);
        EXPECT_EQ(r.vehicle.flag, 1);
        EXPECT_DOUBLE_EQ(r.vehicle.distance, 5);
        EXPECT_TRUE(WithoutTraces(r.events).empty());
        EXPECT_FALSE(r.bClearAnnouncement);
        // A site arrival taken in full would have set progress 100. When the icon itself is
        // missing, the comparison is between two empty optionals.
        EXPECT_EQ(r.icon, context.icon);
    }
}

struct PositionCase {
    const char* name;
    double distance;
    int phase;
    int progressBefore;
    int progress;
};

class ProgressWithoutTripObject : public ::testing::TestWithParam<PositionCase> { };

// An arrival's 100 or 0 is looked at first, then the distance, and the position serves when the
// distance is 0.
TEST_P(ProgressWithoutTripObject, FromTheDistanceOrThePosition)
{
    const PositionCase& c = GetParam();
    TripVehicle vehicle = VehicleInPlant();
    // The report says 30.05, which would give 50. The expected 30 shows that the vehicle's stored
    // position is the one used.
    vehicle.lat = "30.03"; // 30 % of the way from the plant to the site
    vehicle.lng = "120.03";
    vehicle.distance = c.distance;
    const TripResult r = RunTrip(vehicle, Report(std::nullopt), Context(c.phase, c.progressBefore));
    EXPECT_EQ(r.icon->progress, c.progress);
    EXPECT_EQ(r.icon->phase, c.phase == 0 ? 1 : c.phase);
}

// 3.9 km counts as 3 whole kilometres of 10, so 30 on the way out and 70 on the way back.
// ArrivedAtTheSite has 5 km, which would give 50, yet shows 99 because progress stood at 100.
INSTANTIATE_TEST_SUITE_P(Table, ProgressWithoutTripObject,
    ::testing::Values(PositionCase { "ByDistance", 3.9, 1, 50, 30 },
        PositionCase { "ByDistanceReturning", 3.9, 2, 50, 70 },
        PositionCase { "ByDistanceBeyondTheRoute", 30, 1, 50, 99 }, PositionCase { "ByPosition", 0, 1, -1, 30 },
        PositionCase { "ByPositionReturning", 0, 2, 40, 70 }, PositionCase { "PhaseZeroEntersPhaseOne", 0, 0, -1, 30 },
        PositionCase { "ArrivedAtTheSite", 5, 1, 100, 99 }, PositionCase { "ArrivedAtThePlant", 5, 2, 0, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

struct FreeVehicleCase {
    const char* name;
    bool bInPlantBefore;
    const char* finishtimeBefore;
    const char* nbId;
    bool bAtPoint;
    bool bInPlant;
    const char* finishtime;
    bool bReturnTime;
};

class VehicleWithoutTask : public ::testing::TestWithParam<FreeVehicleCase> { };

// Entering fills finishtime if it was empty, and the ReturnTime event follows only if it was
// filled and nbId is not empty. A vehicle already inside gets the plant's mark but no time.
TEST_P(VehicleWithoutTask, PlantAreaByPosition)
{
    const FreeVehicleCase& c = GetParam();
    TripVehicle vehicle = VehicleInPlant();
    vehicle.rwdId.clear();
    vehicle.nbId = c.nbId;
    vehicle.bInPlant = c.bInPlantBefore;
    vehicle.finishtime = c.finishtimeBefore;
    vehicle.plantMarkerId = -1;
    vehicle.mark = "旧";
    TripContext context;
    // The search by position is already done when RunTrip is called, so the marker needs an id and
    // a name but no corners.
    if (c.bAtPoint)
        context.plantAtPoint = TripMarker { "12", "二号厂区" };
    const TripResult r = RunTrip(vehicle, Report(std::nullopt), context);
    EXPECT_EQ(r.vehicle.bInPlant, c.bInPlant);
    EXPECT_EQ(r.vehicle.finishtime, c.finishtime);
    EXPECT_EQ(r.vehicle.mark, c.bAtPoint ? "二号厂区" : "旧");
    std::vector<TripEvent> expected;
    if (c.bReturnTime)
        expected.push_back(E(TripEvent::ReturnTime, c.finishtime));
    EXPECT_EQ(WithoutTraces(r.events), expected);
    if (c.bAtPoint && !c.bInPlantBefore) {
        EXPECT_EQ(r.vehicle.plantMarkerId, 12);
        EXPECT_EQ(Traces(r.events), (std::vector<std::string> { std::string("浙A12345,") + c.nbId, "IN" }));
    }
    EXPECT_FALSE(r.icon);
}

INSTANTIATE_TEST_SUITE_P(Table, VehicleWithoutTask,
    ::testing::Values(FreeVehicleCase { "Enters", false, "", "08", true, true, "2024-05-01 08:00:00", true },
        FreeVehicleCase { "EntersNotRunByThePlant", false, "", "", true, true, "2024-05-01 08:00:00", false },
        FreeVehicleCase { "EntersWithReturnTime", false, "07:00", "08", true, true, "07:00", false },
        FreeVehicleCase { "StaysInside", true, "", "08", true, true, "", false },
        FreeVehicleCase { "Leaves", true, "07:00", "08", false, false, "07:00", false },
        FreeVehicleCase { "StaysOutside", false, "", "08", false, false, "", false }),
    [](const auto& info) { return std::string(info.param.name); });

struct FreeTripCase {
    const char* name;
    int flag;
    const char* mark;
    bool bPlantArea;
    bool bInPlantBefore;
    const char* finishtimeBefore;
    bool bInPlant;
    const char* finishtime;
};

class TripWithoutTask : public ::testing::TestWithParam<FreeTripCase> { };

// Without a task a trip object changes at most the plant flag and finishtime, and an empty mark
// changes neither. An arrival at a plant area overwrites the time; flag 3 fills it only when it is
// empty and the vehicle was not inside, and does so at a site too.
TEST_P(TripWithoutTask, OnlyThePlantFlagAndReturnTime)
{
    const FreeTripCase& c = GetParam();
    TripVehicle vehicle = VehicleInPlant();
    vehicle.rwdId.clear();
    vehicle.bInPlant = c.bInPlantBefore;
    vehicle.finishtime = c.finishtimeBefore;
    // Unlike the report's values in all three fields, so that a stored trip object would be seen.
    vehicle.mark = "旧";
    vehicle.flag = 9;
    vehicle.distance = 1.25;
    TripContext context;
    context.bTripMarkIsPlantArea = c.bPlantArea;
    const TripResult r = RunTrip(vehicle, Report(TripObject { c.flag, c.mark, 7 }), context);
    EXPECT_EQ(r.vehicle.bInPlant, c.bInPlant);
    EXPECT_EQ(r.vehicle.finishtime, c.finishtime);
    EXPECT_EQ(r.vehicle.mark, "旧");
    EXPECT_EQ(r.vehicle.flag, 9);
    EXPECT_DOUBLE_EQ(r.vehicle.distance, 1.25);
    EXPECT_TRUE(r.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, TripWithoutTask,
    ::testing::Values(FreeTripCase { "ArrivesAtPlant", 1, kPlant, true, false, "07:00", true, "2024-05-01 08:00:00" },
        FreeTripCase { "ArrivesAtSite", 1, kSite, false, false, "07:00", false, "07:00" },
        FreeTripCase { "ArrivesNowhere", 1, "", true, false, "07:00", false, "07:00" },
        FreeTripCase { "Leaves", 2, kPlant, true, true, "07:00", false, "07:00" },
        FreeTripCase { "LeavesUnnamed", 2, "", true, true, "07:00", true, "07:00" },
        FreeTripCase { "InsidePlant", 3, kPlant, true, false, "", true, "2024-05-01 08:00:00" },
        FreeTripCase { "InsidePlantWithTime", 3, kPlant, true, false, "07:00", true, "07:00" },
        FreeTripCase { "InsideSite", 3, kSite, false, false, "", false, "2024-05-01 08:00:00" },
        FreeTripCase { "InsideAlreadyIn", 3, kPlant, true, true, "", true, "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TripGeometry, ShareOfTheWayBetweenTheMarkerCentres)
{
    EXPECT_EQ(TripProgressPercent(Plant(), Site(), 30.0, 120.0), 0);
    EXPECT_EQ(TripProgressPercent(Plant(), Site(), 30.1, 120.1), 100);
    // An unknown position is 0 km from both.
    EXPECT_EQ(TripProgressPercent(Plant(), Site(), 0.05, 120.0), 0);
    // 0.1 degrees are about 11.1 km of latitude and, at 30 degrees north, about 9.6 km of
    // longitude, which gives 14.7 km across.
    EXPECT_NEAR(TripDistanceKm(30.0, 120.0, 30.1, 120.1), 14.70, 0.01);
    // A latitude this near zero is taken as no position: the answer is 0, though the points lie
    // more than 3000 km apart.
    EXPECT_EQ(TripDistanceKm(0.05, 120.0, 30.1, 120.1), 0);
}

} // namespace
