// The trucks' trips of the moving demo, step by step without a server, and
// the demo as the server's program runs it.
#include "common/testclient.h"

#include "app/model/recordhelpers.h"
#include "app/support/textutil.h"
#include "sim/documents.h"
#include "sim/simserver.h"
#include "sim/trucktrips.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The small plant with only vehicle 103, just sent to task 002 (一号厂区 to
// 高新大厦工地, 3.6 km).
sim::Fixture OneTrip()
{
    sim::Fixture f = sim::Fixture::SmallPlant();
    f.vehicles = { f.vehicles[2] };
    f.notes.clear();
    std::string error;
    EXPECT_TRUE(f.Dispatch("103", "20261216002", 9, "", "", "", error)) << error;
    return f;
}

TEST(TruckTrips, ATripGoesOutUnloadsComesBackAndEnds)
{
    sim::Fixture f = OneTrip();
    sim::TruckTrips plant(7);
    std::vector<std::pair<int, std::string>> events; // trip events as they change
    double lastDistance = -1;
    int lastFlag = -1;
    int onTheRoad = 0; // reports without a trip event
    bool ended = false;
    for (int i = 0; i < 400 && !ended; ++i) {
        sim::TruckTrips::Step step = plant.Advance(f, 10, "2026-12-16 09:00:00");
        for (const Json::Value& m : step.messages) {
            ASSERT_EQ(m["header"]["cmd"].asString(), "1007");
            if (!m["body"].isMember("quorlen")) {
                ++onTheRoad;
                continue;
            }
            const Json::Value& trip = m["body"]["quorlen"];
            const std::pair<int, std::string> event(trip["flag"].asInt(), trip["mark"].asString());
            if (events.empty() || events.back() != event) {
                events.push_back(event);
                lastDistance = -1;
            }
            if (event.first == 2 && lastFlag == 2) { // along a leg the distance grows
                EXPECT_GT(trip["distance"].asDouble(), lastDistance);
            }
            lastDistance = trip["distance"].asDouble();
            lastFlag = event.first;
        }
        if (!step.finished.empty()) {
            ASSERT_EQ(step.finished.size(), 1u);
            EXPECT_EQ(step.finished[0].vhcID, "103");
            EXPECT_EQ(step.changed, std::vector<std::string> { "103" });
            ended = true;
        }
    }
    ASSERT_TRUE(ended);
    const std::vector<std::pair<int, std::string>> expected = { { 3, "一号厂区" }, { 2, "一号厂区" },
        { 1, "高新大厦工地" }, { 3, "高新大厦工地" }, { 2, "高新大厦工地" }, { 1, "一号厂区" } };
    EXPECT_EQ(events, expected);
    EXPECT_GT(onTheRoad, 2 * 3.6 / sim::TruckTrips::kSpeedKmh * 3600 / 10 - 4); // both legs, but for their ends
    const sim::Vehicle& v = f.vehicles[0];
    EXPECT_EQ(v.state, "空闲");
    EXPECT_TRUE(v.rwdID.empty());
    EXPECT_FALSE(v.finishtime.empty());
    EXPECT_TRUE(f.notes.empty());
    EXPECT_EQ(f.FindTask("20261216002")->Complete, "9"); // delivered stays delivered
}

TEST(TruckTrips, IdleVehiclesAreSentToOpenTasksOfTheirPlantButNotAll)
{
    sim::Fixture f = sim::Fixture::SmallPlant();
    sim::TruckTrips plant(3);
    std::vector<std::string> sent;
    for (int i = 0; i < 200; ++i) {
        const sim::TruckTrips::Step step = plant.Advance(f, 5, "2026-12-16 09:00:00");
        for (const std::string& id : step.changed) {
            if (const sim::TransportNote* note = f.FindNoteOfVehicle(id)) {
                sent.push_back(id);
                const sim::Vehicle* v = f.FindVehicle(id);
                const sim::Task* t = f.FindTask(note->rwdID);
                ASSERT_TRUE(v && t);
                EXPECT_NE(v->state, "维修中");
                EXPECT_EQ(v->state, "执行中");
            }
        }
        std::size_t busy = 0;
        for (const sim::Vehicle& v : f.vehicles)
            busy += v.state == "执行中" ? 1 : 0;
        EXPECT_LE(busy * 4, f.vehicles.size() * 3 + 3);
    }
    EXPECT_FALSE(sent.empty());
    EXPECT_EQ(f.FindVehicle("104")->state, "维修中");
    EXPECT_EQ(f.FindNoteOfVehicle("104"), nullptr);
}

TEST(TruckTrips, TheSameSeedGivesTheSamePlant)
{
    auto run = [](unsigned seed) {
        sim::Fixture f = sim::Fixture::SmallPlant();
        sim::TruckTrips plant(seed);
        std::string all;
        for (int i = 0; i < 100; ++i) {
            for (const Json::Value& m : plant.Advance(f, 7, "t").messages)
                all += sim::FastWrite(m);
        }
        return all;
    };
    EXPECT_EQ(run(11), run(11));
}

} // namespace

namespace {

// The plant of the run command over two hours of plant time: the trips under
// way at the start finish, every task gets trucks, no task is sent more than
// one truckload beyond its volume, and the vehicle under repair stays put.
TEST(TruckTrips, TheShowcasePlantServesEveryTaskWithinItsVolume)
{
    sim::Fixture f = sim::Fixture::Showcase();
    ASSERT_EQ(f.notes.size(), 8u); // the trips under way
    for (const sim::Task& t : f.tasks) {
        ASSERT_NE(f.PlantOf(t), nullptr) << t.bianhao;
        ASSERT_NE(f.SiteOf(t), nullptr) << t.bianhao;
    }
    const sim::Vehicle repaired = *f.FindVehicle("230");
    ASSERT_EQ(repaired.state, "维修中");

    std::set<std::string> startedOnTrip;
    for (const sim::TransportNote& n : f.notes)
        startedOnTrip.insert(n.vhcID);
    std::set<std::string> finishedTrips, servedTasks;
    sim::TruckTrips plant(5);
    for (int second = 0; second < 2 * 3600; second += 5) {
        const sim::TruckTrips::Step step = plant.Advance(f, 5, "2026-12-16 10:00:00");
        for (const sim::TransportNote& n : step.finished) {
            finishedTrips.insert(n.vhcID);
            servedTasks.insert(n.rwdID);
        }
        for (const sim::TransportNote& n : f.notes)
            servedTasks.insert(n.rwdID);
    }
    for (const std::string& id : startedOnTrip)
        EXPECT_TRUE(finishedTrips.count(id)) << id << " never came back";
    EXPECT_EQ(servedTasks.size(), f.tasks.size());
    for (const sim::Task& t : f.tasks)
        EXPECT_LE(std::stod(t.Complete), std::stod(t.guliang) + 12) << t.bianhao;
    const sim::Vehicle* v = f.FindVehicle("230");
    EXPECT_EQ(v->state, "维修中");
    EXPECT_EQ(v->lat, repaired.lat);
    EXPECT_EQ(v->lng, repaired.lng);
}

// The demo's finished task: all of its concrete delivered by two trucks that
// are back in the plant; the plant never sends it another truck, and the
// server takes its receipt.
TEST(TruckTrips, TheFinishedTaskIsDeliveredAndTakesItsReceipt)
{
    sim::Fixture f = sim::Fixture::Showcase();
    const std::size_t open = f.tasks.size();
    const std::string number = sim::TruckTrips::AddFinishedTask(f, "2026-12-16");
    ASSERT_EQ(f.tasks.size(), open + 1);
    const sim::Task* task = f.FindTask(number);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task, &f.tasks.back());
    EXPECT_EQ(task->Complete, task->guliang);
    EXPECT_EQ(task->altime, "2");
    EXPECT_NE(f.SiteOf(*task), nullptr);
    const std::vector<sim::NoteRecord> notes = f.NotesOfTask(number);
    ASSERT_EQ(notes.size(), 2u);
    for (const sim::NoteRecord& n : notes) {
        EXPECT_EQ(n.flag, 1);
        EXPECT_EQ(n.creatertime.substr(0, 10), "2026-12-16");
        EXPECT_EQ(f.FindVehicle(n.note.vhcID)->state, "空闲");
    }

    sim::TruckTrips plant(5);
    for (int second = 0; second < 3600; second += 5) {
        plant.Advance(f, 5, "2026-12-16 10:00:00");
        for (const sim::TransportNote& n : f.notes)
            ASSERT_NE(n.rwdID, number) << "a truck was sent to the finished task";
    }

    sim::SimServer server(f, {});
    ASSERT_TRUE(server.Start());
    const std::string key = simtest::HttpLogin(server.HttpPort(), "demo", "demo");
    Json::Value body;
    body["rwd_ID"] = number;
    const simtest::HttpResult r = simtest::HttpPost(
        server.HttpPort(), "/Tarnel/vehiclescheduleAction.action", simtest::Envelope("task_concrte", "2", body, key));
    EXPECT_NE(r.body.find("success"), std::string::npos) << r.body;
    EXPECT_EQ(server.GetFixture().FindTask(number), nullptr);
}

// Every date ("%Y-%m-%d") in the texts of a document.
void DatesIn(const Json::Value& value, std::vector<std::string>& dates)
{
    static const QRegularExpression date(QStringLiteral(R"(\d{4}-\d{2}-\d{2})"));
    if (value.isString()) {
        const QString text = QString::fromStdString(value.asString());
        for (auto it = date.globalMatch(text); it.hasNext();)
            dates.push_back(it.next().captured(0).toStdString());
    } else if (value.isObject() || value.isArray()) {
        for (const Json::Value& member : value)
            DatesIn(member, dates);
    }
}

// Over a minute of the demo, as a logged-in client hears it: between plant
// and site a truck reports its position alone; only its arrivals, departures
// and stays carry a trip event, the departure at the start of its leg.
TEST(TruckTrips, ReportsOnTheRoadCarryNoTripEvent)
{
    sim::SimServer server(sim::Fixture::Showcase(sim::TodayText()));
    ASSERT_TRUE(server.Start());
    simtest::PushClient client(server.PushPort());
    Json::Value login;
    login["name"] = "demo";
    login["pass"] = "demo";
    ASSERT_TRUE(client.Send("1000", login));
    ASSERT_EQ(client.Read(1).size(), 1u);
    ASSERT_TRUE(client.Send("1008", Json::Value(Json::objectValue)));
    ASSERT_TRUE(server.WaitUntil([&] { return server.PushMessages("1008").size() == 1; }));
    client.Read(1000, std::chrono::milliseconds(300)); // the groups and vehicles
    // A second of plant time every 20 ms.
    server.StartDemo(50, 5, std::chrono::milliseconds(20));
    std::size_t bare = 0;
    std::size_t withTrip = 0;
    std::set<int> flags;
    while (bare + withTrip < 400) {
        const std::vector<Json::Value> messages = client.Read(50, std::chrono::seconds(10));
        ASSERT_FALSE(messages.empty());
        for (const Json::Value& m : messages) {
            if (m["header"]["cmd"].asString() != "1007")
                continue;
            const Json::Value& b = m["body"];
            if (!b.isMember("quorlen")) {
                ++bare;
                EXPECT_NE(b["veo"].asString(), "0") << "a truck that stands reports its stay";
                continue;
            }
            ++withTrip;
            const int flag = b["quorlen"]["flag"].asInt();
            flags.insert(flag);
            if (flag == 2) { // a departure, at the start of its leg
                EXPECT_EQ(b["quorlen"]["distance"].asDouble(), 0) << sim::FastWrite(m);
            }
        }
    }
    server.StopDemo();
    EXPECT_GT(bare, withTrip) << "most reports come from trucks on the road";
    EXPECT_TRUE(flags.count(3)); // the trucks that stand
}

// The program with --demo plans its plant for the day it starts: every date
// of the full load, of a task's notes and of the finished tasks is today's;
// the contracts run through it.
// Every task of the run command's plant is as long as the straight line
// between its plant and its site, two decimals as the client writes a length
// it works out; every truck is numbered as the client writes the number.
TEST(TruckTrips, TheShowcaseRoutesAreTheStraightLineAndItsTrucksThreeDigits)
{
    sim::Fixture f = sim::Fixture::Showcase();
    // With the task delivered in the morning, to a site of its own.
    ASSERT_FALSE(sim::TruckTrips::AddFinishedTask(f, "2026-12-16").empty());
    for (const sim::Task& t : f.tasks) {
        const sim::Marker* plant = f.PlantOf(t);
        const sim::Marker* site = f.SiteOf(t);
        ASSERT_TRUE(plant && site) << t.bianhao;
        const double straight
            = DistanceKm(plant->CentreLat(), plant->CentreLng(), site->CentreLat(), site->CentreLng());
        EXPECT_EQ(t.distance, FormatFixed(straight, 2)) << t.bianhao;
    }
    for (const sim::Vehicle& v : f.vehicles) {
        char written[16];
        std::snprintf(written, sizeof written, "%03d", std::atoi(v.nb_ID.c_str()));
        EXPECT_EQ(v.nb_ID, written) << v.code;
    }
}

// Settled at a time of the day, every truck not on a trip stands inside a
// plant area and came back to it before that time, the same day.
TEST(TruckTrips, SettledTrucksCameBackBeforeNowInsideTheirPlant)
{
    struct Case {
        const char* clock;
    };
    for (const Case c : { Case { "00:13:00" }, Case { "00:00:20" }, Case { "09:30:00" }, Case { "23:59:00" } }) {
        SCOPED_TRACE(c.clock);
        sim::Fixture f = sim::Fixture::Showcase();
        std::tm parts {};
        ASSERT_NE(strptime((std::string("2026-12-16 ") + c.clock).c_str(), "%Y-%m-%d %H:%M:%S", &parts), nullptr);
        parts.tm_isdst = -1;
        const std::time_t now = std::mktime(&parts);
        sim::TruckTrips::SettleIdleTrucks(f, now);
        const std::string nowText = std::string("2026-12-16 ") + c.clock;
        int settled = 0;
        for (const sim::Vehicle& v : f.vehicles) {
            if (f.FindNoteOfVehicle(v.id))
                continue;
            ++settled;
            EXPECT_LE(v.finishtime, nowText) << v.code;
            EXPECT_GE(v.finishtime, "2026-12-16 00:00:00") << v.code;
            const bool inside = std::any_of(f.markers.begin(), f.markers.end(), [&](const sim::Marker& m) {
                return m.flag == 0 && v.lat <= m.lat1 && v.lat >= m.lat2 && v.lng >= m.lng1 && v.lng <= m.lng2;
            });
            EXPECT_TRUE(inside) << v.code;
        }
        EXPECT_EQ(settled, 22);
    }
}

// A truck standing in one plant area and sent to a task of the other drives
// there first: it arrives at the task's plant area before it loads and
// leaves it.
TEST(TruckTrips, ATruckSentToTheOtherPlantArrivesThereBeforeItLeavesIt)
{
    sim::Fixture f = sim::Fixture::SmallPlant();
    f.vehicles = { f.vehicles[2] }; // 103 at 一号厂区
    f.notes.clear();
    sim::TruckTrips plant(5);
    plant.Advance(f, 1, "2026-12-16 09:00:00"); // idle in its plant
    std::string error;
    ASSERT_TRUE(f.Dispatch("103", "20261216003", 9, "", "", "", error)) << error; // a task of 二号厂区
    std::vector<std::pair<int, std::string>> events;
    for (int i = 0; i < 400 && events.size() < 5; ++i) {
        for (const Json::Value& m : plant.Advance(f, 10, "2026-12-16 09:00:00").messages) {
            if (!m["body"].isMember("quorlen"))
                continue;
            const std::pair<int, std::string> event(
                m["body"]["quorlen"]["flag"].asInt(), m["body"]["quorlen"]["mark"].asString());
            if (events.empty() || events.back() != event)
                events.push_back(event);
        }
    }
    const std::vector<std::pair<int, std::string>> expected
        = { { 2, "一号厂区" }, { 1, "二号厂区" }, { 3, "二号厂区" }, { 2, "二号厂区" }, { 1, "南站立交工地" } };
    EXPECT_EQ(events, expected);
}

TEST(DemoProgram, PlansThePlantForTheDayItRuns)
{
    const std::string before = sim::TodayText();
    QProcess program;
    program.setProgram(QStringLiteral(QUORLEN_SIM_PROGRAM));
    program.setArguments({ "--http-port", "0", "--push-port", "0", "--demo" });
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    static const QRegularExpression listening(QStringLiteral(R"(listening http=(\d+))"));
    QString out;
    while (!listening.match(out).hasMatch() && program.waitForReadyRead(10000))
        out += QString::fromUtf8(program.readAllStandardOutput());
    const QRegularExpressionMatch m = listening.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    const int port = m.captured(1).toInt();
    const std::string key = simtest::HttpLogin(port, "demo", "demo");
    ASSERT_FALSE(key.empty());
    const std::string today = sim::TodayText();
    const auto isToday = [&](const std::string& date) { return date == before || date == today; };

    const auto documents = [&](const char* path, const char* obj, const Json::Value& body) {
        const simtest::HttpResult r = simtest::HttpPost(port, path, simtest::Envelope(obj, "1", body, key));
        std::vector<Json::Value> docs;
        EXPECT_TRUE(simtest::ParseDocuments(r.body, docs)) << r.body;
        return docs;
    };
    const char* const client = "/Tarnel/ClientManagerAction.action";
    const char* const schedule = "/Tarnel/vehiclescheduleAction.action";
    std::set<std::string> kinds;
    std::string taskWithTrips;
    for (const Json::Value& doc : documents(client, "alldata", Json::Value(Json::objectValue))) {
        const std::string obj = doc["header"]["obj"].asString();
        std::vector<std::string> dates;
        DatesIn(doc["body"], dates);
        if (obj == "hetongguanli") {
            const Json::Value& i = doc["body"]["information"];
            EXPECT_LE(i["q_time"].asString(), today);
            EXPECT_GE(i["z_time"].asString(), today);
            continue;
        }
        for (const std::string& date : dates) {
            EXPECT_TRUE(isToday(date)) << obj << ": " << date;
            kinds.insert(obj);
        }
        if (obj == "yunshuguanli")
            taskWithTrips = doc["body"]["rwdID"].asString();
        // Every truck is of a kind the vehicle page offers.
        if (obj == "SetState") {
            EXPECT_TRUE(std::set<std::string>({ "泵车", "罐车", "铲车" }).count(doc["body"]["carType"].asString()))
                << doc["body"]["carType"];
        }
    }
    // Tasks' times, vehicles' returns and reports, the trips under way.
    for (const char* obj : { "renwudanguanli", "SetState" })
        EXPECT_TRUE(kinds.count(obj)) << obj;

    ASSERT_FALSE(taskWithTrips.empty());
    Json::Value notes;
    notes["rwd_ID"] = taskWithTrips;
    int sent = 0;
    for (const Json::Value& doc : documents(schedule, "task_concrte", notes)) {
        EXPECT_TRUE(isToday(doc["body"]["creatertime"].asString().substr(0, 10))) << doc["body"]["creatertime"];
        ++sent;
    }
    EXPECT_GE(sent, 1);
    Json::Value day;
    day["begtime"] = today + " 00:00:00";
    day["endtime"] = today + " 23:59:59";
    EXPECT_FALSE(documents(schedule, "taskFinish", day).empty());

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
}

// A port another server already holds is refused, whichever of the three it
// is: a second server on it would have the requests dealt out between the
// two.
TEST(BusyPorts, ASecondServerOnAPortInUseIsRefused)
{
    sim::SimServer::Options first;
    first.pagePort = 0;
    sim::SimServer holder(sim::Fixture::SmallPlant(), first);
    ASSERT_TRUE(holder.Start());
    struct Case {
        const char* what;
        std::function<void(sim::SimServer::Options&)> take;
        std::string said;
    };
    const Case cases[] = {
        { "http", [&](sim::SimServer::Options& o) { o.httpPort = holder.HttpPort(); },
            "the HTTP port 127.0.0.1:" + std::to_string(holder.HttpPort()) + " is already in use" },
        { "pages", [&](sim::SimServer::Options& o) { o.pagePort = holder.PagePort(); },
            "the page port 127.0.0.1:" + std::to_string(holder.PagePort()) + " is already in use" },
        { "push", [&](sim::SimServer::Options& o) { o.pushPort = holder.PushPort(); },
            "the push port 127.0.0.1:" + std::to_string(holder.PushPort()) + " is already in use" },
        { "the page port on the HTTP port", [&](sim::SimServer::Options& o) { o.pagePort = holder.HttpPort(); },
            "the page port 127.0.0.1:" + std::to_string(holder.HttpPort()) + " is already in use" },
    };
    for (const Case& c : cases) {
        sim::SimServer::Options options;
        c.take(options);
        sim::SimServer second(sim::Fixture::SmallPlant(), options);
        EXPECT_FALSE(second.Start()) << c.what;
        EXPECT_NE(second.StartError().find(c.said), std::string::npos) << c.what << ": " << second.StartError();
    }
    // The holder still answers on its port.
    EXPECT_FALSE(simtest::HttpLogin(holder.HttpPort(), "demo", "demo").empty());
}

TEST(BusyPorts, TheProgramSaysWhichPortIsTaken)
{
    sim::SimServer holder;
    ASSERT_TRUE(holder.Start());
    QProcess program;
    program.setProgram(QStringLiteral(QUORLEN_SIM_PROGRAM));
    program.setArguments({ "--http-port", QString::number(holder.HttpPort()), "--push-port", "0" });
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const std::string err = program.readAllStandardError().toStdString();
    EXPECT_NE(err.find("the HTTP port 127.0.0.1:" + std::to_string(holder.HttpPort()) + " is already in use"),
        std::string::npos)
        << err;
    EXPECT_EQ(program.readAllStandardOutput().indexOf("listening"), -1);
}

} // namespace
