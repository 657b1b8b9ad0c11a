// One bad peer cannot stop the simulated server: a push message of the wrong
// shape is dropped with a line on the server's output, a client that never
// reads is dropped before it holds up the others, and the program's output
// holds no password or session key.
#include "common/casename.h"
#include "common/testclient.h"

#include "sim/documents.h"
#include "sim/pushserver.h"
#include "sim/requestline.h"
#include "sim/simserver.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using simtest::LoginBody;

// A new client logs in on the socket and over HTTP.
void ExpectLoginWorks(sim::SimServer& server)
{
    simtest::PushClient client(server.PushPort());
    ASSERT_TRUE(client.Send("1000", LoginBody("demo", "demo")));
    const std::vector<Json::Value> reply = client.Read(1);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0]["header"]["cmd"].asString(), "8000");
    EXPECT_EQ(reply[0]["body"]["result"].asString(), "succeed");
    EXPECT_FALSE(simtest::HttpLogin(server.HttpPort(), "demo", "demo").empty());
}

struct BadMessage {
    const char* label;
    const char* bytes;
    bool logged; // dropped with a line (else handled as the message it is)
};

void PrintTo(const BadMessage& c, std::ostream* os)
{
    *os << c.label;
}

class SimBadMessage : public ::testing::TestWithParam<BadMessage> { };

TEST_P(SimBadMessage, IsDroppedAndTheServerGoesOn)
{
    const BadMessage& c = GetParam();
    sim::SimServer server;
    std::mutex mutex;
    std::vector<std::string> log;
    server.SetLog([&](const std::string& line) {
        std::lock_guard lock(mutex);
        log.push_back(line);
    });
    ASSERT_TRUE(server.Start());
    {
        simtest::PushClient bad(server.PushPort());
        ASSERT_TRUE(bad.SendRaw(c.bytes));
        ASSERT_TRUE(server.WaitUntil([&] { return !server.PushMessages().empty(); }));
        if (c.logged) {
            ASSERT_TRUE(server.WaitUntil([&] {
                std::lock_guard lock(mutex);
                return !log.empty();
            }));
            std::lock_guard lock(mutex);
            EXPECT_NE(log.front().find("丢弃消息"), std::string::npos) << log.front();
        }
        // The bad peer stays connected and is still heard.
        ASSERT_TRUE(bad.Send("1002", Json::Value(Json::objectValue)));
        EXPECT_TRUE(server.WaitForPush("1002"));
    }
    ExpectLoginWorks(server);
}

INSTANTIATE_TEST_SUITE_P(Sim, SimBadMessage,
    ::testing::Values(BadMessage { "BodyTrue", R"({"header":{"cmd":"1000"},"body":true})", true },
        BadMessage { "BodyText", R"({"header":{"cmd":"1008"},"body":"ready"})", true },
        BadMessage { "BodyArray", R"({"header":{"cmd":"1000"},"body":[{"name":"demo"}]})", true },
        BadMessage { "HeaderText", R"({"header":"1000","body":{"name":"demo","pass":"demo"}})", true },
        BadMessage { "HeaderArray", R"({"header":[1000],"body":{}})", true },
        BadMessage { "HeaderNumber", R"({"header":1000})", true },
        BadMessage { "NoJson", R"({"header":{"cmd":"1000"},"body":{"name":}})", true },
        // The shape is right, the members are not: a refused login.
        BadMessage {
            "MembersOfOtherTypes", R"({"header":{"cmd":1000},"body":{"name":["demo"],"pass":{"x":1}}})", false },
        BadMessage { "NoBody", R"({"header":{"cmd":"1000"}})", false }),
    [](const ::testing::TestParamInfo<BadMessage>& info) { return casename::Given(info.param.label); });

// A client that logs in and never reads, beside one that reads: the reader
// keeps getting what is pushed, the stuck one is dropped once its queue is
// full, and a new login works meanwhile.
TEST(SimStuckClient, IsDroppedWhileTheReaderGoesOn)
{
    sim::SimServer server;
    std::vector<std::string> lines;
    std::mutex linesMutex;
    server.SetLog([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    ASSERT_TRUE(server.Start());
    simtest::PushClient stuck(server.PushPort());
    ASSERT_TRUE(stuck.Send("1000", LoginBody("demo", "demo")));
    ASSERT_TRUE(server.WaitForPush("1000"));
    simtest::PushClient reader(server.PushPort());
    ASSERT_TRUE(server.WaitUntil([&] { return server.PushConnections().size() == 2; }));

    // Positions padded to 64 KiB, until the stuck client has been dropped
    // (its socket buffers and its queue are full) or far more than that has
    // been sent.
    Json::Value position = sim::PositionMessage(server.GetFixture().vehicles.front(), false);
    position["body"]["pad"] = std::string(64 * 1024, 'x');
    const std::string bytes = sim::FastWrite(position);
    std::size_t sent = 0;
    while (server.PushConnections().size() == 2 && sent < 64 * sim::PushServer::kQueueLimit) {
        ASSERT_TRUE(server.PushRaw(bytes));
        sent += bytes.size();
        const std::vector<Json::Value> got = reader.Read(1);
        ASSERT_EQ(got.size(), 1u) << "after " << sent << " bytes";
        EXPECT_EQ(got[0]["header"]["cmd"].asString(), "1007");
    }
    EXPECT_TRUE(server.WaitUntil([&] { return server.PushConnections().size() == 1; }));
    EXPECT_GT(sent, sim::PushServer::kQueueLimit);
    {
        // The server says whom it dropped, and how much waited for it.
        std::lock_guard lock(linesMutex);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("push connection 1 (127.0.0.1:"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("its queue holds "), std::string::npos) << lines[0];
    }

    ExpectLoginWorks(server);
    ASSERT_TRUE(server.PushPosition("101"));
    const std::vector<Json::Value> got = reader.Read(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["body"]["id"].asString(), "101");
}

struct SecretCase {
    const char* label;
    sim::Request::Kind kind;
    const char* obj;
    const char* dotype;
    const char* query;
    const char* text;
    const char* secret; // not in the line
    const char* kept; // in the line
};

void PrintTo(const SecretCase& c, std::ostream* os)
{
    *os << c.label;
}

class SimOutputLine : public ::testing::TestWithParam<SecretCase> { };

TEST_P(SimOutputLine, MasksPasswordsAndKeys)
{
    const SecretCase& c = GetParam();
    sim::Request r;
    r.kind = c.kind;
    r.method = "POST";
    r.path = "/Tarnel/ClientManagerAction.action";
    r.obj = c.obj;
    r.dotype = c.dotype;
    r.query = c.query;
    r.text = c.text;
    r.parsed = sim::ParseJson(r.text, r.json) && r.json.isObject();
    const std::string line = sim::RequestLine(r);
    EXPECT_EQ(line.find(c.secret), std::string::npos) << line;
    EXPECT_NE(line.find(c.kept), std::string::npos) << line;
    EXPECT_NE(line.find("***"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Sim, SimOutputLine,
    ::testing::Values(
        SecretCase { "PushLogin", sim::Request::Kind::Push, "", "", "",
            "{\"header\":{\"cmd\":\"1000\"},\n\"body\":{\"name\":\"demo\",\"pass\":\"s3cret\"}}", "s3cret", "demo" },
        SecretCase { "PushLoginOfBadShape", sim::Request::Kind::Push, "", "", "",
            R"({"header":"1000","pass":"x","key":"s3cret"})", "s3cret", "1000" },
        SecretCase { "HttpLogin", sim::Request::Kind::Http, "login", "1", "",
            R"({"header":{"obj":"login","dotype":"1"},"body":{"name":"demo","pass":"s3cret"}})", "s3cret", "demo" },
        SecretCase { "Logout", sim::Request::Kind::Http, "login", "2", "",
            R"({"header":{"obj":"login","dotype":"2"},"body":{"name":"demo","msg":"SK000001"}})", "SK000001", "demo" },
        SecretCase { "SessionKey", sim::Request::Kind::Http, "alldata", "1", "",
            R"({"header":{"obj":"alldata","dotype":"1"},"body":{"creater":"demo"},"key":"SK000001"})", "SK000001",
            "creater" },
        SecretCase { "MonitorPage", sim::Request::Kind::Http, "", "", "uName=demo&uPass=s3cret&uType=100&41", "",
            "s3cret", "uType=100&41" },
        SecretCase { "ReportPage", sim::Request::Kind::Http, "", "", "uName=demo&uPass=s%33cret&uType=stc", "",
            "s%33cret", "uName=demo" }),
    [](const ::testing::TestParamInfo<SecretCase>& info) { return casename::Given(info.param.label); });

} // namespace
