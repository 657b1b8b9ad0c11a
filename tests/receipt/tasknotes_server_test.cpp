// The simulated server's answer to "task_concrte" dotype "1": every transport
// note of a task, running, finished and cancelled, with the members the
// dispatch results, the waybills and the task view read.
#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "kit/testresponder.h"
#include "rules/boardrequests.h"
#include "sim/simserver.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TaskNotesServer : public ::testing::Test {
protected:
    // The server has to run before its port can go into the URLs. Address, session key and user
    // are globals that outlast a test, so they are set anew for each server. A failed ASSERT here
    // skips the test body, but TearDown still runs.
    void SetUp() override
    {
        kit::TestResponder::Get()->Reset();
        ASSERT_TRUE(m_dir.isValid());
        kit::TestResponder::Get()->SetExeFolder(m_dir.path().toStdString());
        ASSERT_TRUE(server.Start());
        const std::string base = "http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/Tarnel/";
        g_strScheduleUrl = base + "vehiclescheduleAction.action";
        g_strClientUrl = base + "ClientManagerAction.action";
        g_strKey = server.OpenSession();
        g_strCreater = "demo";
        g_strUserType = "1";
        g_strPID = "1";
    }
    void TearDown() override { server.Stop(); }

    // One reply can hold several JSON documents, one for each note, so the text is split before
    // parsing. The checks are EXPECTs because an ASSERT cannot be used in a function that returns
    // a value.
    std::vector<Json::Value> Notes(const std::string& taskNo)
    {
        const net::Reply reply = net::Post(g_strScheduleUrl, boardreq::TaskNotesRequest(taskNo));
        EXPECT_NE(reply.outcome, net::Outcome::PostFailed);
        std::vector<Json::Value> docs;
        for (const std::string& text : SplitReplyDocuments(reply.text)) {
            Json::Value doc;
            EXPECT_TRUE(ParseJson(text, doc)) << text;
            docs.push_back(doc);
        }
        return docs;
    }

    // For requests answered by a single document whose result must be "success". A failed ASSERT
    // leaves only this helper; the calling test goes on.
    void Post(const std::string& url, const Json::Value& request)
    {
        const net::Reply reply = net::Post(url, request);
        ASSERT_NE(reply.outcome, net::Outcome::PostFailed);
        Json::Value doc;
        ASSERT_TRUE(ParseJson(reply.text, doc));
        ASSERT_EQ(JsonText(doc, "result"), "success") << reply.text;
    }

    void Send(const std::string& carId, const std::string& taskNo, const std::string& volume)
    {
        // Only task, vehicle and volume are filled in; the driver that later shows in the note has
        // to come from the server's own data.
        Post(g_strClientUrl, boardreq::DispatchRequest({ taskNo, carId, volume, "", "", "", "" }));
    }

    void Back(const std::string& carId, bool cancel)
    {
        Post(g_strScheduleUrl, boardreq::ScheduleRequest(carId, cancel));
    }

    // Declared before the server, so it is destroyed after it and the folder outlives the server
    // object.
    QTemporaryDir m_dir;
    sim::SimServer server; // the small plant
};

TEST_F(TaskNotesServer, ANoteCarriesEveryMemberOfItsTaskVehicleAndDriver)
{
    const std::vector<Json::Value> docs = Notes("20261216001");
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]["result"].asString(), "success");
    const Json::Value& b = docs[0]["body"];
    EXPECT_EQ(b["bianhao"].asString(), "YS00000001");
    EXPECT_TRUE(b["fangliang"].isInt());
    EXPECT_EQ(b["fangliang"].asInt(), 12);
    EXPECT_TRUE(b["tuiliao"].isNumeric());
    EXPECT_EQ(b["flag"].asInt(), 0);
    EXPECT_EQ(b["vehicleid"].asString(), "101");
    EXPECT_EQ(b["rwdID"].asString(), "20261216001");
    EXPECT_EQ(b["ht_name"].asString(), "滨江花园二期");
    EXPECT_EQ(b["kh_name"].asString(), "城建一公司");
    EXPECT_EQ(b["cq_name"].asString(), "一号厂区");
    EXPECT_EQ(b["gd_name"].asString(), "滨江花园工地");
    EXPECT_EQ(b["creatertime"].asString(), "2026-12-16 08:10:00");
    EXPECT_EQ(b["biaohao"].asString(), "C30");
    EXPECT_EQ(b["driverName"].asString(), "张伟");
}

TEST_F(TaskNotesServer, ANoteToTheByte)
{
    const net::Reply reply = net::Post(g_strScheduleUrl, boardreq::TaskNotesRequest("20261216001"));
    ASSERT_NE(reply.outcome, net::Outcome::PostFailed);
    // Compares the raw text because parsing would hide what matters here: the members in
    // alphabetical order, the volume as 12 but "tuiliao" as 0.0, and the line end that closes the
    // document.
    EXPECT_EQ(reply.text,
        R"({"body":{"bianhao":"YS00000001","biaohao":"C30","cq_name":"一号厂区",)"
        R"("creatertime":"2026-12-16 08:10:00","driverName":"张伟","fangliang":12,"flag":0,"gd_name":"滨江花园工地",)"
        R"("ht_name":"滨江花园二期","kh_name":"城建一公司","rwdID":"20261216001","tuiliao":0.0,"vehicleid":"101"},)"
        R"("msg":"","result":"success"})"
        "\r\n");
}

TEST_F(TaskNotesServer, FinishedAndCancelledTripsKeepTheirNotesInOrder)
{
    Back("101", false); // the running trip ends
    Send("102", "20261216001", "9");
    Send("103", "20261216001", "7");
    Back("103", true); // cancelled

    const std::vector<Json::Value> docs = Notes("20261216001");
    ASSERT_EQ(docs.size(), 3u);
    struct Want {
        const char* vehicle;
        int volume;
        int flag;
    };
    // In the order the notes were made, not grouped by state. The flag is 0 for a running trip, 1
    // for a finished one and 2 for a cancelled one, so vehicle 101 has gone from 0 to 1.
    const Want want[] = { { "101", 12, 1 }, { "102", 9, 0 }, { "103", 7, 2 } };
    for (std::size_t i = 0; i < docs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(docs[i]["body"]["vehicleid"].asString(), want[i].vehicle);
        EXPECT_EQ(docs[i]["body"]["fangliang"].asInt(), want[i].volume);
        EXPECT_EQ(docs[i]["body"]["flag"].asInt(), want[i].flag);
    }
    // A note made now is dated now.
    EXPECT_EQ(docs[1]["body"]["creatertime"].asString().size(), 19u);
    EXPECT_EQ(docs[1]["body"]["driverName"].asString(), "李强");
    // The other task's notes are not among them.
    EXPECT_EQ(Notes("20261216003").size(), 1u);
}

TEST_F(TaskNotesServer, ATaskWithoutNotesGivesNoDocumentAndAnUnknownOneAnError)
{
    // A known task without notes gives an empty reply, which splits into no documents. An unknown
    // task gives one "failed" document with a message, so a caller can tell the two apart.
    EXPECT_TRUE(Notes("20261216002").empty());
    const std::vector<Json::Value> docs = Notes("NOPE");
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]["result"].asString(), "failed");
    EXPECT_FALSE(docs[0]["msg"].asString().empty());
}

TEST_F(TaskNotesServer, TheShowcasePlantsTripsUnderWayAreNotesOfTheirTasks)
{
    // Replaces the plant of the server that is already running. The task number is then taken from
    // the fixture's first history entry, so the test does not depend on a fixed number.
    server.SetFixture(sim::Fixture::Showcase());
    const sim::Fixture f = server.GetFixture();
    ASSERT_FALSE(f.history.empty());
    const std::vector<Json::Value> docs = Notes(f.history.front().note.rwdID);
    ASSERT_FALSE(docs.empty());
    EXPECT_EQ(docs[0]["body"]["flag"].asInt(), 0);
    EXPECT_FALSE(docs[0]["body"]["driverName"].asString().empty());
    EXPECT_FALSE(docs[0]["body"]["kh_name"].asString().empty());
}

} // namespace
