// The documents and messages built from the small plant.
#include "common/testclient.h"

#include "kit/gbk.h"
#include "sim/documents.h"
#include "sim/fixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the JSON built from the simulator's records in two ways. Hand-filled records are turned
// into documents and compared with their whole text, so a changed key, type or rounding shows at
// once. The small plant is used for rules across documents: the full load is walked in order while
// ids are collected, so each reference checked must point to something already sent, and pushed
// messages are scanned byte by byte after conversion to GBK. No server runs and the tests share no
// state.
std::string Obj(const Json::Value& doc)
{
    return doc["header"]["obj"].asString();
}

TEST(SimDocuments, CustomerDocumentHoldsEveryField)
{
    const sim::Fixture f = sim::Fixture::SmallPlant();
    // JsonCpp keeps members sorted by the bytes of their keys, capitals first, which is why "Tel"
    // stands before "mobile" here and in the other expected texts. The values are those of the
    // plant's first customer, so editing that customer means editing this text.
    EXPECT_EQ(sim::FastWrite(sim::CustomerDocument(f.customers.at(0))),
        R"({"body":{"fuzeren":{"Tel":"028-85554321","mobile":"13980001111","name":"刘建国"},)"
        R"("information":{"addr":"成都市青羊区府南路8号","city":"成都","fax":"028-85550000","huidan":"否",)"
        R"("jiesuan":"月结","name":"城建一公司","remark":"","type":"VIP","xinyu":"500000","youbian":"610041"},)"
        R"("linkman":{"Tel":"028-85551234","email":"office@example.com","job":"材料员","mobile":"13900001001",)"
        R"("name":"陈刚"},"number":{"creater":"demo","number":"1001"}},)"
        R"("header":{"dotype":"1","obj":"kehuguanli","type":"quorlen"}})");
}

TEST(SimDocuments, FullLoadIsOneDocumentALineInTheOrderTheClientNeeds)
{
    const sim::Fixture f = sim::Fixture::SmallPlant();
    const std::string reply = sim::AllDataReply(f);
    // The client removes every "null" from a reply before it parses it.
    EXPECT_EQ(reply.find("null"), std::string::npos);
    std::vector<Json::Value> docs;
    ASSERT_TRUE(simtest::ParseDocuments(reply, docs));

    std::map<std::string, std::size_t> count;
    // The ids met so far. As they are filled during the walk, a lookup succeeds only if the target
    // came earlier in the reply: markers before contracts and tasks, contracts before tasks,
    // vehicles and tasks before notes.
    std::set<int> markers;
    std::set<std::string> contracts, vehicles, tasks;
    for (const Json::Value& doc : docs) {
        const std::string obj = Obj(doc);
        const Json::Value& b = doc["body"];
        ++count[obj];
        EXPECT_EQ(doc["header"]["type"].asString(), "quorlen");
        if (obj == "biaozhu") {
            // JsonCpp's isDouble is true for whole numbers too, so a latitude of exactly 30 would
            // pass, while one sent as text would not.
            EXPECT_TRUE(b["id"].isInt() && b["flag"].isInt() && b["lat1"].isDouble());
            // The first corner is the north-west one: its latitude is not below the second's and
            // its longitude is not above it. Equal values are allowed.
            EXPECT_GE(b["lat1"].asDouble(), b["lat2"].asDouble());
            EXPECT_LE(b["lng1"].asDouble(), b["lng2"].asDouble());
            markers.insert(b["id"].asInt());
        } else if (obj == "hetongguanli") {
            // gd_id travels as text while a marker's id is a number, hence the conversion. An
            // empty or non-numeric gd_id makes std::stoi throw, which fails the test.
            EXPECT_EQ(markers.count(std::stoi(b["information"]["gd_id"].asString())), 1u);
            contracts.insert(b["hetonghao"]["bianhao"].asString());
        } else if (obj == "SetState") {
            EXPECT_TRUE(b["decideCount"].isInt());
            vehicles.insert(b["vhcID"].asString());
        } else if (obj == "renwudanguanli") {
            // A task's changqu is a marker id as well, so it is looked up in the same set as a
            // contract's gd_id.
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
    // A kind that never appeared reads as 0 here, because operator[] on the map adds it, so
    // missing documents show up as a wrong count.
    EXPECT_EQ(count["biaozhu"], f.markers.size());
    EXPECT_EQ(count["kehuguanli"], f.customers.size());
    EXPECT_EQ(count["hetongguanli"], f.contracts.size());
    EXPECT_EQ(count["SetState"], f.vehicles.size());
    // Each vehicle has two documents in the full load, SetState and NewTask, so both counts are
    // held to the same number.
    EXPECT_EQ(count["NewTask"], f.vehicles.size());
    EXPECT_EQ(count["renwudanguanli"], f.tasks.size());
    EXPECT_EQ(count["yunshuguanli"], f.notes.size());
    EXPECT_EQ(count["driver"], f.drivers.size());
}

// The client cuts pushed messages by counting brace bytes, strings and
// double-byte characters included: every message of the small plant must
// end where the count says.
TEST(SimDocuments, SmallPlantPushMessagesCutCleanlyByBraceBytes)
{
    const sim::Fixture f = sim::Fixture::SmallPlant();
    std::vector<Json::Value> messages;
    for (const sim::Group& g : f.groups)
        messages.push_back(sim::GroupMessage(g));
    for (const sim::Vehicle& v : f.vehicles) {
        messages.push_back(sim::VehicleMessage(v));
        // The form with the trip object is used because its nested object adds another pair of
        // braces to the count.
        messages.push_back(sim::PositionMessage(v, true));
    }
    for (const Json::Value& m : messages) {
        // The count must run over GBK bytes, not UTF-8: the second byte of a GBK character can
        // have the value of '{' or '}', which never happens inside a UTF-8 character.
        const std::string gbk = kit::Utf8ToGbk(sim::FastWrite(m));
        int depth = 0;
        std::size_t end = 0;
        // Stops at the first closing brace that brings the depth back to 0 and keeps the position
        // after it. For {"a":{}} the depth goes 1, 2, 1, 0 and end is 8, the full length.
        for (std::size_t i = 0; i < gbk.size() && !end; ++i) {
            depth += gbk[i] == '{' ? 1 : gbk[i] == '}' ? -1 : 0;
            if (gbk[i] == '}' && depth == 0)
                end = i + 1;
        }
        // A smaller end means a brace inside a text or character closed the message early; 0 means
        // it never closed.
        EXPECT_EQ(end, gbk.size()) << sim::FastWrite(m);
        EXPECT_EQ(kit::GbkToUtf8(gbk), sim::FastWrite(m)); // nothing GBK cannot hold
    }
}

TEST(SimDocuments, PositionCarriesTheTripObjectOnlyWhenAsked)
{
    const sim::Fixture f = sim::Fixture::SmallPlant();
    const sim::Vehicle& v = f.vehicles[0];
    const Json::Value plain = sim::PositionMessage(v, false);
    const Json::Value trip = sim::PositionMessage(v, true);
    EXPECT_EQ(plain["header"]["cmd"].asString(), "1007");
    // Without the flag the member is absent altogether, not sent empty.
    EXPECT_FALSE(plain["body"].isMember("quorlen"));
    // Coordinates and av go out as texts, whereas distance inside the trip object is a number.
    EXPECT_TRUE(plain["body"]["lat"].isString() && plain["body"]["av"].isString());
    EXPECT_EQ(trip["body"]["quorlen"]["flag"].asInt(), v.flag);
    EXPECT_EQ(trip["body"]["quorlen"]["mark"].asString(), v.mark);
    EXPECT_TRUE(trip["body"]["quorlen"]["distance"].isDouble());
}

// The task and transport-note documents to the byte, every field under its
// own key with a value of its own.
TEST(SimDocuments, TaskAndNoteDocumentsToTheByte)
{
    sim::Task t;
    // Each field gets a different number, so two fields swapped between keys change the text. The
    // output is sorted by key within its three groups, so the numbers do not come out in this
    // order: bianhao is 2 but leads information. A field added to the document needs an entry
    // here, or it is written with its default.
    for (auto [field, value] : std::initializer_list<std::pair<std::string*, const char*>> { { &t.changqu, "1" },
             { &t.bianhao, "2" }, { &t.pb_num, "3" }, { &t.nb_num, "4" }, { &t.proportion, "5" }, { &t.q_time, "6" },
             { &t.qh_time, "7" }, { &t.z_time, "8" }, { &t.zh_time, "9" }, { &t.sg_site, "10" }, { &t.jz_type, "11" },
             { &t.car_type, "12" }, { &t.car_attribute, "13" }, { &t.plate, "14" }, { &t.caozuoyuan, "15" },
             { &t.remark, "16" }, { &t.ht_num, "17" }, { &t.ht_name, "18" }, { &t.gd_name, "19" }, { &t.biaohao, "20" },
             { &t.total, "21" }, { &t.guliang, "22" }, { &t.distance, "23" }, { &t.slump, "24" }, { &t.kangshen, "25" },
             { &t.other, "26" }, { &t.Complete, "27" }, { &t.altime, "28" } })
        *field = value;
    EXPECT_EQ(sim::FastWrite(sim::TaskDocument(t)),
        R"({"body":{"hetong":{"gd_name":"19","ht_name":"18","ht_num":"17"},"information":{"bianhao":"2",)"
        R"("caozuoyuan":"15","car_attribute":"13","car_type":"12","changqu":"1","jz_type":"11","nb_num":"4",)"
        R"("pb_num":"3","plate":"14","proportion":"5","q_time":"6","qh_time":"7","remark":"16","sg_site":"10",)"
        R"("z_time":"8","zh_time":"9"},"yongliao":{"Complete":"27","altime":"28","biaohao":"20","distance":"23",)"
        R"("guliang":"22","kangshen":"25","other":"26","slump":"24","total":"21"}},)"
        R"("header":{"dotype":"1","obj":"renwudanguanli","type":"quorlen"}})");

    // The values are given by position, so reordering the members of TransportNote would silently
    // move them. fangliang is the number 12 and must come out without quotes.
    const sim::TransportNote n { "YS1", "T2", "103", 12, "C30", "一号厂区", "滨江花园工地" };
    // Left out, the second argument gives flag 0; the call below passes 1 and nothing but flag
    // changes.
    EXPECT_EQ(sim::FastWrite(sim::NoteDocument(n)),
        R"({"body":{"bianhao":"YS1","biaohao":"C30","cq_name":"一号厂区","fangliang":12,"flag":0,)"
        R"("gd_name":"滨江花园工地","rwdID":"T2","vhcID":"103"},"header":{"dotype":"1","obj":"yunshuguanli",)"
        R"("type":"quorlen"}})");
    EXPECT_EQ(sim::FastWrite(sim::NoteDocument(n, 1)),
        R"({"body":{"bianhao":"YS1","biaohao":"C30","cq_name":"一号厂区","fangliang":12,"flag":1,)"
        R"("gd_name":"滨江花园工地","rwdID":"T2","vhcID":"103"},"header":{"dotype":"1","obj":"yunshuguanli",)"
        R"("type":"quorlen"}})");
}

// The vehicle's documents and messages to the byte, from a vehicle and a
// group whose every field differs from the others: a field sent under
// another key, of another JSON type or with another value shows up.
TEST(SimDocuments, VehicleDocumentsAndMessagesToTheByte)
{
    sim::Vehicle v;
    v.id = "101";
    v.code = "川A10001";
    v.sim = "13900000001";
    v.terminalid = "T101";
    v.groupname = "一车队";
    v.vhctype = "搅拌车";
    v.mobiletype = "M2";
    v.state = "执行中";
    v.rwdID = "20261216001";
    v.nb_ID = "07";
    v.finishtime = "2026-12-16 08:00:00";
    v.carType = "罐车";
    v.sorttime = "2026-12-16 07:00:00";
    v.decideCount = 12;
    v.flag = 2;
    // Written two ways below: NewTask has it as the text "3.46", rounded to two decimals, and
    // message 1007 as the number 3.456, unrounded.
    v.distance = 3.456;
    v.mark = "高新大厦工地";
    // The position message rounds coordinates to six decimals as text, 30.1234567 to "30.123457"
    // and 120.7654321 to "120.765432", and the speed of 41.6 to the whole "42".
    v.lat = 30.1234567;
    v.lng = 120.7654321;
    v.dir = 90;
    v.veo = 41.6;
    v.states = "ACC开";
    v.posinfo = "文一路";
    // This one value fills both gpstime and recvtime in message 1007.
    v.gpstime = "2026-12-16 09:00:00";
    // Only flag differs from v. With flag 0 the trip document leaves distance as an empty text
    // although the vehicle still holds 3.456, while mark is written as before.
    sim::Vehicle idle = v;
    idle.flag = 0;
    const sim::Group g { "g1", "一车队", "华建", "华建,总部" };

    struct Case {
        const char* label;
        Json::Value doc;
        const char* text;
    };
    const Case cases[] = {
        { "SetState", sim::VehicleStateDocument(v),
            R"({"body":{"carType":"罐车","decideCount":12,"finishtime":"2026-12-16 08:00:00","groupName":"一车队",)"
            R"("nb_ID":"07","rwdID":"20261216001","sorttime":"2026-12-16 07:00:00","state":"执行中",)"
            R"("vhcID":"101","vhcName":"川A10001"},"header":{"dotype":"1","obj":"SetState","type":"quorlen"}})" },
        { "NewTask", sim::VehicleTripDocument(v),
            R"({"body":{"carID":"101","distance":"3.46","flag":"2","mark":"高新大厦工地"},)"
            R"("header":{"dotype":"1","obj":"NewTask","type":"quorlen"}})" },
        { "NewTaskWithoutTrip", sim::VehicleTripDocument(idle),
            R"({"body":{"carID":"101","distance":"","flag":"0","mark":"高新大厦工地"},)"
            R"("header":{"dotype":"1","obj":"NewTask","type":"quorlen"}})" },
        { "1009", sim::GroupMessage(g),
            R"({"body":{"customer":"华建","groupid":"g1","groupname":"一车队","relation":"华建,总部"},)"
            R"("header":{"cmd":"1009"}})" },
        { "1011", sim::VehicleMessage(v),
            R"({"body":{"code":"川A10001","groupname":"一车队","id":"101","mobiletype":"M2","sim":"13900000001",)"
            R"("terminalid":"T101","vhctype":"搅拌车"},"header":{"cmd":"1011"}})" },
        { "1007", sim::PositionMessage(v, true),
            R"({"body":{"av":"1","code":"川A10001","dir":"90","gpstime":"2026-12-16 09:00:00","id":"101",)"
            R"("lat":"30.123457","lng":"120.765432","posinfo":"文一路","quorlen":{"distance":3.456,"flag":2,)"
            R"("mark":"高新大厦工地"},"recvtime":"2026-12-16 09:00:00","states":"ACC开","veo":"42"},)"
            R"("header":{"cmd":"1007"}})" },
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports each wrong document by its
    // label.
    for (const Case& c : cases)
        EXPECT_EQ(sim::FastWrite(c.doc), c.text) << c.label;
}

} // namespace

// The record documents of the full load and the fetches, to the byte: each
// member's key, JSON type and value.
TEST(SimDocuments, RecordDocumentsKeepTheirBytes)
{
    // The coordinates have more digits than are sent: 30.69123456789 becomes 30.691235 and
    // 104.0814444444 becomes 104.081444, while 30.689 gets no trailing zeros. They stay JSON
    // numbers here, unlike those in the vehicle's position message.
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

    // The fields are spread over three objects: bianhao and nb_num go under hetonghao, kh_num
    // under kehu and the rest under information. Ids such as gd_id stay texts even when they are
    // all digits.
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

    // Only id and vehicleID are written as numbers. Designated initialisers must follow the order
    // in which the struct declares its members, or this does not compile.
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
