// The simulated server over its real interfaces: HTTP on one port, the push
// connection (GBK) on the other.
#include "common/casename.h"
#include "common/testclient.h"

#include "kit/gbk.h"
#include "sim/documents.h"
#include "sim/pages.h"
#include "sim/simserver.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using simtest::Envelope;
using simtest::HttpPost;
using simtest::PushClient;

// Drives the simulated server as a client would, with JSON posts to its HTTP port and GBK messages
// over its push port, and checks replies, pushed messages, recorded requests and copies of the
// plant. The shared fixture starts a server for each test and logs in over HTTP only when a
// session key is first needed. Tables of cases cover the logins, refusals and key checks. Pushed
// messages are read in the order they arrive, so a test has to read the login and ready answers
// before it looks for anything later.
const char* const kClient = "/Tarnel/ClientManagerAction.action";
const char* const kSchedule = "/Tarnel/vehiclescheduleAction.action";

std::string Obj(const Json::Value& doc)
{
    return doc["header"]["obj"].asString();
}

// GoogleTest builds a new object for every test and every table row, so edits to the plant,
// scripted replies and sessions never reach the next one.
class SimServerTest : public ::testing::Test {
protected:
    // The start is checked here and not in a constructor, since ASSERT_TRUE needs a void function;
    // when it fails, the test body is not run.
    void SetUp() override { ASSERT_TRUE(server.Start()); }

    // The session key of demo's HTTP login, logged in the first time.
    const std::string& Key()
    {
        // The login waits for the first call, so a test that never asks for the key has no session
        // from here. The key is then kept: after a logout of that session this would still return
        // the old one.
        if (m_key.empty())
            m_key = simtest::HttpLogin(server.HttpPort(), "demo", "demo");
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_FALSE(m_key.empty());
        return m_key;
    }

    // A request with the session key (the logins without).
    Json::Value Post(
        const std::string& path, const std::string& obj, const Json::Value& dotype, const Json::Value& body)
    {
        // A login must not call Key(), which would open a session of its own; the refused logins
        // check that the server has none.
        const simtest::HttpResult r
            = HttpPost(server.HttpPort(), path, Envelope(obj, dotype, body, obj == "login" ? std::string() : Key()));
        EXPECT_EQ(r.status, 200);
        Json::Value reply;
        // Fits replies of a single document. Full loads and state fetches bring several and are
        // read with ParseDocuments instead.
        EXPECT_TRUE(sim::ParseJson(r.body, reply)) << r.body;
        return reply;
    }

    // Sent without a session key, which this request does not need. The documents come back in the
    // server's order, and callers rely on it.
    std::vector<Json::Value> StateData(const std::string& vhcid)
    {
        Json::Value body;
        body["vhcid"] = vhcid;
        const simtest::HttpResult r = HttpPost(server.HttpPort(), kClient, Envelope("StateData", "1", body));
        std::vector<Json::Value> docs;
        EXPECT_TRUE(simtest::ParseDocuments(r.body, docs)) << r.body;
        return docs;
    }

    // The body of a login on the push connection. The HTTP login is tested with the name and
    // password alone.
    static Json::Value LoginBody(const std::string& name, const std::string& pass)
    {
        Json::Value b;
        b["name"] = name;
        b["pass"] = pass;
        b["ver"] = "4.6936";
        b["type"] = "json_dispatch";
        b["mode"] = "";
        return b;
    }

    sim::SimServer server;

private:
    // Empty until Key() is first called.
    std::string m_key;
};

struct LoginCase {
    const char* label;
    const char* name;
    const char* pass;
    bool ok;
};

void PrintTo(const LoginCase& c, std::ostream* os)
{
    *os << c.label;
}

// WithParamInterface adds the table row to the shared fixture, so each row gets the helpers and a
// server of its own.
class SimHttpLogin : public SimServerTest, public ::testing::WithParamInterface<LoginCase> { };

TEST_P(SimHttpLogin, AnswersWithTheSessionOrARefusal)
{
    const LoginCase& c = GetParam();
    Json::Value body;
    body["name"] = c.name;
    body["pass"] = c.pass;
    const Json::Value reply = Post(kClient, "login", "1", body);
    if (c.ok) {
        EXPECT_EQ(reply["body"]["result"].asString(), "success");
        EXPECT_EQ(reply["body"]["creater"].asString(), "demo");
        EXPECT_EQ(reply["body"]["PID"].asString(), "1");
        EXPECT_EQ(reply["body"]["userType"].asString(), "1");
        EXPECT_FALSE(reply["key"].asString().empty());
        // The key in the reply has to be the session the server itself holds as its latest.
        EXPECT_EQ(reply["key"].asString(), server.SessionKey());
    } else {
        EXPECT_NE(reply["body"]["result"].asString(), "success");
        EXPECT_EQ(reply["body"]["msg"].asString(), "用户名或密码错误");
        // A refused login opens no session. This can be checked only because Post sends logins
        // without calling Key().
        EXPECT_TRUE(server.SessionKey().empty());
    }
}

// A wrong password, an unknown user and empty fields all get the same text, so the reply does not
// tell which of them was at fault.
INSTANTIATE_TEST_SUITE_P(Sim, SimHttpLogin,
    ::testing::Values(LoginCase { "Right", "demo", "demo", true },
        LoginCase { "WrongPassword", "demo", "wrong", false }, LoginCase { "UnknownUser", "nobody", "demo", false },
        LoginCase { "Empty", "", "", false }),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SimServerTest, LogoutEndsTheSession)
{
    Json::Value body;
    body["name"] = "demo";
    body["pass"] = "demo";
    const std::string key = Post(kClient, "login", "1", body)["key"].asString();
    Json::Value out;
    out["name"] = "demo";
    // The logout names the session to end in "msg" of its body, not in the envelope's key, which
    // Post leaves empty for a login request.
    out["msg"] = key;
    const Json::Value reply = Post(kClient, "login", "2", out);
    // The logout's result stands at the top of the reply, while that of the login stands inside
    // its body.
    EXPECT_EQ(reply["result"].asString(), "success");
    EXPECT_EQ(reply["creater"].asString(), "demo");
    EXPECT_TRUE(server.SessionKey().empty());
}

TEST_F(SimServerTest, SocketLoginRoundTripInGbk)
{
    // Replaces the accounts with one whose name and password are Chinese, so the login succeeds
    // only if the server decodes GBK before it compares them. The 9 at the end comes back as the
    // userid.
    server.EditFixture([](sim::Fixture& f) { f.accounts = { { "调度员", "密码", "调度员", "1", "2", 9 } }; });
    PushClient client(server.PushPort());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Send("1000", LoginBody("调度员", "密码")));

    const std::vector<Json::Value> replies = client.Read(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["header"]["cmd"].asString(), "8000");
    // 8000 is the command of the answer; the command it answers, 1000, is repeated in the body.
    EXPECT_EQ(replies[0]["body"]["cmd"].asString(), "1000");
    EXPECT_EQ(replies[0]["body"]["result"].asString(), "succeed");
    EXPECT_EQ(replies[0]["body"]["userid"].asInt(), 9);

    // What the server recorded is the UTF-8 form of what came as GBK.
    const std::optional<sim::Request> login = server.WaitForPush("1000");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->json["body"]["name"].asString(), "调度员");
    EXPECT_TRUE(kit::IsValidUtf8(login->text));
}

struct RefusalCase {
    const char* label;
    const char* name;
    const char* pass;
    const char* text;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.label;
}

// Needs no HTTP session: the socket login is checked against the accounts alone.
class SimSocketRefusal : public SimServerTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(SimSocketRefusal, RefusesWithTheServersText)
{
    const RefusalCase& c = GetParam();
    PushClient client(server.PushPort());
    ASSERT_TRUE(client.Send("1000", LoginBody(c.name, c.pass)));
    const std::vector<Json::Value> replies = client.Read(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["body"]["result"].asString(), "failed");
    EXPECT_EQ(replies[0]["body"]["text"].asString(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Sim, SimSocketRefusal,
    ::testing::Values(RefusalCase { "WrongPassword", "demo", "wrong", "Login Failed - User Password Is Incorrect" },
        RefusalCase { "UnknownUser", "ghost", "demo", "Login Failed - User Password Is Incorrect" }),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SimServerTest, SecondSocketLoginOfTheSameUserIsRefusedUntilTheFirstCloses)
{
    PushClient first(server.PushPort());
    ASSERT_TRUE(first.Send("1000", LoginBody("demo", "demo")));
    // Waits for the first login's answer. Without this the two connections would race, and the
    // second could be the one that gets in.
    ASSERT_EQ(first.Read(1).size(), 1u);

    PushClient second(server.PushPort());
    ASSERT_TRUE(second.Send("1000", LoginBody("demo", "demo")));
    std::vector<Json::Value> replies = second.Read(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["body"]["text"].asString(), "Login Failed - User Name Is Logined Already");

    first.Close();
    // The server notices a closed connection some time after Close returns. Retrying before only
    // one connection is left could still meet the old login.
    ASSERT_TRUE(server.WaitUntil([&] { return server.PushConnections().size() == 1; }));
    // The refused connection stays open and may log in again on the same link.
    ASSERT_TRUE(second.Send("1000", LoginBody("demo", "demo")));
    replies = second.Read(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["body"]["result"].asString(), "succeed");
}

TEST_F(SimServerTest, ScriptedSocketLoginRefusalAndSilence)
{
    // The scripts are used in the order they were added: the first login gets no answer, the
    // second the refusal, and the third, with none left, the normal answer.
    server.ScriptLoginSilence();
    server.ScriptLoginRefusal("服务器维护中");
    PushClient client(server.PushPort());
    ASSERT_TRUE(client.Send("1000", LoginBody("demo", "demo")));
    ASSERT_TRUE(client.Send("1000", LoginBody("demo", "demo")));
    ASSERT_TRUE(client.Send("1000", LoginBody("demo", "demo")));
    // Three logins bring two answers, so replies[0] belongs to the second login and replies[1] to
    // the third.
    const std::vector<Json::Value> replies = client.Read(2);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0]["body"]["text"].asString(), "服务器维护中");
    EXPECT_EQ(replies[1]["body"]["result"].asString(), "succeed");
    // The login left unanswered is recorded like the others.
    EXPECT_EQ(server.PushMessages("1000").size(), 3u);
}

TEST_F(SimServerTest, ClientReadyGetsTheGroupsThenTheVehicles)
{
    // A copy of the plant taken before the exchange gives the expected order of groups and
    // vehicles.
    const sim::Fixture f = server.GetFixture();
    PushClient client(server.PushPort());
    ASSERT_TRUE(client.Send("1000", LoginBody("demo", "demo")));
    ASSERT_EQ(client.Read(1).size(), 1u);
    Json::Value ready;
    ready["client"] = "true";
    ASSERT_TRUE(client.Send("1008", ready));

    // Asks for the exact number of messages, one per group and one per vehicle. Too few would make
    // the size check below fail once the read gives up.
    const std::vector<Json::Value> pushed = client.Read(f.groups.size() + f.vehicles.size());
    ASSERT_EQ(pushed.size(), f.groups.size() + f.vehicles.size());
    for (std::size_t i = 0; i < pushed.size(); ++i) {
        // The groups come first. With 2 groups, for example, message 2 would be vehicle 0, hence
        // the subtraction below.
        const bool group = i < f.groups.size();
        EXPECT_EQ(pushed[i]["header"]["cmd"].asString(), group ? "1009" : "1011");
        if (group)
            EXPECT_EQ(pushed[i]["body"]["groupname"].asString(), f.groups[i].groupname);
        else
            EXPECT_EQ(pushed[i]["body"]["code"].asString(), f.vehicles[i - f.groups.size()].code);
    }
    Json::Value ack;
    ack["groupid"] = f.groups[0].groupid;
    ASSERT_TRUE(client.Send("1010", ack));
    // No answer to 1010 is read here, so the test waits until the server has recorded it.
    const std::optional<sim::Request> got = server.WaitForPush("1010");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->json["body"]["groupid"].asString(), f.groups[0].groupid);
}

TEST_F(SimServerTest, PushedJsonArrivesInGbkAndRawBytesUnchanged)
{
    PushClient client(server.PushPort());
    // The server accepts a connection on its own time; a push sent before that would have no one
    // to go to.
    ASSERT_TRUE(server.WaitForPushConnection());
    Json::Value body;
    body["text"] = "该用户已在别处登录";
    ASSERT_TRUE(server.Push("8000", body));
    const std::vector<Json::Value> got = client.Read(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["body"]["text"].asString(), "该用户已在别处登录");
    // Read hands back decoded JSON, which does not show how the text travelled. The received bytes
    // are searched for the GBK form to prove it.
    EXPECT_NE(client.Received().find(kit::Utf8ToGbk("该用户已在别处登录")), std::string::npos);

    // Junk before the JSON and a single byte 0x81 after it, which starts a GBK pair that never
    // ends. Any conversion or framing on the way out would alter these bytes.
    const std::string raw = "xx{\"header\":{\"cmd\":\"1002\"}}\x81";
    const std::size_t before = client.Received().size();
    ASSERT_TRUE(server.PushRaw(raw));
    // Waits only until the message has arrived; the result is not used, since the bytes are
    // compared next.
    client.Read(1, std::chrono::milliseconds(2000));
    EXPECT_EQ(client.Received().substr(before), raw);
}

TEST_F(SimServerTest, RecordsEveryRequestParsedInOrder)
{
    // The login has to come before ClearRequests, or it would count as a fourth request.
    const std::string key = Key();
    server.ClearRequests();
    // Atomic, so the listener may count from whichever thread calls it.
    std::atomic<int> heard { 0 };
    server.SetRequestListener([&](const sim::Request&) { ++heard; });
    // Drops the line that "not json" causes as an unknown request.
    server.SetLog([](const std::string&) {});
    // dotype as a number, as some requests send it
    Json::Value body;
    body["name"] = "华阳";
    body["hetonghao"]["bianhao"] = "2026001";
    body["information"]["ht_name"] = "滨江花园二期";
    // The dotype goes out as the number 2 and is expected below as the text "2", so code reading
    // the record need not care which form was sent.
    const std::string withNumber = Envelope("hetongguanli", 2, body, key);
    EXPECT_EQ(HttpPost(server.HttpPort(), kClient, withNumber).status, 200);
    // A text that is not JSON still gets status 200 and is recorded, with parsed false and the
    // text as it came.
    EXPECT_EQ(HttpPost(server.HttpPort(), kSchedule, "not json").status, 200);
    PushClient client(server.PushPort());
    Json::Value beat;
    beat["result"] = "";
    ASSERT_TRUE(client.Send("1002", beat));
    // The push message brings no reply to wait for, so its record is awaited before the list is
    // copied.
    ASSERT_TRUE(server.WaitForPush("1002"));

    const std::vector<sim::Request> all = server.Requests();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0].IsHttp());
    EXPECT_EQ(all[0].path, kClient);
    EXPECT_EQ(all[0].obj, "hetongguanli");
    EXPECT_EQ(all[0].dotype, "2");
    EXPECT_EQ(all[0].json["body"]["name"].asString(), "华阳");
    Json::Value reply;
    ASSERT_TRUE(sim::ParseJson(all[0].reply, reply));
    EXPECT_EQ(reply["result"].asString(), "success");
    EXPECT_EQ(all[1].path, kSchedule);
    EXPECT_FALSE(all[1].parsed);
    EXPECT_EQ(all[1].text, "not json");
    EXPECT_TRUE(all[2].IsPush());
    EXPECT_EQ(all[2].cmd, "1002");
    // One running number covers HTTP and push requests together, which gives their order across
    // the two ports.
    EXPECT_LT(all[0].seq, all[1].seq);
    EXPECT_LT(all[1].seq, all[2].seq);
    EXPECT_EQ(heard.load(), 3);

    server.ClearRequests();
    EXPECT_TRUE(server.Requests().empty());
    // Proves that the earlier 1002 is no longer found. The short limit keeps a wait that must fail
    // from slowing the run.
    EXPECT_FALSE(server.WaitForPush("1002", std::chrono::milliseconds(50)));
}

TEST_F(SimServerTest, ScriptedRepliesComeOnceInOrderThenTheNormalOne)
{
    server.ScriptHttp("alldata", "1", sim::HttpReply::Refusal("数据库忙"));
    // The empty dotype matches any, so this script also fits the "1" requests, but only after the
    // one added before it is used up.
    server.ScriptHttp("alldata", "", sim::HttpReply::Status(500, "<html>error</html>"));
    // Builds the envelope before the records are cleared, because Key() may log in and that
    // request would be recorded too.
    const std::string request = Envelope("alldata", "1", Json::Value(Json::objectValue), Key());
    server.ClearRequests();

    simtest::HttpResult r = HttpPost(server.HttpPort(), kClient, request);
    Json::Value reply;
    ASSERT_TRUE(sim::ParseJson(r.body, reply));
    EXPECT_EQ(reply["msg"].asString(), "数据库忙");
    r = HttpPost(server.HttpPort(), kClient, request);
    EXPECT_EQ(r.status, 500);
    r = HttpPost(server.HttpPort(), kClient, request);
    std::vector<Json::Value> docs;
    ASSERT_TRUE(simtest::ParseDocuments(r.body, docs));
    // With both scripts used up, the third request gets the real full load, which has many
    // documents where the refusal had one.
    EXPECT_GT(docs.size(), 10u);
    // Requests answered by a script are recorded just like the normal one.
    EXPECT_EQ(server.HttpRequests("alldata").size(), 3u);
}

TEST_F(SimServerTest, DispatchAttachesTheVehicleAndPushesItsStateChange)
{
    PushClient client(server.PushPort());
    // The connection never logs in, so being accepted is all the state change needs to reach it.
    ASSERT_TRUE(server.WaitForPushConnection());
    Json::Value body;
    body["rwdID"] = "20261216002";
    body["carID"] = "103";
    body["fangliang"] = "9";
    body["biaohao"] = "C35";
    body["cq_name"] = "一号厂区";
    body["gd_name"] = "高新大厦工地";
    EXPECT_EQ(Post(kClient, "yunshuguanli", "1", body)["result"].asString(), "success");

    std::vector<Json::Value> pushed = client.Read(1);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0]["header"]["cmd"].asString(), "1014");
    // The push names the vehicle only; what has changed is found with the state fetch that
    // follows.
    EXPECT_EQ(pushed[0]["body"]["vhcid"].asInt(), 103);

    std::vector<Json::Value> docs = StateData("103");
    // The vehicle's state, its note and its task, in this order, which the indexes below depend
    // on.
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_EQ(Obj(docs[0]), "SetState");
    EXPECT_EQ(docs[0]["body"]["state"].asString(), "执行中");
    EXPECT_EQ(docs[0]["body"]["rwdID"].asString(), "20261216002");
    EXPECT_EQ(Obj(docs[1]), "yunshuguanli");
    EXPECT_EQ(docs[1]["body"]["flag"].asInt(), 0);
    EXPECT_EQ(docs[1]["body"]["fangliang"].asInt(), 9);
    // Kept to show after the cancelling that the same note comes back, not a new one.
    const std::string note = docs[1]["body"]["bianhao"].asString();
    EXPECT_EQ(Obj(docs[2]), "renwudanguanli");
    EXPECT_EQ(docs[2]["body"]["information"]["bianhao"].asString(), "20261216002");
    // The task had nothing delivered, so one trip of 9 brings the volume to 9 and the trips to 1.
    EXPECT_EQ(docs[2]["body"]["yongliao"]["Complete"].asString(), "9");
    EXPECT_EQ(docs[2]["body"]["yongliao"]["altime"].asString(), "1");

    // Cancelling the trip detaches it again and takes the volume back.
    Json::Value back;
    back["carID"] = "103";
    // Dotype "2" cancels the trip, and the vehicle is free again.
    EXPECT_EQ(Post(kSchedule, "schedule", "2", back)["result"].asString(), "success");
    pushed = client.Read(1);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0]["header"]["cmd"].asString(), "1014");
    docs = StateData("103");
    // Still three documents: the cancelled note is not removed but comes back with its flag
    // changed from 0 to 1.
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_EQ(docs[0]["body"]["state"].asString(), "空闲");
    EXPECT_EQ(docs[1]["body"]["bianhao"].asString(), note);
    EXPECT_EQ(docs[1]["body"]["flag"].asInt(), 1);
    EXPECT_EQ(docs[2]["body"]["yongliao"]["Complete"].asString(), "0");
}

struct DispatchRefusal {
    const char* label;
    const char* carID;
    const char* rwdID;
    const char* fangliang;
    const char* msg;
};

void PrintTo(const DispatchRefusal& c, std::ostream* os)
{
    *os << c.label;
}

class SimDispatchRefusal : public SimServerTest, public ::testing::WithParamInterface<DispatchRefusal> { };

TEST_P(SimDispatchRefusal, RefusesAndChangesNothing)
{
    const DispatchRefusal& c = GetParam();
    // Copied before the request so that the notes can be counted against it afterwards.
    const sim::Fixture before = server.GetFixture();
    Json::Value body;
    body["carID"] = c.carID;
    body["rwdID"] = c.rwdID;
    body["fangliang"] = c.fangliang;
    const Json::Value reply = Post(kClient, "yunshuguanli", "1", body);
    EXPECT_NE(reply["result"].asString(), "success");
    EXPECT_EQ(reply["msg"].asString(), c.msg);
    // A dispatch that was taken would have added a note, so an equal count shows that none was
    // made.
    EXPECT_EQ(server.GetFixture().notes.size(), before.notes.size());
}

// Each row breaks one condition and keeps the rest valid, so the expected text can only come from
// that condition. The volume "abc" has no number at its start and is refused like a volume of 0.
INSTANTIATE_TEST_SUITE_P(Sim, SimDispatchRefusal,
    ::testing::Values(DispatchRefusal { "UnknownVehicle", "999", "20261216002", "9", "车辆不存在" },
        DispatchRefusal { "UnknownTask", "103", "1", "9", "任务单不存在" },
        DispatchRefusal { "UnderRepair", "104", "20261216002", "9", "车辆维修中，不能派车" },
        DispatchRefusal { "AlreadyOnATask", "101", "20261216002", "9", "车辆正在执行任务" },
        DispatchRefusal { "NoVolume", "103", "20261216002", "abc", "方量必须大于0" }),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SimServerTest, ServesTheMapAndLoginPages)
{
    simtest::HttpResult map = simtest::HttpGet(server.HttpPort(), "/Tarnel/jsp/map2.jsp");
    EXPECT_EQ(map.status, 200);
    for (const char* part : { "function posVhcIcon", "function removeVhc", "function crile2", "id=\"lat\"",
             "id=\"zuoshang\"", "id=\"youxia\"" })
        EXPECT_NE(map.body.find(part), std::string::npos) << part;

    // The query ends in "&7", which is no name and value pair. It has to be recorded exactly as
    // sent, which the check on got->query below shows.
    const simtest::HttpResult gps = simtest::HttpGet(
        server.HttpPort(), "/mymiravek/miravek/jsp/AutomaticLogin.jsp?uName=demo&uPass=demo&uType=100&7");
    EXPECT_EQ(gps.status, 200);
    EXPECT_EQ(simtest::HttpGet(server.HttpPort(), "/kembrin/jsp/login/loginx.jsp?uName=demo").status, 200);
    EXPECT_EQ(simtest::HttpGet(server.HttpPort(), "/nothing.jsp").status, 404);

    const std::optional<sim::Request> got
        = server.WaitFor([](const sim::Request& r) { return r.path == "/mymiravek/miravek/jsp/AutomaticLogin.jsp"; });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->method, "GET");
    EXPECT_EQ(got->query, "uName=demo&uPass=demo&uType=100&7");
    // The request answered with 404 is recorded along with the three pages that were served.
    EXPECT_EQ(server.Requests().size(), 4u);
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(SimServerTest, TheReportPageCarriesTheDaysFiguresWhenItIsOpened)
{
    simtest::HttpResult page
        = simtest::HttpGet(server.HttpPort(), "/kembrin/jsp/login/loginx.jsp?uName=demo&uType=stc");
    ASSERT_EQ(page.status, 200);
    // Every open task with its customer, site, grade, planned and delivered
    // volume and trips; the totals.
    EXPECT_TRUE(Has(page.body,
        "<tr><td>20261216001</td><td>城建一公司</td><td>滨江花园工地</td><td>C30</td><td class=\"n\">300</td>"
        "<td class=\"n\">24</td><td class=\"n\">2</td></tr>"))
        << page.body;
    // The totals run over all open tasks: the task in the row above brings 300 of the 900 planned
    // and 24 of the 36 delivered.
    EXPECT_TRUE(Has(page.body, "<td class=\"n\" id=\"plannedTotal\">900</td>"));
    EXPECT_TRUE(Has(page.body, "<td class=\"n\" id=\"deliveredTotal\">36</td>"));
    EXPECT_TRUE(Has(page.body, "<td class=\"n\" id=\"taskTripsTotal\">3</td>"));
    EXPECT_TRUE(Has(page.body, "<span id=\"day\">" + sim::TodayText() + "</span>"));
    // It reloads itself, and draws with the chart library this server serves.
    EXPECT_TRUE(Has(page.body, "<meta http-equiv=\"refresh\" content=\"60\">"));
    EXPECT_TRUE(Has(page.body, "<script src=\"/javascript/chart.js/chart.min.js\"></script>"));
    // The page must work without any outside network, so no absolute address may stand in it.
    EXPECT_FALSE(Has(page.body, "http://")) << "nothing from an outside address";
    EXPECT_FALSE(Has(page.body, "https://"));

    // Built again from the records at the next opening: a trip sent now.
    server.EditFixture([](sim::Fixture& f) {
        std::string error;
        // A failed ASSERT leaves only this lambda; the test itself goes on and then fails at the
        // figures below.
        ASSERT_TRUE(f.Dispatch("103", "20261216002", 9.5, "", "", "", error, sim::TodayText() + " 09:00:00")) << error;
    });
    page = simtest::HttpGet(server.HttpPort(), "/kembrin/jsp/login/loginx.jsp");
    // 36 from before and the new trip's 9.5 make 45.5. The truck's own row below shows the same
    // trip as 9.
    EXPECT_TRUE(Has(page.body, "<td class=\"n\" id=\"deliveredTotal\">45.5</td>"));
    EXPECT_TRUE(Has(
        page.body, "<tr><td>川A10003</td><td>03</td><td>一车队</td><td class=\"n\">1</td><td class=\"n\">9</td></tr>"))
        << page.body;
}

TEST(SimReportPage, CountsTheTripsOfTheDayAndKeepsItsTextsAsText)
{
    // The page is built straight from a plant, without a server, so the test can choose both the
    // records and the time.
    sim::Fixture f = sim::Fixture::SmallPlant();
    // The small plant's two trips are of 2026-12-16; one more of that day is
    // cancelled and one is of the day before.
    sim::NoteRecord cancelled = f.history[0];
    cancelled.note.bianhao = "YS00000091";
    cancelled.flag = 2;
    f.history.push_back(cancelled);
    // A copy of the first trip with its own number and another date, so only the day can keep it
    // out of the count.
    sim::NoteRecord earlier = f.history[0];
    earlier.note.bianhao = "YS00000092";
    earlier.creatertime = "2026-12-15 16:00:00";
    f.history.push_back(earlier);
    // A trip under way that only the notes know counts as today's.
    f.notes.push_back({ "YS00000093", "20261216002", "102", 8, "C35", "一号厂区", "高新大厦工地" });
    f.customers[0].information.name = "城建</script><b>一公司";

    // The time passed in sets both the day whose trips are counted and the time of the last update
    // shown on the page.
    const std::string page = sim::ReportPage(f, "2026-12-16 10:30:00");
    struct Case {
        const char* row; // plate, internal number, group
        const char* trips;
        const char* volume;
    };
    // 102 gets its trip from the note added above, and 103, without a trip, still has a row with
    // zeros. Had the cancelled or the earlier trip been counted, the row of its truck would be too
    // high.
    for (const Case& c : { Case { "川A10001</td><td>01</td><td>一车队", "1", "12" },
             Case { "川A10002</td><td>02</td><td>一车队", "1", "8" },
             Case { "川A20005</td><td>05</td><td>二车队", "1", "12" },
             Case { "川A10003</td><td>03</td><td>一车队", "0", "0" } })
        EXPECT_TRUE(Has(page,
            std::string("<tr><td>") + c.row + "</td><td class=\"n\">" + c.trips + "</td><td class=\"n\">" + c.volume
                + "</td></tr>"))
            << c.row;
    // The small plant's two trips and the one under way make 3; the cancelled and the earlier trip
    // would make it 5.
    EXPECT_TRUE(Has(page, "<td class=\"n\" id=\"vehicleTripsTotal\">3</td>"));
    // 12 + 8 + 12 from the rows above.
    EXPECT_TRUE(Has(page, "<td class=\"n\" id=\"vehicleVolumeTotal\">32</td>"));
    EXPECT_TRUE(Has(page, "更新于 10:30:00"));
    // A customer's name is text in the table and in the chart's data alike.
    EXPECT_TRUE(Has(page, "<td>城建&lt;/script&gt;&lt;b&gt;一公司</td>"));
    // A browser ends a script at the first closing script tag, even inside a string. The name must
    // therefore be escaped in the chart's data as well, not only in the table.
    EXPECT_FALSE(Has(page, "</script><b>"));
    // The chart's bars: planned and delivered volume per task.
    const std::string head = "window.quorlenReport = ";
    const std::size_t at = page.find(head);
    ASSERT_NE(at, std::string::npos);
    Json::Value chart;
    // Cuts out the JSON between the assignment and the ";</script>" that closes it. This works
    // only while the customer's name, which holds a closing tag too, is escaped.
    ASSERT_TRUE(sim::ParseJson(page.substr(at + head.size(), page.find(";</script>", at) - at - head.size()), chart));
    ASSERT_EQ(chart["tasks"].size(), 3u);
    EXPECT_EQ(chart["tasks"][2].asString(), "20261216003");
    EXPECT_EQ(chart["planned"][2].asDouble(), 420);
    EXPECT_EQ(chart["delivered"][0].asDouble(), 24);
}

// The browser libraries come from a folder laid out as Debian installs them;
// nothing outside the two libraries' folders is served.
TEST(SimScriptFiles, ServesOnlyTheLibrariesFiles)
{
    // The folder and all in it are removed when this object goes out of scope.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::string dir = root.path().toStdString();
    QDir(root.path()).mkpath("leaflet/images");
    // The stream is a temporary that is closed at the end of the statement, so the file is
    // complete before any request asks for it.
    auto write = [&](const std::string& path, const std::string& text) {
        std::ofstream(dir + "/" + path, std::ios::binary) << text;
    };
    write("leaflet/leaflet.js", "window.L = {};");
    write("leaflet/leaflet.css", ".leaflet-container {}");
    write("leaflet/images/layers.png", "PNG");
    // Lies inside the script root but outside the library folders, where a path with ".." would
    // reach it.
    write("secret.txt", "TOP-SECRET-CONTENT");
    write("leaflet/.hidden.js", "hidden");
    // A link whose own name looks like a served file while its target lies outside the library
    // folder.
    ASSERT_EQ(::symlink((dir + "/secret.txt").c_str(), (dir + "/leaflet/out.js").c_str()), 0);

    sim::SimServer::Options options;
    options.scriptRoot = dir;
    // Built by hand and not by the shared fixture, because the script root has to be set before
    // the server is made.
    sim::SimServer server(sim::Fixture::SmallPlant(), options);
    ASSERT_TRUE(server.Start());
    struct Case {
        const char* path;
        long status;
        const char* body; // a part of it
    };
    // "%2e%2e" stands for ".." and "%2f" for a slash, so the decision has to hold for the decoded
    // path. The expected body parts tell the refusals apart: a file not installed names the
    // package it comes from, a path outside the rules is "not served", and a link that leads away
    // is "outside". The empty part in the last row matches any body.
    const Case cases[] = {
        { "/javascript/leaflet/leaflet.js", 200, "window.L = {};" },
        { "/javascript/leaflet/leaflet.css", 200, ".leaflet-container" },
        { "/javascript/leaflet/images/layers.png", 200, "PNG" },
        { "/javascript/chart.js/chart.min.js", 404, "libjs-chart.js" }, // not installed
        { "/javascript/leaflet/nothing.js", 404, "libjs-leaflet" },
        { "/javascript/leaflet/images", 404, "missing" }, // a folder
        { "/javascript/leaflet/%2e%2e/secret.txt", 404, "not served" },
        { "/javascript/leaflet/images/%2e%2e/%2e%2e/secret.txt", 404, "not served" },
        { "/javascript/leaflet/..%2fsecret.txt", 404, "not served" },
        { "/javascript/leaflet/.hidden.js", 404, "not served" },
        { "/javascript/leaflet/out.js", 404, "outside" }, // a link out of the folder
        { "/javascript/other/secret.txt", 404, "not served" },
        { "/javascript/%2e%2e/secret.txt", 404, "" },
    };
    for (const Case& c : cases) {
        const simtest::HttpResult r = simtest::HttpGet(server.HttpPort(), c.path);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_TRUE(Has(r.body, c.body)) << c.path << ": " << r.body;
        // Checked for each row, so a leak would show even where the status is as expected.
        EXPECT_FALSE(Has(r.body, "TOP-SECRET-CONTENT")) << c.path;
    }
    // Answered, not recorded.
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace

namespace {

struct FetchCase {
    const char* label;
    const char* path;
    const char* obj;
    const char* dotype;
    // A vehicle is fetched by "carID", the other records by "id".
    const char* idMember;
    const char* id;
    const char* docObj; // empty: refused
};

void PrintTo(const FetchCase& c, std::ostream* os)
{
    *os << c.label;
}

class SimFetchOne : public SimServerTest, public ::testing::WithParamInterface<FetchCase> { };

TEST_P(SimFetchOne, AnswersTheRecordsDocumentAfterAChangeNotice)
{
    const FetchCase& c = GetParam();
    Json::Value body;
    body[c.idMember] = c.id;
    const Json::Value reply = Post(c.path, c.obj, c.dotype, body);
    // Looks at the first character only: an empty string marks a row that must be refused.
    if (*c.docObj) {
        EXPECT_EQ(reply["result"].asString(), "success");
        // One reply is both the result and the document, so the record's obj is found in its
        // header.
        EXPECT_EQ(Obj(reply), c.docObj);
        EXPECT_TRUE(reply["body"].isObject());
    } else {
        EXPECT_NE(reply["result"].asString(), "success");
    }
}

// "12x" must be refused although marker 12 exists and the text begins with its number; the id has
// to be a number as a whole.
INSTANTIATE_TEST_SUITE_P(Sim, SimFetchOne,
    ::testing::Values(FetchCase { "Customer", kClient, "kehuguanli", "5", "id", "1002", "kehuguanli" },
        FetchCase { "Contract", kClient, "hetongguanli", "5", "id", "2026003", "hetongguanli" },
        FetchCase { "Task", kClient, "renwudanguanli", "5", "id", "20261216001", "renwudanguanli" },
        FetchCase { "Marker", kClient, "biaozhu", "5", "id", "12", "biaozhu" },
        FetchCase { "Driver", kSchedule, "driver", "5", "id", "3", "driver" },
        FetchCase { "Vehicle", kClient, "SetState", "3", "carID", "105", "SetState" },
        FetchCase { "UnknownTask", kClient, "renwudanguanli", "5", "id", "1", "" },
        FetchCase { "MarkerIdNotANumber", kClient, "biaozhu", "5", "id", "12x", "" }),
    [](const auto& info) { return std::string(info.param.label); });

// A plant area or site drawn on the monitor map: added with the next id and
// told to every desk logged in; a bad one changes nothing.
struct DrawnCase {
    // The label goes through casename::Given for the test's name, unlike the tables that use their
    // labels directly.
    const char* label;
    const char* marker; // JSON
    const char* msg; // of the refusal; empty: added
};

void PrintTo(const DrawnCase& c, std::ostream* os)
{
    *os << c.label;
}

class SimDrawnMarker : public SimServerTest, public ::testing::WithParamInterface<DrawnCase> { };

TEST_P(SimDrawnMarker, IsAddedAndToldOrRefused)
{
    const DrawnCase& c = GetParam();
    PushClient desk(server.PushPort());
    // Notices of drawn markers go to desks that are logged in, so the desk logs in first, and its
    // answer is read so that the next message can only be the notice.
    ASSERT_TRUE(desk.Send("1000", LoginBody("demo", "demo")));
    ASSERT_EQ(desk.Read(1).size(), 1u);
    const sim::Fixture before = server.GetFixture();
    // The marker is posted as a bare object, without the envelope and session key of the other
    // requests.
    const simtest::HttpResult r = HttpPost(server.HttpPort(), "/mymiravek/miravek/jsp/addMarker.json", c.marker);
    ASSERT_EQ(r.status, 200);
    Json::Value reply;
    ASSERT_TRUE(sim::ParseJson(r.body, reply)) << r.body;
    const sim::Fixture after = server.GetFixture();
    if (*c.msg) {
        EXPECT_EQ(reply["result"].asString(), "failure");
        EXPECT_EQ(reply["msg"].asString(), c.msg);
        // Compares the whole plant as text, not just the number of markers, so a partly applied
        // change would show too.
        EXPECT_EQ(sim::AllDataReply(after), sim::AllDataReply(before));
        // Waits a short while for a notice that must not come.
        EXPECT_TRUE(desk.Read(1, std::chrono::milliseconds(200)).empty());
        return;
    }
    EXPECT_EQ(reply["result"].asString(), "success");
    ASSERT_EQ(after.markers.size(), before.markers.size() + 1);
    // A new marker is appended, so the last one is the one just added.
    const sim::Marker& m = after.markers.back();
    EXPECT_EQ(reply["id"].asInt(), m.id);
    // The blanks around the name in the request are cut off.
    EXPECT_EQ(m.name, "河西工地");
    EXPECT_EQ(m.flag, 1);
    // This corner was sent as the text "30.66" and the next value as the number 104.12; both forms
    // are read.
    EXPECT_DOUBLE_EQ(m.lat1, 30.66);
    EXPECT_DOUBLE_EQ(m.lng2, 104.12);
    const std::vector<Json::Value> got = desk.Read(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["header"]["cmd"].asString(), "1017");
    const std::string data = got[0]["body"]["items"][0]["data"].asString();
    EXPECT_NE(data.find("[" + std::to_string(m.id) + "],[add]"), std::string::npos) << data;
    // The client's fetch finds it, and both maps show it.
    Json::Value fetch;
    fetch["id"] = std::to_string(m.id);
    // Goes through the HTTP login on this first use of Key(), since a fetch needs the session that
    // the drawing did not.
    EXPECT_EQ(Post(kClient, "biaozhu", "5", fetch)["body"]["name"].asString(), "河西工地");
    EXPECT_NE(sim::PlantPositions(after).find("河西工地"), std::string::npos);
    EXPECT_NE(sim::MarkerMapData(after).find("河西工地"), std::string::npos);
}

// The row that is added has lng1 below lng2 and lat1 above lat2, so the first corner is the upper
// left one. "CornersSwapped" turns only the longitudes round, 104.12 before 104.1, and is refused.
// "NoName" shows that a name of blanks counts as empty, and "NoObject" is valid JSON that is still
// not a marker.
INSTANTIATE_TEST_SUITE_P(Sim, SimDrawnMarker,
    ::testing::Values(DrawnCase { "Site",
                          R"({"name":" 河西工地 ","flag":1,"lng1":"104.10","lat1":"30.66","lng2":104.12,)"
                          R"("lat2":"30.65"})",
                          "" },
        DrawnCase {
            "NoName", R"({"name":" ","flag":1,"lng1":104.1,"lat1":30.66,"lng2":104.12,"lat2":30.65})", "请输入名称" },
        DrawnCase { "UnknownKind", R"({"name":"A","flag":2,"lng1":104.1,"lat1":30.66,"lng2":104.12,"lat2":30.65})",
            "标注类型错误" },
        DrawnCase { "CornersSwapped", R"({"name":"A","flag":0,"lng1":104.12,"lat1":30.66,"lng2":104.1,"lat2":30.65})",
            "标注范围错误" },
        DrawnCase { "CornerNoNumber",
            R"({"name":"A","flag":0,"lng1":"104.1x","lat1":30.66,"lng2":104.12,"lat2":30.65})", "标注范围错误" },
        DrawnCase { "NameTaken", R"({"name":"一号厂区","flag":0,"lng1":104.1,"lat1":30.66,"lng2":104.12,"lat2":30.65})",
            "标注名称已存在" },
        DrawnCase { "NoObject", "[1,2]", "请求格式错误" }),
    [](const ::testing::TestParamInfo<DrawnCase>& info) { return casename::Given(info.param.label); });

TEST_F(SimServerTest, PushesChangeNoticesForTheUser)
{
    PushClient client(server.PushPort());
    // The notices go to a connection that has not logged in, so it only has to be accepted before
    // they are sent.
    ASSERT_TRUE(server.WaitForPushConnection());
    ASSERT_TRUE(server.PushChangeNotice("taskConcrete", "update", "20261216001"));
    ASSERT_TRUE(server.PushMarkerChange("12", "modify"));
    const std::vector<Json::Value> got = client.Read(2);
    ASSERT_EQ(got.size(), 2u);
    const Json::Value& item = got[0]["body"]["items"][0];
    EXPECT_EQ(got[0]["header"]["cmd"].asString(), "1016");
    EXPECT_EQ(item["creater"].asString(), "demo");
    EXPECT_EQ(item["type"].asString(), "taskConcrete");
    EXPECT_EQ(item["dotype"].asString(), "update");
    EXPECT_EQ(item["id"].asString(), "20261216001");
    EXPECT_TRUE(item["userid"].isInt());
    // Fourth field the id, then the mode up to "#", brackets around both.
    EXPECT_EQ(got[1]["header"]["cmd"].asString(), "1017");
    const std::string data = got[1]["body"]["items"][0]["data"].asString();
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Cuts the first four fields at their commas and leaves start just behind the fourth comma,
    // where the mode begins. A plain split at commas to the end would not do, as the mode is ended
    // by "#".
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = data.find(',', start);
        ASSERT_NE(comma, std::string::npos) << data;
        fields.push_back(data.substr(start, comma - start));
        start = comma + 1;
    }
    EXPECT_EQ(fields[3], "[12]");
    EXPECT_EQ(data.substr(start, data.find('#', start) - start), "[modify]");
}

} // namespace

namespace {

TEST_F(SimServerTest, DemoPushesPositionsOnlyToClientsThatAnnouncedThemselves)
{
    const sim::Fixture f = server.GetFixture();
    // Connected but never logged in or ready; it stands for the clients the demo must leave alone.
    PushClient quiet(server.PushPort());
    PushClient ready(server.PushPort());
    ASSERT_TRUE(ready.Send("1000", LoginBody("demo", "demo")));
    ASSERT_EQ(ready.Read(1).size(), 1u);
    Json::Value body;
    body["client"] = "true";
    ASSERT_TRUE(ready.Send("1008", body));
    // Reads away the groups and vehicles that follow the ready message, so that the next messages
    // read are the demo's own.
    ASSERT_EQ(ready.Read(f.groups.size() + f.vehicles.size()).size(), f.groups.size() + f.vehicles.size());
    server.StartDemo(20, 5);

    const std::vector<Json::Value> positions = ready.Read(3, std::chrono::seconds(10));
    ASSERT_EQ(positions.size(), 3u);
    for (const Json::Value& m : positions) {
        // A moving truck can also change its state, so 1014 may come in between the positions.
        EXPECT_TRUE(m["header"]["cmd"].asString() == "1007" || m["header"]["cmd"].asString() == "1014");
        if (m["header"]["cmd"].asString() == "1007") {
            EXPECT_NE(f.FindVehicle(m["body"]["id"].asString()), nullptr);
            // A trip event only where the truck arrives, leaves or stands.
            EXPECT_TRUE(!m["body"].isMember("quorlen") || m["body"]["quorlen"].isObject());
        }
    }
    // Stopped before the quiet connection is checked, by which time the ready one has had at least
    // three messages.
    server.StopDemo();
    EXPECT_TRUE(quiet.Read(1, std::chrono::milliseconds(100)).empty());
    // Looks at the bytes too, so that something other than a whole message would not be missed.
    EXPECT_TRUE(quiet.Received().empty());
}

} // namespace

namespace {

TEST_F(SimServerTest, CustomerAddUpdateAndDeleteChangeThePlant)
{
    Json::Value body;
    // An empty number asks the server to choose one; the reply brings it in "msg".
    body["number"]["number"] = "";
    body["information"]["name"] = "蓉城路桥";
    body["information"]["city"] = "成都";
    body["linkman"]["name"] = "孙丽";
    body["creater"] = "demo";
    // Adding and updating send the dotype as a number, deleting and fetching as text. The text "1"
    // for this obj is answered as an unknown request.
    Json::Value reply = Post(kClient, "kehuguanli", 1, body);
    ASSERT_EQ(reply["result"].asString(), "success");
    const std::string number = reply["msg"].asString();
    EXPECT_EQ(number, "1004"); // after the small plant's 1001 to 1003

    // The same body is sent again with the number filled in, so the linkman read back below has
    // passed through both the add and the update.
    body["number"]["number"] = number;
    body["information"]["city"] = "德阳";
    EXPECT_EQ(Post(kClient, "kehuguanli", 2, body)["result"].asString(), "success");
    Json::Value fetch;
    fetch["id"] = number;
    reply = Post(kClient, "kehuguanli", "5", fetch);
    EXPECT_EQ(reply["body"]["information"]["name"].asString(), "蓉城路桥");
    EXPECT_EQ(reply["body"]["information"]["city"].asString(), "德阳");
    EXPECT_EQ(reply["body"]["linkman"]["name"].asString(), "孙丽");

    Json::Value gone;
    gone["number"] = number;
    EXPECT_EQ(Post(kClient, "kehuguanli", "3", gone)["result"].asString(), "success");
    EXPECT_NE(Post(kClient, "kehuguanli", "5", fetch)["result"].asString(), "success");
    // An update of a deleted customer is refused and does not bring it back.
    EXPECT_NE(Post(kClient, "kehuguanli", 2, body)["result"].asString(), "success");
}

// A save takes every field of the body: the client's body in, the plant's
// document out.
TEST_F(SimServerTest, CustomerSaveTakesEveryFieldOfTheBody)
{
    Json::Value body;
    // An existing customer, so the save changes the second record of the small plant, read below
    // as customers[1].
    body["number"]["number"] = "1002";
    body["number"]["creater"] = "inner";
    body["creater"] = "outer";
    // Each text is its object's initial and its key.
    const char* fields[][2] = {
        { "information", "name" },
        { "information", "type" },
        { "information", "city" },
        { "information", "addr" },
        { "information", "huidan" },
        { "information", "jiesuan" },
        { "information", "youbian" },
        { "information", "xinyu" },
        { "information", "fax" },
        { "information", "remark" },
        { "linkman", "name" },
        { "linkman", "Tel" },
        { "linkman", "mobile" },
        { "linkman", "job" },
        { "linkman", "email" },
        { "fuzeren", "name" },
        { "fuzeren", "Tel" },
        { "fuzeren", "mobile" },
    };
    // The values must differ between the objects because keys such as "name" and "Tel" occur in
    // more than one. 'l' and "Tel" give "lTel", 'f' and "Tel" give "fTel", so a value stored in
    // the wrong place is seen at once.
    for (const auto& field : fields)
        body[field[0]][field[1]] = field[0][0] + std::string(field[1]);
    ASSERT_EQ(Post(kClient, "kehuguanli", 2, body)["result"].asString(), "success");
    const sim::Fixture f = server.GetFixture();
    const sim::Customer& c = f.customers[1];
    // The number stays, the creater is the envelope's.
    EXPECT_EQ(sim::FastWrite(sim::CustomerDocument(c)),
        R"({"body":{"fuzeren":{"Tel":"fTel","mobile":"fmobile","name":"fname"},)"
        R"("information":{"addr":"iaddr","city":"icity","fax":"ifax","huidan":"ihuidan","jiesuan":"ijiesuan",)"
        R"("name":"iname","remark":"iremark","type":"itype","xinyu":"ixinyu","youbian":"iyoubian"},)"
        R"("linkman":{"Tel":"lTel","email":"lemail","job":"ljob","mobile":"lmobile","name":"lname"},)"
        R"("number":{"creater":"outer","number":"1002"}},"header":{"dotype":"1","obj":"kehuguanli","type":"quorlen"}})");
}

} // namespace

namespace {

// The plant as a full load shows it: equal texts, nothing changed.
std::string Plant(const sim::SimServer& server)
{
    // Records outside the full load, such as finished tasks, are not part of this picture.
    return sim::AllDataReply(server.GetFixture());
}

struct KeyedRequest {
    const char* label;
    const char* path;
    const char* obj;
    const char* dotype;
    bool number; // dotype sent as a number
    const char* body; // JSON
};

void PrintTo(const KeyedRequest& c, std::ostream* os)
{
    *os << c.label;
}

class SimSessionKey : public SimServerTest, public ::testing::WithParamInterface<KeyedRequest> {
protected:
    // Takes the key from the caller, unlike Post, which would always put in the valid one.
    Json::Value Send(const std::string& key)
    {
        const KeyedRequest& c = GetParam();
        Json::Value body;
        EXPECT_TRUE(sim::ParseJson(c.body, body));
        // For a row marked as a number, "1" is sent as 1; the server tells the two forms apart for
        // some requests.
        const Json::Value dotype = c.number ? Json::Value(std::stoi(c.dotype)) : Json::Value(c.dotype);
        const simtest::HttpResult r = HttpPost(server.HttpPort(), c.path, Envelope(c.obj, dotype, body, key));
        EXPECT_EQ(r.status, 200);
        std::vector<Json::Value> docs;
        // The full load answers with many documents and the others with one, so the reply is read
        // as a list and its first document returned.
        EXPECT_TRUE(simtest::ParseDocuments(r.body, docs)) << r.body;
        return docs.empty() ? Json::Value() : docs.front();
    }
};

TEST_P(SimSessionKey, RefusedWithoutTheKeyOfALoggedInUserAndNothingChanges)
{
    const std::string plant = Plant(server);
    // A key that was a session's until its logout.
    const std::string old = simtest::HttpLogin(server.HttpPort(), "demo", "demo");
    Json::Value out;
    out["name"] = "demo";
    out["msg"] = old;
    ASSERT_EQ(Post(kClient, "login", "2", out)["result"].asString(), "success");
    // Called only now, so this is a second session, open while the first one is closed.
    const std::string key = Key();
    ASSERT_NE(key, old);

    // No key, one that was never given out, one whose session has ended, and the valid one with a
    // character added, which a comparison of beginnings would let through.
    for (const std::string& wrong : { std::string(), std::string("SK999999FFFF"), old, key + "x" }) {
        SCOPED_TRACE("key \"" + wrong + "\"");
        const Json::Value reply = Send(wrong);
        EXPECT_EQ(reply["result"].asString(), "failed");
        EXPECT_EQ(reply["msg"].asString(), "会话已失效");
        EXPECT_FALSE(reply.isMember("header")); // not a document of the plant
        // Checked after each wrong key, so the one that let a change through is named by the
        // trace.
        EXPECT_EQ(Plant(server), plant);
    }
    // The same request with the session's key is taken.
    const Json::Value reply = Send(key);
    // A full load changes nothing, so it is known by its first document, a marker, instead of by a
    // change in the plant.
    if (std::string(GetParam().obj) == "alldata") {
        EXPECT_EQ(reply["header"]["obj"].asString(), "biaozhu");
    } else {
        EXPECT_EQ(reply["result"].asString(), "success") << reply["msg"].asString();
        // Shows that the request does change the plant when it is taken. Without this, the
        // unchanged plant after the wrong keys would prove nothing.
        EXPECT_NE(Plant(server), plant);
    }
}

// A new row has to succeed on the small plant and change its full load, or the last check of the
// test fails.
INSTANTIATE_TEST_SUITE_P(Sim, SimSessionKey,
    ::testing::Values(KeyedRequest { "FullLoad", kClient, "alldata", "1", false, "{}" },
        KeyedRequest { "Dispatch", kClient, "yunshuguanli", "1", false,
            R"({"rwdID":"20261216002","carID":"103","fangliang":"9"})" },
        KeyedRequest { "VehicleState", kClient, "SetState", "1", false, R"({"carID":"103","state":"维修中"})" },
        KeyedRequest { "CustomerDelete", kClient, "kehuguanli", "3", false, R"({"number":"1003"})" },
        KeyedRequest { "ContractAdd", kClient, "hetongguanli", "1", true, R"({"information":{"ht_name":"新合同"}})" },
        KeyedRequest { "Receipt", kSchedule, "task_concrte", "2", false, R"({"rwd_ID":"20261216002"})" },
        KeyedRequest { "VehicleOut", kSchedule, "vehicleDel", "1", false, R"({"vhcid":"102"})" },
        KeyedRequest {
            "Queue", kSchedule, "sorttime", "1", false, R"({"carID":"102","sorttime":"2026-12-16 09:00:00"})" },
        KeyedRequest { "Return", kSchedule, "schedule", "1", false, R"({"carID":"101"})" }),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SimServerTest, RequestsSentWithoutAKeyAreNotCheckedForOne)
{
    Json::Value state;
    state["vhcid"] = "101";
    EXPECT_GE(StateData("101").size(), 1u);
    Json::Value times;
    times["vhcid"] = "101";
    times["usertype"] = "1";
    // Envelope is called without a key here and for returnTime below, and both succeed. The second
    // one even changes a record.
    simtest::HttpResult r = HttpPost(server.HttpPort(), kSchedule, Envelope("markTime", "1", times));
    Json::Value reply;
    ASSERT_TRUE(sim::ParseJson(r.body, reply));
    EXPECT_EQ(reply["result"].asString(), "success");
    Json::Value back;
    back["carID"] = "103";
    back["finishtime"] = "2026-12-16 10:00:00";
    r = HttpPost(server.HttpPort(), kSchedule, Envelope("returnTime", "1", back));
    ASSERT_TRUE(sim::ParseJson(r.body, reply));
    EXPECT_EQ(reply["result"].asString(), "success");
    EXPECT_EQ(server.GetFixture().FindVehicle("103")->finishtime, "2026-12-16 10:00:00");
}

struct UnknownRequest {
    const char* label;
    const char* path;
    const char* text; // the whole request; KEY stands for the session key
    const char* logged; // what the log line names
};

void PrintTo(const UnknownRequest& c, std::ostream* os)
{
    *os << c.label;
}

class SimUnknownRequest : public SimServerTest, public ::testing::WithParamInterface<UnknownRequest> { };

TEST_P(SimUnknownRequest, RefusedAndLoggedWithItsObjDotypeAndAddress)
{
    const UnknownRequest& c = GetParam();
    std::vector<std::string> log;
    // Guards the list of lines, which the server's callback fills while the test reads it.
    std::mutex logMutex;
    // Set before the session key is fetched, so the single line expected below also means that the
    // login logged nothing.
    server.SetLog([&](const std::string& line) {
        std::lock_guard lock(logMutex);
        log.push_back(line);
    });
    std::string text = c.text;
    // Puts a real key in place of the three letters. Rows without them are sent as they stand.
    const std::size_t at = text.find("KEY");
    if (at != std::string::npos)
        text.replace(at, 3, Key());
    const std::string plant = Plant(server);

    const simtest::HttpResult r = HttpPost(server.HttpPort(), c.path, text);
    EXPECT_EQ(r.status, 200);
    Json::Value reply;
    ASSERT_TRUE(sim::ParseJson(r.body, reply)) << r.body;
    EXPECT_EQ(reply["result"].asString(), "failed");
    EXPECT_EQ(reply["msg"].asString(), "未知请求");
    EXPECT_EQ(Plant(server), plant);
    std::lock_guard lock(logMutex);
    // One request, one line: a second line would mean that it was reported twice.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(c.path), std::string::npos) << log[0];
}

// "OtherAddress" is a valid dispatch sent to the wrong path, so the address counts as well as obj
// and dotype. The driver row carries no key, yet it is answered as unknown and not as an ended
// session. "NoEnvelope" is logged with an empty obj and dotype.
INSTANTIATE_TEST_SUITE_P(Sim, SimUnknownRequest,
    ::testing::Values(UnknownRequest { "UnknownObj", kClient,
                          R"({"header":{"type":"quorlen","obj":"weather","dotype":"1"},"body":{},"key":"KEY"})",
                          R"(obj "weather" dotype "1")" },
        UnknownRequest { "UnknownDotype", kClient,
            R"({"header":{"type":"quorlen","obj":"alldata","dotype":"2"},"body":{},"key":"KEY"})",
            R"(obj "alldata" dotype "2")" },
        UnknownRequest { "OtherAddress", kSchedule,
            R"({"header":{"type":"quorlen","obj":"yunshuguanli","dotype":"1"},)"
            R"("body":{"rwdID":"20261216002","carID":"103","fangliang":"9"},"key":"KEY"})",
            R"(obj "yunshuguanli" dotype "1")" },
        UnknownRequest { "DriverAtTheClientAddress", kClient,
            R"({"header":{"type":"quorlen","obj":"driver","dotype":"3"},"body":{"driverID":"JS1"}})",
            R"(obj "driver" dotype "3")" },
        UnknownRequest { "TextWhereANumberIsSent", kClient,
            R"({"header":{"type":"quorlen","obj":"kehuguanli","dotype":"1"},)"
            R"("body":{"information":{"name":"新客户"}},"key":"KEY"})",
            R"(obj "kehuguanli" dotype "1")" },
        UnknownRequest { "NoEnvelope", kClient, "not json", R"(obj "" dotype "")" }),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SimServerTest, QueueTimeComesBackWithTheFullLoadAndTheStateFetch)
{
    Json::Value body;
    body["carID"] = "102";
    // Given with seconds, so a time shortened on the way through the plant would not compare
    // equal.
    body["sorttime"] = "2026-12-16 09:41:07";
    ASSERT_EQ(Post(kSchedule, "sorttime", "1", body)["result"].asString(), "success");

    std::vector<Json::Value> docs;
    ASSERT_TRUE(simtest::ParseDocuments(
        HttpPost(server.HttpPort(), kClient, Envelope("alldata", "1", Json::Value(Json::objectValue), Key())).body,
        docs));
    // Counted, because a loop that finds no document of vehicle 102 would otherwise pass without
    // checking anything; a document sent twice fails too.
    int seen = 0;
    for (const Json::Value& doc : docs) {
        if (Obj(doc) == "SetState" && doc["body"]["vhcID"].asString() == "102") {
            EXPECT_EQ(doc["body"]["sorttime"].asString(), "2026-12-16 09:41:07");
            ++seen;
        }
    }
    EXPECT_EQ(seen, 1);
    seen = 0;
    for (const Json::Value& doc : StateData("102")) {
        if (Obj(doc) == "SetState") {
            EXPECT_EQ(doc["body"]["sorttime"].asString(), "2026-12-16 09:41:07");
            ++seen;
        }
    }
    EXPECT_EQ(seen, 1);
}

} // namespace

namespace {

// A driver added and then changed keeps every field the body names; its id
// is the server's.
TEST_F(SimServerTest, DriverAddAndUpdateKeepEveryField)
{
    Json::Value add;
    add["name"] = "孙七";
    // The vehicle goes in as text and is expected in the document as the number 103.
    add["vehicleID"] = "103";
    add["bodyID"] = "510101";
    add["licenceNum"] = "L7";
    // Left empty for the add, since the server gives out the id.
    add["driverID"] = "";
    // The schedule address takes no session key.
    auto post = [&](const char* dotype, const Json::Value& body) {
        const simtest::HttpResult r = HttpPost(
            server.HttpPort(), kSchedule, Envelope("driver", dotype, simtest::WithEveryMember("driver", dotype, body)));
        Json::Value reply;
        EXPECT_TRUE(sim::ParseJson(r.body, reply)) << r.body;
        return reply;
    };
    const Json::Value added = post("1", add);
    ASSERT_EQ(added["result"].asString(), "success");
    // The reply's "msg" is the new id as a plain number.
    const int id = std::stoi(added["msg"].asString());
    // Looks the driver up again at each call, so the same lambda serves before and after the
    // update. A driver that is gone gives an empty text, which fails the comparison.
    auto document = [&] {
        for (const sim::Driver& d : server.GetFixture().drivers)
            if (d.id == id)
                return sim::FastWrite(sim::DriverDocument(d));
        return std::string();
    };
    EXPECT_EQ(document(),
        R"({"body":{"bodyID":"510101","id":)" + std::to_string(id)
            + R"(,"licenceNum":"L7","name":"孙七","vehicleID":103},"header":{"dotype":"1","obj":"driver","type":"quorlen"}})");

    Json::Value update = add;
    // The update names the driver as "JS" and the id, while the record and its document hold the
    // bare number.
    update["driverID"] = "JS" + std::to_string(id);
    update["name"] = "孙七七";
    // The blank in front is deliberate: " 104" has to be read as 104.
    update["vehicleID"] = " 104";
    update["licenceNum"] = "L8";
    EXPECT_EQ(post("2", update)["result"].asString(), "success");
    EXPECT_EQ(document(),
        R"({"body":{"bodyID":"510101","id":)" + std::to_string(id)
            + R"(,"licenceNum":"L8","name":"孙七七","vehicleID":104},"header":{"dotype":"1","obj":"driver","type":"quorlen"}})");
}

} // namespace

namespace {

// A push port that another server holds: the start fails and says so,
// rather than waiting for its HTTP side for ever.
TEST(SimServerStart, FailsWhenThePushPortIsTaken)
{
    // Keeps its push port for the whole test, so the second server cannot get it.
    sim::SimServer holder;
    ASSERT_TRUE(holder.Start());
    sim::SimServer::Options options;
    options.pushPort = holder.PushPort();
    // Port 0 lets the system pick a free one, so the push port is the only one set to clash.
    options.pagePort = 0;
    sim::SimServer second(sim::Fixture::SmallPlant(), options);
    // Start has to return here. If it waited for an HTTP side that never comes up, the test would
    // hang instead of failing.
    EXPECT_FALSE(second.Start());
}

} // namespace
