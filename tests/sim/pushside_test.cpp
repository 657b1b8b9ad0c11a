// The push side on its own, over a real loopback connection: what a client's
// messages, in the order it sends them, get back. Only a connection logged in
// to an account is told the plant.
#include "common/casename.h"
#include "common/testclient.h"

#include "sim/pushside.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

enum class Script { None, Silence, Refusal };

struct Exchange {
    const char* label;
    Script script;
    std::vector<const char*> sent; // "login", "wrong", "ready", "logout"
    std::vector<std::string> heard; // cmd, "8000" with its result
    bool ready; // the connection is one the demo pushes to
};

void PrintTo(const Exchange& c, std::ostream* os)
{
    *os << c.label;
}

class PushSideExchange : public ::testing::TestWithParam<Exchange> {
protected:
    PushSideExchange()
        : plant(SmallPlantOfOne())
        , side(sim::PushSide::Shared {
                   mutex, plant, sessions, scripts, [](sim::Request) {}, [] {}, [](const std::string&) {} },
              sim::PushSide::Options())
    {
    }

    // The small plant with one group and one vehicle: what "1008" brings is
    // short to write down.
    static sim::Fixture SmallPlantOfOne()
    {
        sim::Fixture f = sim::Fixture::SmallPlant();
        f.groups.resize(1);
        f.vehicles.resize(1);
        return f;
    }

    std::mutex mutex;
    sim::Fixture plant;
    sim::Sessions sessions;
    sim::Scripts scripts;
    sim::PushSide side;
};

std::string Heard(const Json::Value& message)
{
    const std::string cmd = message["header"]["cmd"].asString();
    return cmd == "8000" ? cmd + " " + message["body"]["result"].asString() : cmd;
}

TEST_P(PushSideExchange, AnswersEachMessageInTurn)
{
    const Exchange& c = GetParam();
    ASSERT_TRUE(side.Start("127.0.0.1", 0));
    if (c.script == Script::Silence)
        scripts.AddLogin({ true, {} });
    else if (c.script == Script::Refusal)
        scripts.AddLogin({ false, "服务器维护中" });
    simtest::PushClient client(side.Port());
    ASSERT_TRUE(client.Connected());
    // A refused login last: its answer comes after everything the messages
    // before it brought, and it changes nothing.
    std::vector<const char*> sent = c.sent;
    sent.push_back("wrong");
    for (const std::string_view what : sent) {
        Json::Value body(Json::objectValue);
        if (what == "login" || what == "wrong") {
            body = simtest::LoginBody("demo", what == "login" ? "demo" : "wrong");
            ASSERT_TRUE(client.Send("1000", body));
        } else if (what == "ready") {
            body["client"] = "true";
            ASSERT_TRUE(client.Send("1008", body));
        } else {
            ASSERT_TRUE(client.Send("1001", body));
        }
    }
    std::vector<std::string> want = c.heard;
    want.push_back("8000 failed");
    std::vector<std::string> heard;
    for (const Json::Value& m : client.Read(want.size()))
        heard.push_back(Heard(m));
    EXPECT_EQ(heard, want);
    std::lock_guard lock(mutex);
    EXPECT_EQ(sessions.ReadyConnections().size(), c.ready ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sim, PushSideExchange,
    ::testing::Values(
        Exchange { "LoginThenReady", Script::None, { "login", "ready" }, { "8000 succeed", "1009", "1011" }, true },
        Exchange { "ReadyBeforeLogin", Script::None, { "ready", "login" }, { "8000 succeed" }, false },
        Exchange { "ReadyAfterAWrongPassword", Script::None, { "wrong", "ready" }, { "8000 failed" }, false },
        Exchange {
            "ReadyAfterLogout", Script::None, { "login", "logout", "ready" }, { "8000 succeed", "1001" }, false },
        Exchange { "ReadyAfterAnUnansweredLogin", Script::Silence, { "login", "ready" }, {}, false },
        Exchange { "ReadyAfterAScriptedRefusal", Script::Refusal, { "login", "ready" }, { "8000 failed" }, false },
        Exchange { "LoginAgainAfterLogout", Script::None, { "login", "logout", "login", "ready" },
            { "8000 succeed", "1001", "8000 succeed", "1009", "1011" }, true }),
    [](const ::testing::TestParamInfo<Exchange>& info) { return casename::Given(info.param.label); });

} // namespace
