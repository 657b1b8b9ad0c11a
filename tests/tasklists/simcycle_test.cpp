// The simulated server's cycle times, finished tasks and their restore, from
// its own records.
#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "rules/boardrequests.h"
#include "rules/tasklistrules.h"
#include "sim/simserver.h"
#include "sim/trucktrips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A trip of vehicle 103 stepped with a clock of its own: each phase's first
// time is stamped as the plant reaches it.
TEST(SimCycleTimes, ATripStampsItsCycleTimes)
{
    // Only the third vehicle, number 103, is kept, so it is at index 0 from here on and no other
    // trip can end the loop.
    sim::Fixture f = sim::Fixture::SmallPlant();
    f.vehicles = { f.vehicles[2] };
    f.notes.clear();
    std::string error;
    ASSERT_TRUE(f.Dispatch("103", "20261216002", 9, "", "", "", error)) << error;
    sim::TruckTrips plant(7);
    std::string seen; // the stamps in the order they appear
    // Notes a name the first time its stamp is filled. The test is a substring search, so no name
    // may be contained in another.
    auto note = [&seen](const std::string& name, const std::string& value) {
        if (!value.empty() && seen.find(name) == std::string::npos)
            seen += name + " ";
    };
    bool ended = false;
    // At most 400 steps of 10 seconds, a little over an hour of plant time, so a trip that never
    // ends fails the test instead of hanging it.
    for (int i = 0; i < 400 && !ended; ++i) {
        char now[32];
        const int t = i * 10;
        // Step 399 is 3990 seconds after nine, which gives 10:06:30.
        std::snprintf(now, sizeof now, "2026-12-16 %02d:%02d:%02d", 9 + t / 3600, t / 60 % 60, t % 60);
        const sim::TruckTrips::Step step = plant.Advance(f, 10, now);
        const sim::Vehicle& v = f.vehicles[0];
        // Read in the order of the trip. Two stamps first filled in the same step would be noted
        // in this order whatever their times, which is why the times are compared as well
        // afterwards.
        note("outFac", v.outFacTime);
        note("intoBul", v.intoBulTime);
        note("unloading", v.unloadingTime);
        note("outBul", v.outBulTime);
        note("backFac", v.backFacTime);
        ended = !step.finished.empty();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(seen, "outFac intoBul unloading outBul backFac ");
    const sim::Vehicle& v = f.vehicles[0];
    // The stamps have a fixed width with the largest unit first, so comparing them as text
    // compares the times.
    EXPECT_LT(v.outFacTime, v.intoBulTime);
    // Equality is allowed, since the first and the last unloading stamp may come from the same
    // step.
    EXPECT_LE(v.unloadingTime, v.lastUnloadingTime);
    EXPECT_LT(v.lastUnloadingTime, v.backFacTime);
}

// Starts a simulated server for each test and points the session globals at it, so that requests
// travel over real HTTP and changes to the records do not reach the next test.
class SimActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The port and the session key below come from the running server, so it has to start
        // first.
        ASSERT_TRUE(server.Start());
        g_strScheduleUrl
            = "http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/Tarnel/vehiclescheduleAction.action";
        g_strCreater = "demo";
        g_strPID = "1";
        g_strUserType = "1";
        g_strKey = server.OpenSession();
    }
    void TearDown() override { server.Stop(); }
    sim::SimServer server;
};

// Times are put straight into the server's records and must come back through the request and the
// reader unchanged.
TEST_F(SimActionsTest, MarkTimeAnswersFromTheVehicleRecord)
{
    server.EditFixture([](sim::Fixture& f) {
        f.FindVehicle("103")->outFacTime = "2026-12-16 08:00:00";
        f.FindVehicle("103")->intoBulTime = "2026-12-16 08:20:00";
    });
    net::Reply reply = net::Post(g_strScheduleUrl, boardreq::MarkTimeRequest("103"));
    ASSERT_EQ(reply.outcome, net::Outcome::Success);
    const auto times = tasklists::ReadCycleTimes(reply.doc);
    ASSERT_TRUE(times);
    EXPECT_EQ(times->strPlantLeave, "2026-12-16 08:00:00");
    EXPECT_EQ(times->strSiteArrive, "2026-12-16 08:20:00");
    // For an unknown vehicle the server refuses, and the reader gives no value rather than a set
    // of empty times.
    reply = net::Post(g_strScheduleUrl, boardreq::MarkTimeRequest("999"));
    EXPECT_EQ(reply.outcome, net::Outcome::Refused);
    EXPECT_FALSE(tasklists::ReadCycleTimes(reply.doc));
}

// Goes through the whole round: nothing finished, a receipt, the task listed, a restore, nothing
// finished again.
TEST_F(SimActionsTest, AReceiptMakesTheTaskFinishedAndTheRestoreTakesItBack)
{
    const QDate today = QDate::currentDate();
    // Asks the server anew at each call. Only a failed post is an error here, because an empty
    // list is a proper answer.
    auto finished = [&] {
        const net::Reply reply = net::Post(g_strScheduleUrl, tasklists::FinishedTasksRequest(today, today));
        EXPECT_NE(reply.outcome, net::Outcome::PostFailed);
        std::vector<std::string> numbers;
        for (const tasklists::FinishedTask& t : tasklists::ReadFinishedTasks(reply.text))
            numbers.push_back(t.strNumber);
        return numbers;
    };
    EXPECT_TRUE(finished().empty());
    ASSERT_EQ(net::Post(g_strScheduleUrl, boardreq::ReceiptRequest("20261216002")).outcome, net::Outcome::Success);
    // The list was asked for today alone, so the receipt counts under the current date.
    EXPECT_EQ(finished(), std::vector<std::string> { "20261216002" });
    EXPECT_EQ(net::Post(g_strScheduleUrl, tasklists::RestoreTaskRequest("20261216002")).outcome, net::Outcome::Success);
    EXPECT_TRUE(finished().empty());
    // The first restore removed the receipt, so there is nothing left to take back.
    EXPECT_EQ(net::Post(g_strScheduleUrl, tasklists::RestoreTaskRequest("20261216002")).outcome, net::Outcome::Refused);
    // Days outside the receipts give nothing.
    const net::Reply later
        = net::Post(g_strScheduleUrl, tasklists::FinishedTasksRequest(today.addDays(1), today.addDays(2)));
    ASSERT_NE(later.outcome, net::Outcome::PostFailed);
    EXPECT_TRUE(tasklists::ReadFinishedTasks(later.text).empty());
}

// The returned volume is checked in two places: in the waybill as the server lists it, and in the
// task's completed volume.
TEST_F(SimActionsTest, AReturnedVolumeIsKeptAndLowersTheDeliveredVolume)
{
    const sim::Fixture f = server.GetFixture();
    ASSERT_FALSE(f.history.empty());
    const sim::TransportNote note = f.history.front().note;
    // The completed volume is stored as text. It is read before any return is sent, as the base
    // for the later comparisons.
    const double before = std::stod(f.FindTask(note.rwdID)->Complete);
    auto send = [&](const std::string& number, const std::string& returned) {
        return net::Post(g_strScheduleUrl, tasklists::ReturnedVolumeRequest({ note.rwdID, number, returned, 0 }))
            .outcome;
    };
    // The reply holds several JSON documents, one for each waybill among them, so it is split and
    // searched for the number. The -1 at the end means not listed, which cannot be mistaken for a
    // returned volume.
    auto listed = [&] {
        const net::Reply reply = net::Post(g_strScheduleUrl, boardreq::TaskNotesRequest(note.rwdID));
        EXPECT_NE(reply.outcome, net::Outcome::PostFailed);
        for (const std::string& line : SplitReplyDocuments(reply.text)) {
            Json::Value doc;
            if (ParseJson(line, doc)) {
                const auto waybill = tasklists::ReadWaybillNote(doc);
                if (waybill && waybill->strNumber == note.bianhao)
                    return waybill->dReturned;
            }
        }
        return -1.0;
    };
    EXPECT_EQ(send(note.bianhao, "2"), net::Outcome::Success);
    EXPECT_DOUBLE_EQ(listed(), 2);
    // GetFixture's result lives until the end of the statement, so the found task must be used
    // within it and its pointer not kept.
    EXPECT_DOUBLE_EQ(std::stod(server.GetFixture().FindTask(note.rwdID)->Complete), before - 2);
    EXPECT_EQ(send(note.bianhao, "3"), net::Outcome::Success);
    EXPECT_DOUBLE_EQ(listed(), 3);
    // A new value replaces the earlier one: after 2 and then 3 the volume is down by 3, not by 5.
    EXPECT_DOUBLE_EQ(std::stod(server.GetFixture().FindTask(note.rwdID)->Complete), before - 3);
    EXPECT_EQ(send("YS-none", "1"), net::Outcome::Refused);
    // One more than the waybill's own volume is too much to return.
    EXPECT_EQ(send(note.bianhao, std::to_string(note.fangliang + 1)), net::Outcome::Refused);
    EXPECT_EQ(send(note.bianhao, "-1"), net::Outcome::Refused);
    // The three refused requests left the last accepted value in place.
    EXPECT_DOUBLE_EQ(listed(), 3);
}

} // namespace
