// Position reports applied by the session, without a window: the records
// after a report and the one value of what the pages are to show of it.
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "app/session/change.h"
#include "app/session/positionapplier.h"
#include "common/casename.h"
#include "common/plantbuilder.h"
#include "common/wholetrip.h"
#include "kit/testresponder.h"
#include "sessionfakes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using session::Change;
using sessiontest::RecordingPoster;
using sessiontest::TableBoard;

// The fixture builds one small world for the tests below: vehicle 101, plant 7, site 8 and task
// T1, which belongs to contract H1. The records are global, so a test reaches them through the
// fixture's pointers as well as through FindVehicle and FindTask.
class PositionApplier : public ::testing::Test {
public:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs without its own
        // folder.
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->Reset();
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        // The record lists are global and may still hold what another test built. They are emptied
        // before the builder adds its own, so that a lookup of "101" finds this test's vehicle.
        FreeAllRecords();
        g_strClientUrl = "http://127.0.0.1:9/Tarnel/ClientManagerAction.action";
        g_strScheduleUrl = "http://127.0.0.1:9/Tarnel/vehiclescheduleAction.action";
        g_strCreater = "demo";
        g_strPID = "1";
        g_strUserType = "1";
        g_strUserId = "7";
        m_vehicle = m_plant.Vehicle("101").Plate("浙A12345").Number("08").State("空闲");
        // The corners give latitude then longitude, twice. The plant spans 29.98 to 30.02 by
        // 119.98 to 120.02, the site 30.08 to 30.12 by 120.08 to 120.12. The point of Report,
        // 30.05 by 120.05, lies between them and in neither.
        m_plant.Plant("7", "一号厂区").Corners(30.02, 119.98, 29.98, 120.02);
        m_plant.Site("8", "滨江工地").Corners(30.12, 120.08, 30.08, 120.12);
        m_plant.Contract("H1").Project("滨江花园").Site("8");
        // The length "10" is not zero, so the task already has a route length. The route-length
        // test sets it to "0" to get the other path.
        m_task = m_plant.Task("T1").Plant("7").Contract("H1").Distance("10");
    }
    void TearDown() override { FreeAllRecords(); }

    // The vehicle sent to the task: its icon on the card, phase 1.
    void SendToTask()
    {
        // The link from vehicle to task, the state and the board's icon are set together, because
        // the applier is given both the records and the board. The icon's key is task then
        // vehicle, and its value holds phase, progress and the vehicle's number.
        m_vehicle->rwdID = "T1";
        m_vehicle->state = "执行中";
        m_board.icons[{ "T1", "101" }] = TripIcon { 1, 0, "08" };
    }

    // Builds the body of a report from vehicle 101 between the plant and the site. The values are
    // strings, and a test changes single members afterwards where it needs another place or
    // vehicle.
    static Json::Value Report(int seconds, const std::string& states = "ACC点火")
    {
        char gpstime[32];
        // The seconds count from 08:00:00, so 5 gives "08:00:05" and 75 would give "08:01:15".
        // Values from 0 to 3599 give a valid time.
        std::snprintf(gpstime, sizeof gpstime, "2024-05-01 08:%02d:%02d", seconds / 60, seconds % 60);
        Json::Value body;
        body["id"] = "101";
        body["code"] = "浙A12345";
        body["gpstime"] = gpstime;
        // The receive time differs from the GPS time by the ".5" at its end, so a check can tell
        // which of the two was written to a field.
        body["recvtime"] = std::string(gpstime) + ".5";
        body["lat"] = "30.050000";
        body["lng"] = "120.050000";
        body["states"] = states;
        body["dir"] = "90";
        body["posinfo"] = "滨江路";
        body["veo"] = "30";
        body["av"] = "1";
        return body;
    }
    // Adds the trip part to a plain report. In the cases below flag 1 goes with reaching the
    // marked place and flag 2 with leaving it; the distance is a number here, not a string.
    static Json::Value TripReport(int seconds, int flag, const std::string& mark, double distance)
    {
        Json::Value body = Report(seconds);
        body["quorlen"]["flag"] = flag;
        body["quorlen"]["mark"] = mark;
        body["quorlen"]["distance"] = distance;
        return body;
    }

    // Runs one report through the applier with the fixture's poster and board. The change is added
    // to and not cleared, so a test that passes the same value again gathers several reports in
    // it. The result tells whether the receive call goes on.
    bool Apply(const Json::Value& body, Change& change)
    {
        return session::ApplyPosition(body, "{...}", m_poster, m_board, change);
    }

    // The monitor row a report of vehicle 101 sets, with the vehicle's mark
    // and distance after it.
    static session::MonitorCells Row(
        int seconds, const std::string& states, const std::string& mark = "", const std::string& distance = "0.000000")
    {
        // Taking the time from Report keeps the expected row and the sent report in step for the
        // same number of seconds.
        const std::string gpstime = Report(seconds)["gpstime"].asString();
        // The order of the cells matters: GPS time, receive time, longitude, latitude, states,
        // place text, mark, distance. Longitude comes before latitude, and the tests that index a
        // row rely on 0 for the GPS time and 6 for the mark.
        return { gpstime, gpstime + ".5", "120.050000", "30.050000", states, "滨江路", mark, distance };
    }

    QTemporaryDir m_folder;
    PlantBuilder m_plant;
    // The plant's records are freed in TearDown, so this pointer and the task's are good from
    // SetUp until then.
    VehicleRecord* m_vehicle = nullptr;
    TaskRecord* m_task = nullptr;
    RecordingPoster m_poster;
    TableBoard m_board;
};

// --- One report, a table of cases -------------------------------------------

struct ReportCase {
    // One row of the table. Its steps are functions because gtest builds the parameters before
    // SetUp runs, when vehicle 101 does not exist yet; the test calls them once the records are
    // there.
    const char* name;
    std::function<void(PositionApplier&)> before; // the records before, beyond the fixture's
    std::function<Json::Value()> message;
    // The expected result of ApplyPosition: false ends the receive call, true lets it go on.
    bool goOn;
    std::function<Change()> expected;
    std::function<void()> after; // checks of the records after
};

// gtest finds this function by the argument's type and prints the case name in a failure; without
// it the struct would be shown as raw bytes.
void PrintTo(const ReportCase& c, std::ostream* out)
{
    *out << c.name;
}

// Joins the fixture to the table's parameter. The static function has the signature of
// ReportCase::before, so a row can name it directly, or call it from a lambda that sets more.
class PositionApplierTable : public PositionApplier, public ::testing::WithParamInterface<ReportCase> {
public:
    static void SendVehicleToTask(PositionApplier& f) { f.SendToTask(); }
};

TEST_P(PositionApplierTable, WritesTheRecordsAndSaysWhatChanged)
{
    // The order is fixed: the row's own settings go on top of SetUp's records, then one report is
    // applied, then the change and the records are checked.
    const ReportCase& c = GetParam();
    if (c.before)
        c.before(*this);
    Change change;
    EXPECT_EQ(Apply(c.message(), change), c.goOn);
    // The whole value is compared, so a row also fails on something it did not list, such as an
    // extra announcement or card.
    EXPECT_EQ(change, c.expected());
    if (c.after)
        c.after();
}

// The expected change of a report that touches nothing but the monitor. The rows are keyed by the
// plate and not by the vehicle's id; the cases below start from this value and add to it.
Change RowOnly(const session::MonitorCells& cells)
{
    Change change;
    change.monitorRows["浙A12345"] = cells;
    return change;
}

INSTANTIATE_TEST_SUITE_P(Table, PositionApplierTable,
    ::testing::Values(ReportCase { "UnknownVehicleEndsTheCallAndChangesNothing", nullptr,
                          [] {
                              Json::Value body = PositionApplier::Report(1);
                              // The fixture builds vehicle 101 alone, so "999" finds no record.
                              // The expected change is empty, without even a monitor row, and the
                              // call is told to stop.
                              body["id"] = "999";
                              return body;
                          },
                          false, [] { return Change(); }, [] { EXPECT_EQ(FindVehicle("101")->gpstime, ""); } },
        ReportCase { "PlainReportWritesTheVehicleAndItsMonitorRow", nullptr, [] { return PositionApplier::Report(1); },
            true,
            [] {
                Change change = RowOnly(PositionApplier::Row(1, "ACC点火"));
                // Ignition on at 30 km/h: the vehicle runs.
                change.bLayOutStrip = true;
                return change;
            },
            [] {
                // The vehicle is looked up again because this function has no access to the
                // fixture. The fields hold the report's texts unchanged; the motion state is the
                // one that is worked out.
                const VehicleRecord* v = FindVehicle("101");
                EXPECT_EQ(v->gpstime, "2024-05-01 08:00:01");
                EXPECT_EQ(v->recvtime, "2024-05-01 08:00:01.5");
                EXPECT_EQ(v->lat, "30.050000");
                EXPECT_EQ(v->lng, "120.050000");
                EXPECT_EQ(v->posinfo, "滨江路");
                EXPECT_EQ(v->veo, "30");
                EXPECT_EQ(v->motionState, "运行");
            } },
        ReportCase { "AlarmIsCounted", nullptr, [] { return PositionApplier::Report(2, "紧急报警"); }, true,
            [] {
                Change change = RowOnly(PositionApplier::Row(2, "紧急报警"));
                // One alarm report adds one to the count. The monitor row is set as for any plain
                // report, with the alarm text in its states cell.
                change.nAlarms = 1;
                change.bLayOutStrip = true;
                return change;
            },
            nullptr },
        ReportCase { "AreaAlarmIsNotCounted", nullptr, [] { return PositionApplier::Report(3, "进区域报警"); }, true,
            [] {
                // The area alarm's text also ends in "报警", so that word alone does not make a
                // report count. nAlarms stays 0 while the row still shows the text.
                Change change = RowOnly(PositionApplier::Row(3, "进区域报警"));
                change.bLayOutStrip = true;
                return change;
            },
            nullptr },
        ReportCase { "UnchangedMotionLeavesTheStrip",
            [](PositionApplier&) { FindVehicle("101")->motionState = "运行"; },
            [] { return PositionApplier::Report(4); }, true, [] { return RowOnly(PositionApplier::Row(4, "ACC点火")); },
            nullptr },
        ReportCase { "VehicleOnATaskFillsItsCardOnce",
            [](PositionApplier& f) {
                PositionApplierTable::SendVehicleToTask(f);
                // With the motion state already "运行", the report brings no new one. The expected
                // change therefore has no strip layout, and what is left comes from the task.
                FindVehicle("101")->motionState = "运行";
            },
            [] { return PositionApplier::Report(5); }, true,
            [] {
                Change change = RowOnly(PositionApplier::Row(5, "ACC点火"));
                // Away from the plant and the site: the icon's share of the way.
                change.iconMoves[{ "T1", "101" }] = { 1, 1 };
                // The report sets a row and moves an icon, yet T1 is listed a single time.
                change.cardsToFill = { "T1" };
                return change;
            },
            nullptr },
        ReportCase { "LeavingThePlantMovesTheIconAndAnnounces",
            [](PositionApplier& f) {
                PositionApplierTable::SendVehicleToTask(f);
                VehicleRecord* v = FindVehicle("101");
                v->motionState = "运行";
                // The vehicle starts inside plant 7, the state from which a leaving report makes
                // sense. The marker id is the number 7, while the plant was built with the text
                // "7".
                v->inPlant = true;
                v->plantMarkerId = 7;
            },
            [] { return PositionApplier::TripReport(6, 2, "一号厂区", 0); }, true,
            [] {
                // The sentence is put together from the records: project of the contract, plate
                // and number of the vehicle, plant, then the site it heads for. The site is not in
                // the report; it comes from the task's contract.
                const std::string said = "[滨江花园] 浙A12345(08)车离开厂区[一号厂区],开往[滨江工地]";
                Change change = RowOnly(PositionApplier::Row(6, "ACC点火", "一号厂区"));
                change.iconMoves[{ "T1", "101" }] = { 1, 1 };
                // An announcement comes as two entries. The first has its clear mark set and no
                // text; the second carries the sentence, and again with the task id and a colon
                // before it.
                change.announcements = { { true, {}, {} }, { false, said, "T1:" + said } };
                change.speech = { said };
                change.nInfos = 1;
                // The motion state was "运行" before and after, so the strip is laid out here
                // because of the departure.
                change.bLayOutStrip = true;
                change.cardsToFill = { "T1" };
                return change;
            },
            [] {
                const VehicleRecord* v = FindVehicle("101");
                EXPECT_FALSE(v->inPlant);
                // The leave time is the report's GPS time; the receive time would end in ".5".
                EXPECT_EQ(v->plantLeaveTime, "2024-05-01 08:00:06");
            } },
        ReportCase { "ReachingThePlantFromElsewhereSendsTheDatagram", PositionApplierTable::SendVehicleToTask,
            [] { return PositionApplier::TripReport(7, 1, "一号厂区", 0); }, true,
            [] {
                const std::string said = "[滨江花园] 浙A12345(08)车到达厂区[一号厂区]";
                Change change = RowOnly(PositionApplier::Row(7, "ACC点火", "一号厂区"));
                // The icon was at phase 1 on the board and goes to the start of phase 2, as the
                // vehicle comes to the plant without having been marked as inside it.
                change.iconMoves[{ "T1", "101" }] = { 2, 0 };
                change.announcements = { { true, {}, {} }, { false, said, "T1:" + said } };
                change.speech = { said };
                change.nInfos = 1;
                // The datagram is plate and plant name with a comma between them. The leaving case
                // above expects none.
                change.datagrams = { "浙A12345,一号厂区" };
                change.bLayOutStrip = true;
                change.cardsToFill = { "T1" };
                return change;
            },
            [] {
                const VehicleRecord* v = FindVehicle("101");
                EXPECT_TRUE(v->inPlant);
                // The plant's text id "7" is kept on the vehicle as a number, the same form the
                // leaving case starts from.
                EXPECT_EQ(v->plantMarkerId, 7);
            } }),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// --- Requests --------------------------------------------------------------

std::vector<std::string> PostedObjs(const RecordingPoster& poster)
{
    // Keeps the order of sending, so comparing the list checks which requests went out, how many
    // there were and in what order.
    std::vector<std::string> objs;
    for (const sessiontest::Posted& p : poster.posted)
        objs.push_back(p.obj);
    return objs;
}

TEST_F(PositionApplier, VehicleWithoutTaskEnteringThePlantAreaPostsItsReturnTime)
{
    // This case runs with user type "2". The change does not reach later tests, since SetUp writes
    // "1" again before each of them.
    g_strUserType = "2";
    Json::Value in = Report(1);
    // The middle of the plant's rectangle. The report has no trip part, so the arrival has to be
    // found from the coordinates alone.
    in["lat"] = "30.000000";
    in["lng"] = "120.000000";
    Change change;
    // A fatal check, because the lines below read the first posted request.
    ASSERT_TRUE(Apply(in, change));
    EXPECT_EQ(PostedObjs(m_poster), std::vector<std::string> { "returnTime" });
    // The return time goes to the schedule address, while the route length further down goes to
    // the client address.
    EXPECT_EQ(m_poster.posted[0].url, g_strScheduleUrl);
    EXPECT_EQ(m_poster.posted[0].request["body"]["finishtime"], "2024-05-01 08:00:01");
    // The expected PID is the value the fixture gives g_strCreater, "demo", and not the "1" it
    // gives g_strPID.
    EXPECT_EQ(m_poster.posted[0].request["body"]["PID"], "demo");
    const VehicleRecord* v = FindVehicle("101");
    EXPECT_TRUE(v->inPlant);
    EXPECT_EQ(v->finishtime, "2024-05-01 08:00:01");
    // Cell 6 is the mark. The report named no place, so the plant's name in it comes from the
    // marker whose area holds the point.
    EXPECT_EQ(change.monitorRows.at("浙A12345")[6], "一号厂区");
    // Without a task there is no card to fill and no icon to move, even though the vehicle's
    // record changed.
    EXPECT_TRUE(change.cardsToFill.empty());
    EXPECT_TRUE(change.iconMoves.empty());
}

struct RouteCase;
void PrintTo(const RouteCase& c, std::ostream* out);

struct RouteCase {
    const char* name;
    // The replies the poster hands back, taken up while the report is applied.
    std::vector<net::Reply> answers;
    const char* distanceAfter;
    std::vector<session::AfterBox> boxes;
};

void PrintTo(const RouteCase& c, std::ostream* out)
{
    *out << c.name;
}

class PositionRouteLength : public PositionApplier, public ::testing::WithParamInterface<RouteCase> { };

TEST_P(PositionRouteLength, SiteArrivalWithoutRouteLengthSendsTheDrivenOne)
{
    const RouteCase& c = GetParam();
    // A length of "0" counts as not known, which is what makes the arrival at the site send the
    // driven distance. With the fixture's "10" the whole-trip test below sees no such request.
    m_task->distance = "0";
    SendToTask();
    m_vehicle->motionState = "运行";
    // The answers have to be queued before Apply, because the request is sent and its reply used
    // inside that call.
    for (const net::Reply& reply : c.answers)
        m_poster.answers.push_back(reply);
    Change change;
    ASSERT_TRUE(Apply(TripReport(9, 1, "滨江工地", 12.345), change));
    ASSERT_EQ(m_poster.posted.size(), 1u);
    EXPECT_EQ(m_poster.posted[0].obj, "renwudanguanli");
    EXPECT_EQ(m_poster.posted[0].dotype, "2");
    EXPECT_EQ(m_poster.posted[0].url, g_strClientUrl);
    // The driven 12.345 is stored with two decimals as "12.35" once the server accepts it. After a
    // refusal the task keeps "0", so the record does not run ahead of the server.
    EXPECT_EQ(FindTask(g_pTaskHead, "T1")->distance, c.distanceAfter);
    // The refusal's text is not shown during the call but gathered with its task id, behind the
    // prefix "错误信息:".
    EXPECT_EQ(change.boxesAfter, c.boxes);
}

INSTANTIATE_TEST_SUITE_P(Table, PositionRouteLength,
    ::testing::Values(RouteCase { "AcceptedIsKept", { RecordingPoster::Accepted() }, "12.35", {} },
        RouteCase { "RefusedIsABoxAfterTheCall", { RecordingPoster::Refused("任务已完成") }, "0",
            { { "T1", "错误信息:任务已完成" } } }),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

// --- A whole trip in one receive call -----------------------------------------

// The reports of one call find the icon where the reports before them in the
// same call moved it, though the board shows it only when the call is over.
TEST_F(PositionApplier, WholeTripInOneCallFollowsTheIconItMoved)
{
    SendToTask();
    // The names and the length 10 repeat the fixture's records, so the sentences the trip works
    // out can be compared with those made from the records.
    const wholetrip::Trip trip { "滨江花园", "浙A12345(08)", "一号厂区", "滨江工地", 10 };
    // One value for all steps. With a fresh one per report the applier could not find the icon's
    // last place, as the board still has the first.
    Change change;
    std::vector<std::string> said;
    int seconds = 0;
    for (const wholetrip::Step& step : wholetrip::kSteps) {
        ++seconds;
        ASSERT_TRUE(Apply(TripReport(seconds, step.flag, trip.Mark(step), trip.Distance(step)), change));
        // The map has one place per task and vehicle, so each report replaces the one before and
        // the check has to be made inside the loop. The outer parentheses keep the commas in
        // braces from splitting the macro's arguments.
        EXPECT_EQ((change.iconMoves.at({ "T1", "101" })), (session::IconPlace { step.phase, step.progress }))
            << "report " << seconds;
        // A step without a sentence adds nothing, so the list holds just the steps that are to be
        // heard.
        if (const std::string text = trip.Announcement(step); !text.empty())
            said.push_back(text);
    }
    // The board itself was not asked to move anything.
    EXPECT_EQ((m_board.icons[{ "T1", "101" }]), (TripIcon { 1, 0, "08" }));
    EXPECT_EQ(change.speech, said);
    EXPECT_EQ(change.nInfos, static_cast<int>(said.size()));
    // Every step concerns T1, and the card is still listed once; a card is filled from the records
    // as they are after the call.
    EXPECT_EQ(change.cardsToFill, std::vector<std::string> { "T1" });
    // The latest announcement is the last one said, the board's pop-up shows
    // each in turn.
    std::vector<std::string> shown;
    // The entries that clear the pop-up have no sentence and are left out of the comparison.
    for (const session::Announcement& a : change.announcements)
        if (!a.bClear)
            shown.push_back(a.text);
    EXPECT_EQ(shown, said);
    // The rows are keyed by plate, so later reports overwrite the earlier ones. The time ending in
    // 08 is that of the eighth and last step.
    EXPECT_EQ(change.monitorRows.size(), 1u);
    EXPECT_EQ(change.monitorRows.at("浙A12345")[0], "2024-05-01 08:00:08");
    // Back from the site: the plant-arrival notice and the datagram, once.
    EXPECT_EQ(PostedObjs(m_poster), std::vector<std::string> { "udphelp" });
    EXPECT_EQ(m_poster.posted[0].request["body"]["mark"], "一号厂区");
    EXPECT_EQ(change.datagrams, std::vector<std::string> { "浙A12345,一号厂区" });
    // The task has a route length from the start, so the arrival at the site sends none and no
    // refusal can follow.
    EXPECT_TRUE(change.boxesAfter.empty());
}

} // namespace
