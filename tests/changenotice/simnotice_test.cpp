// The simulated server tells every dispatcher logged in to the plant of each
// change its actions make ("1016"), each element naming its own user.

#include "common/testclient.h"
#include "sim/documents.h"
#include "sim/simserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using simtest::Envelope;
using simtest::HttpPost;
using simtest::PushClient;

// Customer, task and full load requests go to kClient; driver, receipt and vehicleDel requests go
// to kSchedule.
const char* const kClient = "/Tarnel/ClientManagerAction.action";
const char* const kSchedule = "/Tarnel/vehiclescheduleAction.action";

// Body of the "1000" login message sent on the push connection; SetUp sends one for each desk.
Json::Value LoginBody(const std::string& name, const std::string& pass)
{
    Json::Value b;
    b["name"] = name;
    b["pass"] = pass;
    b["ver"] = "4.6936";
    b["type"] = "json_dispatch";
    b["mode"] = "";
    return b;
}

// Two desks, demo and desk2, are logged in on the push port, while the keyed requests run in
// demo's HTTP session, so desk2 hears of changes it did not make. Notices queue up on each desk,
// so a test must read every one it causes before it expects the next.
class SimNotices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The accounts are set before Start, so both logins below find their user.
        server.EditFixture([](sim::Fixture& f) {
            f.accounts = { { "demo", "demo", "demo", "1", "1", 7 }, { "desk2", "pw2", "desk2", "1", "1", 8 } };
        });
        ASSERT_TRUE(server.Start());
        // The desks are pushed in this order, demo then desk2, and ExpectNotice pairs them with
        // its own user list by index. std::pair turns the literals into const char*, which gives
        // both elements the same type although their lengths differ.
        for (auto [name, pass] : { std::pair { "demo", "demo" }, std::pair { "desk2", "pw2" } }) {
            desks.push_back(std::make_unique<PushClient>(server.PushPort()));
            ASSERT_TRUE(desks.back()->Send("1000", LoginBody(name, pass)));
            // Taking the login reply off here makes the next message on each desk a notice.
            const std::vector<Json::Value> reply = desks.back()->Read(1);
            ASSERT_EQ(reply.size(), 1u);
            // The push login answers "succeed", whereas the HTTP requests answer "success".
            ASSERT_EQ(reply[0]["body"]["result"].asString(), "succeed");
        }
        key = simtest::HttpLogin(server.HttpPort(), "demo", "demo");
        ASSERT_FALSE(key.empty());
    }

    // Sends the request with demo's key and returns the parsed reply. dotype is a Json::Value, so
    // callers can send it as a number or as a string. ASSERT macros need a void function, so an
    // unreadable reply is only recorded here and the caller's check of "result" has to stop the
    // test.
    Json::Value Post(const char* path, const std::string& obj, const Json::Value& dotype, const Json::Value& body)
    {
        const simtest::HttpResult r = HttpPost(server.HttpPort(), path, Envelope(obj, dotype, body, key));
        Json::Value reply;
        EXPECT_TRUE(sim::ParseJson(r.body, reply)) << r.body;
        return reply;
    }

    // The next message of each desk is a "1016" with one element of this
    // record for the desk's own user.
    void ExpectNotice(const std::string& type, const std::string& dotype, const std::string& id)
    {
        // Same order as the logins in SetUp.
        const char* const users[] = { "demo", "desk2" };
        for (std::size_t i = 0; i < desks.size(); ++i) {
            const std::vector<Json::Value> got = desks[i]->Read(1);
            // A failed ASSERT leaves this helper, not the calling test, and the later desks keep
            // their message unread.
            ASSERT_EQ(got.size(), 1u) << users[i];
            EXPECT_EQ(got[0]["header"]["cmd"].asString(), "1016");
            const Json::Value& items = got[0]["body"]["items"];
            // Exactly one element: a desk is not sent the elements made for other users.
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0]["creater"].asString(), users[i]);
            EXPECT_TRUE(items[0]["userid"].isInt());
            EXPECT_EQ(items[0]["type"].asString(), type);
            EXPECT_EQ(items[0]["dotype"].asString(), dotype);
            EXPECT_EQ(items[0]["id"].asString(), id);
            EXPECT_TRUE(items[0]["cheduleid"].isString());
        }
    }

    // Declared before desks, so it is destroyed after them and the clients close while the server
    // still exists.
    sim::SimServer server;
    std::vector<std::unique_ptr<PushClient>> desks;
    std::string key; // demo's HTTP session
};

TEST_F(SimNotices, CustomerAddUpdateAndDeleteReachEveryDesk)
{
    Json::Value customer;
    customer["information"]["name"] = "新客户";
    const Json::Value added = Post(kClient, "kehuguanli", 1, customer);
    ASSERT_EQ(added["result"].asString(), "success");
    // The reply to an add carries the new record's number in "msg", and the notice must name the
    // same one.
    const std::string number = added["msg"].asString();
    ExpectNotice("client", "add", number);

    // An update names its customer under number.number, while the delete below has the number at
    // the top level.
    customer["number"]["number"] = number;
    customer["information"]["name"] = "改过的客户";
    ASSERT_EQ(Post(kClient, "kehuguanli", 2, customer)["result"].asString(), "success");
    ExpectNotice("client", "update", number);

    Json::Value gone;
    gone["number"] = number;
    ASSERT_EQ(Post(kClient, "kehuguanli", "3", gone)["result"].asString(), "success");
    ExpectNotice("client", "del", number);
}

TEST_F(SimNotices, DriverAddAndRouteLengthReachEveryDesk)
{
    Json::Value driver;
    driver["name"] = "新司机";
    driver["flag"] = "0";
    // The driver requests carry no key.
    Json::Value added;
    ASSERT_TRUE(sim::ParseJson(HttpPost(server.HttpPort(), kSchedule, Envelope("driver", "1", driver)).body, added));
    ASSERT_EQ(added["result"].asString(), "success");
    ExpectNotice("driver", "add", added["msg"].asString());

    // Copied out, so the name does not depend on the fixture while the server changes it.
    const std::string task = server.GetFixture().tasks.front().bianhao;
    Json::Value whole;
    whole["information"]["bianhao"] = task;
    whole["yongliao"]["distance"] = "12.5";
    ASSERT_EQ(Post(kClient, "renwudanguanli", "2", whole)["result"].asString(), "success");
    // A new distance sent through renwudanguanli is announced as an update of a taskConcrete
    // record.
    ExpectNotice("taskConcrete", "update", task);
}

TEST_F(SimNotices, ReceiptTakesTheTaskOffEveryDesksBoard)
{
    // 20261216002 has no vehicle out.
    Json::Value receipt;
    receipt["rwd_ID"] = "20261216002";
    ASSERT_EQ(Post(kSchedule, "task_concrte", "2", receipt)["result"].asString(), "success");
    // The request has dotype "2", yet the notice is a "del", because the task leaves the board.
    ExpectNotice("taskConcrete", "del", "20261216002");
    EXPECT_EQ(server.GetFixture().FindTask("20261216002"), nullptr);
    // A refused receipt (a vehicle still out) tells nobody.
    receipt["rwd_ID"] = "20261216001";
    EXPECT_NE(Post(kSchedule, "task_concrte", "2", receipt)["result"].asString(), "success");
    // ExpectNotice has already taken the first receipt's notice, so anything read within these 200
    // ms would come from the refused one.
    for (auto& desk : desks)
        EXPECT_TRUE(desk->Read(1, std::chrono::milliseconds(200)).empty());
}

TEST_F(SimNotices, VehicleTakenOutOfThePlantsOwnLosesItsNumberAndEveryDeskHears)
{
    // 102 idle in its plant, 101 on its way with task 001: both leave the
    // plant's own vehicles; 101 stays on its trip.
    for (const char* id : { "102", "101" }) {
        // Names the vehicle in failures, including those raised inside ExpectNotice.
        SCOPED_TRACE(id);
        Json::Value body;
        body["vhcid"] = id;
        ASSERT_EQ(Post(kSchedule, "vehicleDel", "1", body)["result"].asString(), "success");
        ExpectNotice("vehicleDel", "del", id);
    }
    // The load answers with several JSON documents in one body, hence ParseDocuments; the SetState
    // ones are kept by vehicle id.
    const simtest::HttpResult load
        = HttpPost(server.HttpPort(), kClient, Envelope("alldata", "1", Json::Value(Json::objectValue), key));
    std::vector<Json::Value> docs;
    ASSERT_TRUE(simtest::ParseDocuments(load.body, docs));
    std::map<std::string, Json::Value> states;
    for (const Json::Value& doc : docs) {
        if (doc["header"]["obj"].asString() == "SetState")
            states[doc["body"]["vhcID"].asString()] = doc["body"];
    }
    // Each count is 0 or 1, so 3 means all three are present. Without this check, operator[] would
    // insert a null for a missing vehicle, and its nb_ID would read as the expected "".
    ASSERT_EQ(states.count("101") + states.count("102") + states.count("103"), 3u);
    EXPECT_EQ(states["102"]["nb_ID"].asString(), "");
    EXPECT_EQ(states["102"]["state"].asString(), "空闲");
    EXPECT_EQ(states["101"]["nb_ID"].asString(), "");
    EXPECT_EQ(states["101"]["state"].asString(), "执行中");
    EXPECT_EQ(states["101"]["rwdID"].asString(), "20261216001");
    // 103 was not taken out, so it shows that other vehicles keep their number.
    EXPECT_EQ(states["103"]["nb_ID"].asString(), "03");
    // The delivery note of 101's trip survives the removal too.
    EXPECT_NE(server.GetFixture().FindNoteOfVehicle("101"), nullptr);

    Json::Value unknown;
    unknown["vhcid"] = "999";
    EXPECT_NE(Post(kSchedule, "vehicleDel", "1", unknown)["result"].asString(), "success");
}

TEST_F(SimNotices, RefusedChangesAndConnectionsNotLoggedInHearNothing)
{
    PushClient stranger(server.PushPort());
    // Two desks and the stranger make 3. Without the wait, the add could be announced before the
    // server knows the stranger, and its silence would prove nothing.
    ASSERT_TRUE(server.WaitUntil([&] { return server.PushConnections().size() == 3; }));
    // Refused: the customer is not there.
    Json::Value gone;
    gone["number"] = "no such customer";
    EXPECT_NE(Post(kClient, "kehuguanli", "3", gone)["result"].asString(), "success");
    Json::Value customer;
    customer["information"]["name"] = "客户";
    // This accepted add follows the refused delete, so a notice of the delete would be read first
    // and show up as "del".
    ASSERT_EQ(Post(kClient, "kehuguanli", 1, customer)["result"].asString(), "success");
    // The first thing each desk hears is the add; the stranger hears nothing
    // before the next message sent to everyone.
    for (auto& desk : desks) {
        const std::vector<Json::Value> got = desk->Read(1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0]["body"]["items"][0]["dotype"].asString(), "add");
    }
    // Goes to connections without a login as well. A "1016" wrongly sent to the stranger would
    // arrive ahead of this "1014", so no timeout is needed to prove silence.
    ASSERT_TRUE(server.PushStateChange("101"));
    const std::vector<Json::Value> got = stranger.Read(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["header"]["cmd"].asString(), "1014");
}

} // namespace
