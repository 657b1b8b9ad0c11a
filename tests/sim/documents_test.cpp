// The documents and messages built from the demo plant.
#include "common/testclient.h"

#include "kit/gbk.h"
#include "sim/documents.h"
#include "sim/fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Obj(const Json::Value& doc)
{
    return doc["header"]["obj"].asString();
}

TEST(SimDocuments, FullLoadIsOneDocumentALineInTheOrderTheClientNeeds)
{
    const sim::Fixture f = sim::Fixture::Demo();
    const std::string reply = sim::AllDataReply(f);
    // The client removes every "null" from a reply before it parses it.
    EXPECT_EQ(reply.find("null"), std::string::npos);
    std::vector<Json::Value> docs;
    ASSERT_TRUE(simtest::ParseDocuments(reply, docs));

    std::map<std::string, std::size_t> count;
    std::set<int> markers;
    std::set<std::string> contracts, vehicles, tasks;
    for (const Json::Value& doc : docs) {
        const std::string obj = Obj(doc);
        const Json::Value& b = doc["body"];
        ++count[obj];
        EXPECT_EQ(doc["header"]["type"].asString(), "quorlen");
        if (obj == "biaozhu") {
            EXPECT_TRUE(b["id"].isInt() && b["flag"].isInt() && b["lat1"].isDouble());
            EXPECT_GE(b["lat1"].asDouble(), b["lat2"].asDouble());
            EXPECT_LE(b["lng1"].asDouble(), b["lng2"].asDouble());
            markers.insert(b["id"].asInt());
        } else if (obj == "hetongguanli") {
            EXPECT_EQ(markers.count(std::stoi(b["information"]["gd_id"].asString())), 1u);
            contracts.insert(b["hetonghao"]["bianhao"].asString());
        } else if (obj == "SetState") {
            EXPECT_TRUE(b["decideCount"].isInt());
            vehicles.insert(b["vhcID"].asString());
        } else if (obj == "renwudanguanli") {
            EXPECT_EQ(markers.count(std::stoi(b["information"]["changqu"].asString())), 1u);
            EXPECT_EQ(contracts.count(b["hetong"]["ht_num"].asString()), 1u);
            tasks.insert(b["information"]["bianhao"].asString());
        } else if (obj == "yunshuguanli") {
            EXPECT_TRUE(b["fangliang"].isInt());
            EXPECT_EQ(vehicles.count(b["vhcID"].asString()), 1u);
            EXPECT_EQ(tasks.count(b["rwdID"].asString()), 1u);
        } else if (obj == "driver") {
            EXPECT_TRUE(b["id"].isInt() && b["vehicleID"].isInt());
        }
    }
    EXPECT_EQ(count["biaozhu"], f.markers.size());
    EXPECT_EQ(count["kehuguanli"], f.customers.size());
    EXPECT_EQ(count["hetongguanli"], f.contracts.size());
    EXPECT_EQ(count["SetState"], f.vehicles.size());
    EXPECT_EQ(count["NewTask"], f.vehicles.size());
    EXPECT_EQ(count["renwudanguanli"], f.tasks.size());
    EXPECT_EQ(count["yunshuguanli"], f.notes.size());
    EXPECT_EQ(count["driver"], f.drivers.size());
}

// The client cuts pushed messages by counting brace bytes, strings and
// double-byte characters included: every demo message must end where the
// count says.
TEST(SimDocuments, DemoPushMessagesCutCleanlyByBraceBytes)
{
    const sim::Fixture f = sim::Fixture::Demo();
    std::vector<Json::Value> messages;
    for (const sim::Group& g : f.groups)
        messages.push_back(sim::GroupMessage(g));
    for (const sim::Vehicle& v : f.vehicles) {
        messages.push_back(sim::VehicleMessage(v));
        messages.push_back(sim::PositionMessage(v, true));
    }
    for (const Json::Value& m : messages) {
        const std::string gbk = kit::Utf8ToGbk(sim::FastWrite(m));
        int depth = 0;
        std::size_t end = 0;
        for (std::size_t i = 0; i < gbk.size() && !end; ++i) {
            depth += gbk[i] == '{' ? 1 : gbk[i] == '}' ? -1 : 0;
            if (gbk[i] == '}' && depth == 0)
                end = i + 1;
        }
        EXPECT_EQ(end, gbk.size()) << sim::FastWrite(m);
        EXPECT_EQ(kit::GbkToUtf8(gbk), sim::FastWrite(m)); // nothing GBK cannot hold
    }
}

TEST(SimDocuments, PositionCarriesTheTripObjectOnlyWhenAsked)
{
    const sim::Fixture f = sim::Fixture::Demo();
    const sim::Vehicle& v = f.vehicles[0];
    const Json::Value plain = sim::PositionMessage(v, false);
    const Json::Value trip = sim::PositionMessage(v, true);
    EXPECT_EQ(plain["header"]["cmd"].asString(), "1007");
    EXPECT_FALSE(plain["body"].isMember("quorlen"));
    EXPECT_TRUE(plain["body"]["lat"].isString() && plain["body"]["av"].isString());
    EXPECT_EQ(trip["body"]["quorlen"]["flag"].asInt(), v.flag);
    EXPECT_EQ(trip["body"]["quorlen"]["mark"].asString(), v.mark);
    EXPECT_TRUE(trip["body"]["quorlen"]["distance"].isDouble());
}

} // namespace

// The record documents of the full load and the fetches, to the byte: each
// member's key, JSON type and value.
TEST(SimDocuments, RecordDocumentsKeepTheirBytes)
{
    const sim::Marker m { .id = 12,
        .name = "滨江花园工地",
        .flag = 1,
        .lat1 = 30.69123456789,
        .lng1 = 104.079,
        .lat2 = 30.689,
        .lng2 = 104.0814444444,
        .lat = 30.69,
        .lng = 104.08,
        .competence = 2 };

    const sim::Contract c { .bianhao = "2026001",
        .nb_num = "NB001",
        .ht_name = "滨江花园二期",
        .gd_id = "11",
        .q_time = "2026-01-01",
        .z_time = "2027-06-30",
        .type = "交易合同",
        .fuzeren = "王强",
        .remark = "夜间施工",
        .Tel = "028-86660000",
        .mobile = "13881112222",
        .jingbanren = "李娜",
        .state = "执行",
        .kh_num = "1001" };

    const sim::Driver d {
        .id = 3, .licenceNum = "L510106", .vehicleID = 105, .name = "王磊", .bodyID = "510106198507073456"
    };

    const struct {
        const char* kind;
        Json::Value doc;
        const char* bytes;
    } cases[] = {
        { "marker", sim::MarkerDocument(m),
            R"({"body":{"competence":2,"flag":1,"id":12,"lat":30.69,"lat1":30.691235,"lat2":30.689,"lng":104.08,)"
            R"("lng1":104.079,"lng2":104.081444,"name":"滨江花园工地"},"header":{"dotype":"1","obj":"biaozhu","type":"quorlen"}})" },
        { "contract", sim::ContractDocument(c),
            R"({"body":{"hetonghao":{"bianhao":"2026001","nb_num":"NB001"},"information":{"Tel":"028-86660000",)"
            R"("fuzeren":"王强","gd_id":"11","ht_name":"滨江花园二期","jingbanren":"李娜","mobile":"13881112222",)"
            R"("q_time":"2026-01-01","remark":"夜间施工","state":"执行","type":"交易合同","z_time":"2027-06-30"},)"
            R"("kehu":{"kh_num":"1001"}},"header":{"dotype":"1","obj":"hetongguanli","type":"quorlen"}})" },
        { "driver", sim::DriverDocument(d),
            R"({"body":{"bodyID":"510106198507073456","id":3,"licenceNum":"L510106","name":"王磊","vehicleID":105},)"
            R"("header":{"dotype":"1","obj":"driver","type":"quorlen"}})" },
    };
    for (const auto& k : cases)
        EXPECT_EQ(sim::FastWrite(k.doc), k.bytes) << k.kind;
}
