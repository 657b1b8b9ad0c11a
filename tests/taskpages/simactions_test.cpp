// The simulated server's contracts and tasks: the permission checks answer
// from its records, adds give the new number in msg, updates and deletes
// change the records, and the next full load holds them.
#include "app/net/httppost.h"
#include "common/testclient.h"
#include "sim/documents.h"
#include "sim/simserver.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Runs a simulated server inside the test process and talks to it over HTTP, the way a client
// would. SetUp starts the server and opens a session; the session key then goes into each request
// that Post and AllData send, so both need SetUp to have succeeded. A case posts a change, reads
// the result in the reply, and then looks at the server's own records or the full load's text.
// GoogleTest builds a new fixture object, and with it a new server member, for each case.
class SimActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp before a session is opened, and GoogleTest then skips
        // the test body, though TearDown still runs.
        ASSERT_TRUE(server.Start());
        key = server.OpenSession();
    }
    void TearDown() override { server.Stop(); }

    // dotype is a Json::Value so that a case can send it as text ("4") or as a number (1); both
    // forms occur below.
    Json::Value Post(const std::string& obj, const Json::Value& dotype, const Json::Value& body)
    {
        Json::Value request;
        request["header"]["type"] = "quorlen";
        request["header"]["obj"] = obj;
        request["header"]["dotype"] = dotype;
        // The members the case does not name go as empty texts.
        request["body"] = simtest::WithEveryMember(obj, dotype, body);
        request["key"] = key;
        std::string reply;
        // EXPECT is used because ASSERT cannot return from a function with a value. After a failed
        // call doc stays null and its result reads as empty text, which would satisfy a "not
        // success" check, so the failure has to be recorded here.
        EXPECT_TRUE(
            HttpPost("http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/Tarnel/ClientManagerAction.action",
                sim::FastWrite(request), reply));
        Json::Value doc;
        EXPECT_TRUE(sim::ParseJson(reply, doc)) << reply;
        return doc;
    }
    // The full load's reply text.
    std::string AllData()
    {
        std::string reply;
        EXPECT_TRUE(
            HttpPost("http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/Tarnel/ClientManagerAction.action",
                simtest::Envelope("alldata", "1", Json::Value(Json::objectValue), key), reply));
        return reply;
    }

    sim::SimServer server;
    std::string key;
};

TEST_F(SimActions, ContractsAreAddedChangedAndDeletedUnlessTheyHaveTasks)
{
    Json::Value check;
    check["number"] = "2026001";
    // The check passes for 2026001 although its delete is refused further down: for contracts, a
    // passed check does not mean that the delete will go through.
    EXPECT_EQ(Post("hetongguanli", "4", check)["result"].asString(), "success");
    check["number"] = "HT404";
    EXPECT_NE(Post("hetongguanli", "4", check)["result"].asString(), "success");

    Json::Value add;
    // The number goes out empty in an add; the server picks it and the case reads it back from
    // msg.
    add["hetonghao"]["bianhao"] = "";
    add["information"]["ht_name"] = "城西物流园";
    add["information"]["gd_id"] = "12";
    add["kehu"]["kh_num"] = "1002";
    const Json::Value added = Post("hetongguanli", 1, add);
    EXPECT_EQ(added["result"].asString(), "success");
    const std::string number = added["msg"].asString();
    EXPECT_EQ(number, "2026004");
    EXPECT_NE(AllData().find("城西物流园"), std::string::npos);

    // The add's body is reused with the number filled in; together with dotype 2 that makes it an
    // update of the contract just created.
    add["hetonghao"]["bianhao"] = number;
    add["information"]["ht_name"] = "城西物流园二期";
    EXPECT_EQ(Post("hetongguanli", 2, add)["result"].asString(), "success");
    EXPECT_EQ(server.GetFixture().FindContract(number)->ht_name, "城西物流园二期");

    Json::Value del;
    del["number"] = "2026001"; // has tasks
    EXPECT_NE(Post("hetongguanli", 3, del)["result"].asString(), "success");
    // A refusal must also leave the record in place, so the reply alone is not enough.
    EXPECT_NE(server.GetFixture().FindContract("2026001"), nullptr);
    // The contract added above has no tasks, so the same request now succeeds.
    del["number"] = number;
    EXPECT_EQ(Post("hetongguanli", 3, del)["result"].asString(), "success");
    EXPECT_EQ(server.GetFixture().FindContract(number), nullptr);
}

// An update keeps every field the body names and the number the contract
// has; the full load sends them as they came.
TEST_F(SimActions, ContractUpdateKeepsEveryFieldOfTheBody)
{
    Json::Value update;
    update["hetonghao"]["bianhao"] = "2026002";
    update["hetonghao"]["nb_num"] = "NB9";
    Json::Value& i = update["information"];
    i["ht_name"] = "高新大厦裙楼";
    i["gd_id"] = "13";
    i["q_time"] = "2026-03-01";
    i["z_time"] = "2026-09-30";
    i["type"] = "临时合同";
    i["fuzeren"] = "周敏";
    i["remark"] = "夜间施工";
    i["Tel"] = "028-1";
    i["mobile"] = "139";
    i["jingbanren"] = "吴昊";
    i["state"] = "暂停";
    update["kehu"]["kh_num"] = "1003";
    // The customer's name is sent but must not be stored: the expected document has only kh_num
    // under kehu.
    update["kehu"]["name"] = "not kept";
    EXPECT_EQ(Post("hetongguanli", 2, update)["result"].asString(), "success");
    // A local copy, because c points into it and is used over several statements.
    const sim::Fixture fixture = server.GetFixture();
    const sim::Contract* c = fixture.FindContract("2026002");
    ASSERT_NE(c, nullptr);
    // Comparing the whole text catches extra members as well as missing ones. Json::Value sorts
    // its keys by byte, which puts "Tel" before "fuzeren".
    EXPECT_EQ(sim::FastWrite(sim::ContractDocument(*c)),
        R"({"body":{"hetonghao":{"bianhao":"2026002","nb_num":"NB9"},"information":{"Tel":"028-1","fuzeren":"周敏",)"
        R"("gd_id":"13","ht_name":"高新大厦裙楼","jingbanren":"吴昊","mobile":"139","q_time":"2026-03-01",)"
        R"("remark":"夜间施工","state":"暂停","type":"临时合同","z_time":"2026-09-30"},"kehu":{"kh_num":"1003"}},)"
        R"("header":{"dotype":"1","obj":"hetongguanli","type":"quorlen"}})");
}

TEST_F(SimActions, TasksAreAddedChangedAndDeleted)
{
    Json::Value add;
    add["hetong"]["ht_num"] = "2026002";
    add["hetong"]["gd_name"] = "高新大厦工地";
    add["information"]["bianhao"] = "";
    add["information"]["changqu"] = "1";
    add["information"]["q_time"] = "2026-12-16  8:00:00";
    add["yongliao"]["guliang"] = "60";
    add["yongliao"]["Complete"] = "0";
    const Json::Value added = Post("renwudanguanli", "1", add);
    ASSERT_EQ(added["result"].asString(), "success");
    const std::string number = added["msg"].asString();
    // The expected number is the start date 2026-12-16 without its dashes, followed by 004.
    EXPECT_EQ(number, "20261216004");
    const sim::Fixture fixture = server.GetFixture();
    const sim::Task* task = fixture.FindTask(number);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->Complete, "0");
    EXPECT_EQ(task->gd_name, "高新大厦工地");
    EXPECT_NE(AllData().find(number), std::string::npos);

    // A plant area or contract that does not exist is refused.
    add["information"]["changqu"] = "99";
    EXPECT_NE(Post("renwudanguanli", "1", add)["result"].asString(), "success");
    // The valid plant area is put back first, so that the unknown contract is the only reason left
    // for a refusal.
    add["information"]["changqu"] = "1";
    add["hetong"]["ht_num"] = "HT404";
    EXPECT_NE(Post("renwudanguanli", "1", add)["result"].asString(), "success");

    // An update keeps what the server delivered.
    add["hetong"]["ht_num"] = "2026002";
    // From here the body addresses a task from the fixture, not the one added above.
    add["information"]["bianhao"] = "20261216001";
    add["yongliao"]["guliang"] = "500";
    // Sent as 0 while the stored value is 24, so an update that copied this member would show.
    add["yongliao"]["Complete"] = "0";
    EXPECT_EQ(Post("renwudanguanli", "2", add)["result"].asString(), "success");
    EXPECT_EQ(server.GetFixture().FindTask("20261216001")->guliang, "500");
    EXPECT_EQ(server.GetFixture().FindTask("20261216001")->Complete, "24");

    Json::Value del;
    del["number"] = number;
    // For tasks, dotype 4 only asks and 3 deletes; once the record is gone, the same question is
    // refused.
    EXPECT_EQ(Post("renwudanguanli", "4", del)["result"].asString(), "success");
    EXPECT_EQ(Post("renwudanguanli", "3", del)["result"].asString(), "success");
    EXPECT_EQ(server.GetFixture().FindTask(number), nullptr);
    EXPECT_NE(Post("renwudanguanli", "4", del)["result"].asString(), "success");
}

TEST_F(SimActions, ATaskUpdateTakesEveryFieldOfTheBodyButTheServersOwn)
{
    // Copied by value, so it still holds the old state after the update.
    const sim::Task before = *server.GetFixture().FindTask("20261216001");
    // Each member of the body a value of its own; a site that names no
    // marker (the route-length update sends the marker's id) leaves the
    // task's site name.
    const char* const taken[][2] = { { "hetong", "ht_num" }, { "hetong", "ht_name" }, { "information", "pb_num" },
        { "information", "nb_num" }, { "information", "proportion" }, { "information", "q_time" },
        { "information", "z_time" }, { "information", "sg_site" }, { "information", "changqu" },
        { "information", "jz_type" }, { "information", "car_type" }, { "information", "car_attribute" },
        { "information", "plate" }, { "information", "caozuoyuan" }, { "information", "remark" },
        { "yongliao", "biaohao" }, { "yongliao", "total" }, { "yongliao", "guliang" }, { "yongliao", "distance" },
        { "yongliao", "slump" }, { "yongliao", "kangshen" }, { "yongliao", "other" } };
    Json::Value whole;
    // Each value is built from its own key, as in "remark!", so a value stored under the wrong
    // member shows up. The loop's key hides the fixture's session key only inside the loop; Post
    // still sends the session key.
    for (const auto& [object, key] : taken)
        whole[object][key] = std::string(key) + "!";
    whole["information"]["bianhao"] = "20261216001";
    whole["hetong"]["gd_name"] = "11";
    for (const auto& [object, key] : { std::pair { "information", "qh_time" }, std::pair { "information", "zh_time" },
             std::pair { "yongliao", "Complete" }, std::pair { "yongliao", "altime" } })
        whole[object][key] = "the server's own";
    ASSERT_EQ(Post("renwudanguanli", "2", whole)["result"].asString(), "success");

    const sim::Task after = *server.GetFixture().FindTask("20261216001");
    const Json::Value doc = sim::TaskDocument(after)["body"];
    const Json::Value was = sim::TaskDocument(before)["body"];
    for (const auto& [object, key] : taken)
        EXPECT_EQ(doc[object][key].asString(), std::string(key) + "!") << key;
    // These must equal the record as it was before the update. bianhao was sent unchanged because
    // it selects the task, and gd_name was sent as "11", which must not replace the name.
    for (const auto& [object, key] : { std::pair { "information", "bianhao" }, std::pair { "information", "qh_time" },
             std::pair { "information", "zh_time" }, std::pair { "hetong", "gd_name" },
             std::pair { "yongliao", "Complete" }, std::pair { "yongliao", "altime" } })
        EXPECT_EQ(doc[object][key], was[object][key]) << key;

    // A site marker's name is taken.
    whole["hetong"]["gd_name"] = "高新大厦工地";
    // Only gd_name differs from the previous request, so the changed site name can come from
    // nothing else.
    ASSERT_EQ(Post("renwudanguanli", "2", whole)["result"].asString(), "success");
    EXPECT_EQ(server.GetFixture().FindTask("20261216001")->gd_name, "高新大厦工地");
}

} // namespace
