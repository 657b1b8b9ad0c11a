// Several dispatchers of one company on one simulated plant: accounts with
// sessions of their own, what is pushed reaching every desk, random session
// keys, and a desk whose link died logging in again at once.
#include "common/testclient.h"

#include "sim/fixture.h"
#include "sim/simserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

const char* const kClient = "/Tarnel/ClientManagerAction.action";

using simtest::LoginBody;

// The socket login's answer: "succeed" or the refusal's text.
std::string SocketLogin(simtest::PushClient& client, const std::string& name, const std::string& pass)
{
    if (!client.Send("1000", LoginBody(name, pass)))
        return "not sent";
    const std::vector<Json::Value> reply = client.Read(1);
    if (reply.size() != 1)
        return "no answer";
    const Json::Value& body = reply[0]["body"];
    return body["result"].asString() == "succeed" ? "succeed" : body["text"].asString();
}

// Reads until a message of cmd comes; its body, or null.
Json::Value ReadUntil(simtest::PushClient& client, const std::string& cmd)
{
    for (int i = 0; i < 200; ++i) {
        const std::vector<Json::Value> got = client.Read(1);
        if (got.empty())
            return Json::Value();
        if (got[0]["header"]["cmd"].asString() == cmd)
            return got[0]["body"];
    }
    return Json::Value();
}

TEST(SimDesks, EachDeskOfTheCompanyHasItsOwnAccountAndSession)
{
    sim::SimServer server;
    ASSERT_TRUE(server.Start());
    server.SetDesks(3);
    struct Case {
        const char* name;
        const char* pass;
        const char* socket;
        bool http;
    };
    const Case cases[] = {
        { "demo", "demo", "succeed", true },
        { "demo2", "demo2", "succeed", true },
        { "demo3", "demo3", "succeed", true },
        { "demo2", "demo", "Login Failed - User Password Is Incorrect", false },
        { "demo4", "demo4", "Login Failed - User Password Is Incorrect", false },
    };
    std::vector<std::unique_ptr<simtest::PushClient>> clients;
    std::set<std::string> keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.pass);
        clients.push_back(std::make_unique<simtest::PushClient>(server.PushPort()));
        EXPECT_EQ(SocketLogin(*clients.back(), c.name, c.pass), c.socket);
        const std::string key = simtest::HttpLogin(server.HttpPort(), c.name, c.pass);
        EXPECT_EQ(!key.empty(), c.http);
        if (!key.empty())
            keys.insert(key);
    }
    // Three sessions, each of its own key, all alive at once.
    EXPECT_EQ(keys.size(), 3u);
    for (const std::string& key : keys) {
        const simtest::HttpResult r
            = simtest::HttpPost(server.HttpPort(), kClient, simtest::Envelope("alldata", "1", Json::Value(), key));
        EXPECT_EQ(r.body.find("会话已失效"), std::string::npos) << r.body;
    }
}

TEST(SimDesks, ADispatchAtOneDeskAndTheNoticesReachEveryDesk)
{
    sim::SimServer server;
    ASSERT_TRUE(server.Start());
    server.SetDesks(2);
    simtest::PushClient first(server.PushPort());
    simtest::PushClient second(server.PushPort());
    ASSERT_EQ(SocketLogin(first, "demo", "demo"), "succeed");
    ASSERT_EQ(SocketLogin(second, "demo2", "demo2"), "succeed");
    for (simtest::PushClient* c : { &first, &second }) {
        Json::Value ready;
        ready["client"] = "true";
        ASSERT_TRUE(c->Send("1008", ready));
    }
    ASSERT_TRUE(server.WaitUntil([&] { return server.PushMessages("1008").size() == 2; }));
    const std::string key = simtest::HttpLogin(server.HttpPort(), "demo", "demo");
    ASSERT_FALSE(key.empty());

    const sim::Fixture f = server.GetFixture();
    std::string idle;
    for (const sim::Vehicle& v : f.vehicles)
        if (idle.empty() && v.state == "空闲" && !f.FindNoteOfVehicle(v.id))
            idle = v.id;
    ASSERT_FALSE(idle.empty());
    ASSERT_FALSE(f.tasks.empty());
    Json::Value dispatch;
    dispatch["rwdID"] = f.tasks.front().bianhao;
    dispatch["carID"] = idle;
    dispatch["fangliang"] = "8";
    const simtest::HttpResult r
        = simtest::HttpPost(server.HttpPort(), kClient, simtest::Envelope("yunshuguanli", "1", dispatch, key));
    ASSERT_NE(r.body.find("success"), std::string::npos) << r.body;
    // The other desk hears of the truck as the desk that sent it does.
    for (simtest::PushClient* c : { &first, &second }) {
        const Json::Value change = ReadUntil(*c, "1014");
        ASSERT_TRUE(change.isObject());
        EXPECT_EQ(std::to_string(change["vhcid"].asInt()), idle);
    }
    // A change made at another desk: each desk is told in its own name.
    ASSERT_FALSE(server.OtherDeskChangesCustomer().empty());
    const char* const names[] = { "demo", "demo2" };
    int i = 0;
    for (simtest::PushClient* c : { &first, &second }) {
        const Json::Value notice = ReadUntil(*c, "1016");
        ASSERT_TRUE(notice.isObject());
        EXPECT_EQ(notice["items"][0]["creater"].asString(), names[i++]);
    }
}

// A key is no counter: the key that the old counter would have given next
// is refused, and keys of many logins are all different and long.
TEST(SimDesks, SessionKeysAreRandom)
{
    sim::SimServer server;
    ASSERT_TRUE(server.Start());
    std::set<std::string> keys;
    for (int i = 0; i < 20; ++i)
        keys.insert(simtest::HttpLogin(server.HttpPort(), "demo", "demo"));
    EXPECT_EQ(keys.size(), 20u);
    for (const std::string& key : keys)
        EXPECT_GE(key.size(), 32u) << key;
    for (int n = 1; n <= 21; ++n) {
        char guessed[32];
        std::snprintf(guessed, sizeof guessed, "SK%06d%04X", n, (n * 40503) & 0xFFFF);
        const simtest::HttpResult r
            = simtest::HttpPost(server.HttpPort(), kClient, simtest::Envelope("alldata", "1", Json::Value(), guessed));
        EXPECT_NE(r.body.find("会话已失效"), std::string::npos) << guessed;
    }
}

// A desk whose link died holds its account on the old connection until
// that has sent nothing for a while; then its new login closes the old one
// and is taken. A link that lives is never taken over.
TEST(SimDesks, ADeadLinksAccountLogsInAgainAtOnce)
{
    sim::SimServer::Options options;
    options.deadLinkQuiet = 300ms;
    sim::SimServer server(sim::Fixture::SmallPlant(), options);
    std::vector<std::string> lines;
    std::mutex linesMutex;
    server.SetLog([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    ASSERT_TRUE(server.Start());
    simtest::PushClient old(server.PushPort());
    ASSERT_EQ(SocketLogin(old, "demo", "demo"), "succeed");

    // While the old link sends its heartbeats, the account is taken.
    simtest::PushClient again(server.PushPort());
    for (int i = 0; i < 3; ++i) {
        const int beats = server.HeartbeatCount();
        Json::Value beat;
        beat["result"] = "";
        ASSERT_TRUE(old.Send("1002", beat));
        ASSERT_TRUE(server.WaitUntil([&] { return server.HeartbeatCount() == beats + 1; }));
        EXPECT_EQ(SocketLogin(again, "demo", "demo"), "Login Failed - User Name Is Logined Already");
    }
    // Gone quiet, the old link gives way to the first login after it.
    std::string answer;
    ASSERT_TRUE(server.WaitUntil(
        [&] {
            answer = SocketLogin(again, "demo", "demo");
            return answer == "succeed";
        },
        5000ms))
        << answer;
    EXPECT_TRUE(server.WaitUntil([&] { return server.PushConnections().size() == 1; }));
    std::lock_guard lock(linesMutex);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("of demo closed"), std::string::npos) << lines.back();
}

} // namespace
