// The groups and vehicles pushed after the socket login, applied by the
// session: the records after a sequence of messages and what the vehicle
// management tree, the monitor tree and the push connection are to get.
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/pushmessages.h"
#include "app/session/change.h"
#include "app/session/noticefetches.h"
#include "app/session/vehicleapplier.h"
#include "kit/testresponder.h"
#include "sessionfakes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using session::Change;
using session::TreeItem;

// The customer is the same for every group while the relation varies, so the expected tree items
// can name 华建 as the parent for both "华建" and "华建,总部".
Json::Value Group(const std::string& id, const std::string& name, const std::string& relation)
{
    Json::Value body;
    body["groupid"] = id;
    body["groupname"] = name;
    body["customer"] = "华建";
    body["relation"] = relation;
    return body;
}

// An id that is no number, such as "x7", or an empty code makes a vehicle the applier skips. The
// terminal id is derived from the id, so "101" gives "T101". No internal number is sent, which is
// why the expected labels end in empty brackets.
Json::Value Vehicle(const std::string& id, const std::string& code, const std::string& group)
{
    Json::Value body;
    body["id"] = id;
    body["code"] = code;
    body["groupname"] = group;
    body["terminalid"] = "T" + id;
    return body;
}

// One pushed message: "1009" or "1011".
struct Message {
    // Every code other than "1009" goes to ApplyVehicle in the test body.
    const char* code;
    Json::Value body;
};

struct SequenceCase {
    // Also the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    std::vector<Message> messages;
    // The records after, as "id:plate:group" of each vehicle and the groups' names.
    std::vector<std::string> vehicles;
    // Each entry is "groupid:groupname", in the order of the global list.
    std::vector<std::string> groups;
    // The sum of the whole sequence: one Change is handed from message to message.
    Change expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SequenceCase; without it a failure prints the parameter as raw bytes.
void PrintTo(const SequenceCase& c, std::ostream* out)
{
    *out << c.name;
}

// The records hang on global list heads shared by all tests of the process, so they are freed both
// before and after each case.
class VehicleAppliers : public ::testing::TestWithParam<SequenceCase> {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, though TearDown still follows.
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        FreeAllRecords();
    }
    void TearDown() override { FreeAllRecords(); }

    QTemporaryDir m_folder;
};

TEST_P(VehicleAppliers, RecordsAndChange)
{
    const SequenceCase& c = GetParam();
    Change change;
    for (const Message& m : c.messages) {
        const bool goOn = std::string(m.code) == "1009" ? session::ApplyGroup(m.body, change)
                                                        : session::ApplyVehicle(m.body, "{...}", change);
        EXPECT_TRUE(goOn);
    }
    // Walking the list from its head makes the comparison cover the order of the records as well
    // as their contents.
    std::vector<std::string> vehicles;
    for (const VehicleRecord* v = g_pVehicleHead; v; v = v->next)
        vehicles.push_back(
            v->id + ":" + v->code + ":" + v->groupname + ":" + v->state + ":" + std::to_string(v->plantMarkerId));
    std::vector<std::string> groups;
    for (const GroupRecord* g = g_pGroupHead; g; g = g->next)
        groups.push_back(g->groupid + ":" + g->groupname);
    EXPECT_EQ(vehicles, c.vehicles);
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(change, c.expected);
}

// The acknowledgements are built with MakeGroupAckMessage itself, so a case checks which groups
// are answered and in what order, not the wording of the message.
Change Expect(std::vector<TreeItem> items, std::vector<std::string> acks)
{
    Change change;
    change.treeItems = std::move(items);
    for (const std::string& id : acks)
        change.pushSends.push_back(MakeGroupAckMessage(id));
    // Set even for empty lists, so a case in which nothing is applied has to expect a plain
    // Change() instead.
    change.bRefillMonitorTree = true;
    return change;
}

// In the vehicle case, 101 is new and 102 is new but has no group, so it gets a record and no tree
// item. "x7" and the empty plate are skipped. 201 matches no id but the plate 川A10001, so it takes
// over the record of 101; 102 is then found by id and gets its new plate and group. Six messages
// leave two records and three items, and no group record arises from a vehicle's group name.
INSTANTIATE_TEST_SUITE_P(Table, VehicleAppliers,
    ::testing::Values(SequenceCase { "GroupsAreKeptByNameAndEachIsAnswered",
                          { { "1009", Group("g1", "一车队", "华建,总部") }, { "1009", Group("g2", "二车队", "华建") },
                              { "1009", Group("g1", "一车队", "华建,总部") } },
                          {}, { "g1:一车队", "g2:二车队" },
                          Expect({ { TreeItem::Group, "华建", "一车队", "" }, { TreeItem::Group, "华建", "二车队", "" },
                                     { TreeItem::Group, "华建", "一车队", "" } },
                              { "g1", "g2", "g1" }) },
        SequenceCase { "VehiclesByIdElsePlateElseNew",
            { { "1011", Vehicle("101", "川A10001", "一车队") }, { "1011", Vehicle("102", "川A10002", "") },
                { "1011", Vehicle("x7", "川A10003", "一车队") }, { "1011", Vehicle("103", "", "一车队") },
                { "1011", Vehicle("201", "川A10001", "一车队") }, { "1011", Vehicle("102", "川A10009", "一车队") } },
            { "201:川A10001:一车队:空闲:-1", "102:川A10009:一车队:空闲:-1" }, {},
            Expect({ { TreeItem::Vehicle, "一车队", "川A10001()", "川A10001(" },
                       { TreeItem::Vehicle, "一车队", "川A10001()", "川A10001(" },
                       { TreeItem::Vehicle, "一车队", "川A10009()", "川A10009(" } },
                {}) },
        SequenceCase { "SkippedVehiclesChangeNothing",
            { { "1011", Vehicle("x7", "川A10003", "一车队") }, { "1011", Vehicle("103", "", "一车队") } }, {}, {},
            Change() }),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// --- A change notice's vehicle ----------------------------------------------

struct VehicleNoticeCase {
    const char* name;
    const char* plateBefore; // the vehicle 101 before; none: not known
    const char* reply; // the fetch's reply; none: the post fails
    const char* after; // "plate:number:state:task:return time" of vehicle 101, empty when there is none
    // Empty when the notice must leave the tree alone.
    std::vector<TreeItem> items;
};

void PrintTo(const VehicleNoticeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Test plus WithParamInterface amounts to TestWithParam.
class VehicleNoticeTable : public ::testing::Test, public ::testing::WithParamInterface<VehicleNoticeCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        FreeAllRecords();
    }
    void TearDown() override { FreeAllRecords(); }

    QTemporaryDir m_folder;
};

TEST_P(VehicleNoticeTable, FetchedStateWrittenAndItsItemRelabelled)
{
    const VehicleNoticeCase& c = GetParam();
    // State and task stay empty in the seeded record, so an untouched vehicle reads
    // "川A10001:01:::2024-05-01 08:00:00".
    if (c.plateBefore) {
        VehicleRecord* v = AppendVehicle();
        v->id = "101";
        v->code = c.plateBefore;
        v->nb_ID = "01";
        v->finishtime = "2024-05-01 08:00:00";
    }
    sessiontest::RecordingPoster poster;
    if (c.reply) {
        net::Reply reply = sessiontest::RecordingPoster::Accepted();
        reply.text = c.reply;
        poster.answers.push_back(reply);
    } else {
        // A default Reply plays the failed post.
        poster.answers.push_back(net::Reply());
    }
    session::NoticeFetches fetches(poster);
    Change change;
    session::ApplyVehicleNotice("101", fetches, change);
    // Fatal, because the next lines index the first post; it also holds the notice to exactly one
    // fetch.
    ASSERT_EQ(poster.posted.size(), 1u);
    EXPECT_EQ(poster.posted[0].obj, "SetState");
    EXPECT_EQ(poster.posted[0].dotype, "3");
    // Looked up afresh, since the notice may have created the record.
    const VehicleRecord* v = FindVehicle("101");
    const std::string after
        = v ? v->code + ":" + v->nb_ID + ":" + v->state + ":" + v->rwdID + ":" + v->finishtime : std::string();
    EXPECT_EQ(after, c.after);
    // Only the tree items are filled in, so a notice that asked for a monitor tree refill or a
    // push send would fail the comparison.
    Change expected;
    expected.treeItems = c.items;
    EXPECT_EQ(change, expected);
}

// In the first case the plate, number and state come from the reply and " T1 " is stored trimmed
// as "T1", while the reply's 2030 finish time is ignored and the 2024 one stays. The relabel item
// carries the old plate with its bracket, "川A10001(", beside the new label "川A10009(09)". In the
// wrong-type case the state is an object, and the record must stay wholly as seeded, with no
// partial write.
INSTANTIATE_TEST_SUITE_P(Table, VehicleNoticeTable,
    ::testing::Values(
        VehicleNoticeCase { "NewPlateRelabelsTheOldItemAndKeepsTheReturnTime", "川A10001",
            R"({"result":"success","body":{"vhcID":"101","state":"执行中","rwdID":" T1 ","vhcName":"川A10009","nb_ID":"09","finishtime":"2030-01-01 00:00:00","decideCount":12}})",
            "川A10009:09:执行中:T1:2024-05-01 08:00:00", { { TreeItem::Relabel, "", "川A10009(09)", "川A10001(" } } },
        VehicleNoticeCase { "UnknownVehicleIsMadeWithoutItem", nullptr,
            R"({"result":"success","body":{"vhcID":"101","state":"空闲","vhcName":"川A10001","nb_ID":"01","decideCount":0}})",
            "川A10001:01:空闲::", {} },
        VehicleNoticeCase { "RefusedFetchChangesNothing", "川A10001", R"({"result":"fail","msg":"x"})",
            "川A10001:01:::2024-05-01 08:00:00", {} },
        VehicleNoticeCase { "MemberOfTheWrongTypeChangesNothing", "川A10001",
            R"({"result":"success","body":{"vhcID":"101","state":{"a":1}}})", "川A10001:01:::2024-05-01 08:00:00", {} },
        VehicleNoticeCase { "FailedPostChangesNothing", "川A10001", nullptr, "川A10001:01:::2024-05-01 08:00:00", {} }),
    [](const ::testing::TestParamInfo<VehicleNoticeCase>& info) { return std::string(info.param.name); });

} // namespace
