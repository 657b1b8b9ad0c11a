// The simulated server tells every dispatcher logged in to the plant of each
// change its actions make ("1016"), each element naming its own user.

#include "sim/documents.h"
#include "sim/simserver.h"
#include "sim/testclient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using simtest::Envelope;
using simtest::HttpPost;
using simtest::PushClient;

const char* const kClient = "/Tarnel/ClientManagerAction.action";
const char* const kSchedule = "/Tarnel/vehiclescheduleAction.action";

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

class SimNotices : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.EditFixture([](sim::Fixture& f) {
            f.accounts = { { "demo", "demo", "demo", "1", "1", 7 }, { "desk2", "pw2", "desk2", "1", "1", 8 } };
        });
        ASSERT_TRUE(server.Start());
        for (auto [name, pass] : { std::pair { "demo", "demo" }, std::pair { "desk2", "pw2" } }) {
            desks.push_back(std::make_unique<PushClient>(server.PushPort()));
            ASSERT_TRUE(desks.back()->Send("1000", LoginBody(name, pass)));
            const std::vector<Json::Value> reply = desks.back()->Read(1);
            ASSERT_EQ(reply.size(), 1u);
            ASSERT_EQ(reply[0]["body"]["result"].asString(), "succeed");
        }
    }

    Json::Value Post(const char* path, const std::string& obj, const std::string& dotype, const Json::Value& body)
    {
        const simtest::HttpResult r = HttpPost(server.HttpPort(), path, Envelope(obj, dotype, body, "K"));
        Json::Value reply;
        EXPECT_TRUE(sim::ParseJson(r.body, reply)) << r.body;
        return reply;
    }

    // The next message of each desk is a "1016" with one element of this
    // record for the desk's own user.
    void ExpectNotice(const std::string& type, const std::string& dotype, const std::string& id)
    {
        const char* const users[] = { "demo", "desk2" };
        for (std::size_t i = 0; i < desks.size(); ++i) {
            const std::vector<Json::Value> got = desks[i]->Read(1);
            ASSERT_EQ(got.size(), 1u) << users[i];
            EXPECT_EQ(got[0]["header"]["cmd"].asString(), "1016");
            const Json::Value& items = got[0]["body"]["items"];
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0]["creater"].asString(), users[i]);
            EXPECT_TRUE(items[0]["userid"].isInt());
            EXPECT_EQ(items[0]["type"].asString(), type);
            EXPECT_EQ(items[0]["dotype"].asString(), dotype);
            EXPECT_EQ(items[0]["id"].asString(), id);
            EXPECT_TRUE(items[0]["cheduleid"].isString());
        }
    }

    sim::SimServer server;
    std::vector<std::unique_ptr<PushClient>> desks;
};

TEST_F(SimNotices, CustomerAddUpdateAndDeleteReachEveryDesk)
{
    Json::Value customer;
    customer["information"]["name"] = "新客户";
    const Json::Value added = Post(kClient, "kehuguanli", "1", customer);
    ASSERT_EQ(added["result"].asString(), "success");
    const std::string number = added["msg"].asString();
    ExpectNotice("client", "add", number);

    customer["number"]["number"] = number;
    customer["information"]["name"] = "改过的客户";
    ASSERT_EQ(Post(kClient, "kehuguanli", "2", customer)["result"].asString(), "success");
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
    const Json::Value added = Post(kSchedule, "driver", "1", driver);
    ASSERT_EQ(added["result"].asString(), "success");
    ExpectNotice("driver", "add", added["msg"].asString());

    const std::string task = server.GetFixture().tasks.front().bianhao;
    Json::Value whole;
    whole["information"]["bianhao"] = task;
    whole["yongliao"]["distance"] = "12.5";
    ASSERT_EQ(Post(kClient, "renwudanguanli", "2", whole)["result"].asString(), "success");
    ExpectNotice("taskConcrete", "update", task);
}

TEST_F(SimNotices, RefusedChangesAndConnectionsNotLoggedInHearNothing)
{
    PushClient stranger(server.PushPort());
    ASSERT_TRUE(server.WaitUntil([&] { return server.PushConnections().size() == 3; }));
    // Refused: the customer is not there.
    Json::Value gone;
    gone["number"] = "no such customer";
    EXPECT_NE(Post(kClient, "kehuguanli", "3", gone)["result"].asString(), "success");
    Json::Value customer;
    customer["information"]["name"] = "客户";
    ASSERT_EQ(Post(kClient, "kehuguanli", "1", customer)["result"].asString(), "success");
    // The first thing each desk hears is the add; the stranger hears nothing
    // before the next message sent to everyone.
    for (auto& desk : desks) {
        const std::vector<Json::Value> got = desk->Read(1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0]["body"]["items"][0]["dotype"].asString(), "add");
    }
    ASSERT_TRUE(server.PushStateChange("101"));
    const std::vector<Json::Value> got = stranger.Read(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["header"]["cmd"].asString(), "1014");
}

} // namespace
