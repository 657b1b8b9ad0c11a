// Every request the server takes must carry the body members its line names,
// of their types, and no key where none is sent: a request that misses one,
// mistypes one or carries a key it should not is refused, the member named,
// and nothing changes.
#include "common/casename.h"
#include "common/testclient.h"

#include "sim/catalogue.h"
#include "sim/documents.h"
#include "sim/simserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Sends requests to a running server, one table row per kind of request. Each row starts from a
// body holding every member and spoils one thing at a time; the refusal must name that member in
// the reply and in the last log line, and the plant's full data must read the same afterwards. The
// same table is then held against the server's own catalogue, so an entry without a matching row
// fails. The last test needs no server and calls the request check directly.
const char* const kClient = "/Tarnel/ClientManagerAction.action";
const char* const kSchedule = "/Tarnel/vehiclescheduleAction.action";

struct MemberCase {
    const char* label;
    const char* path;
    const char* obj;
    const char* dotype;
    // The table keeps dotype as text. When this is set the text goes through std::stoi and is sent
    // as a JSON number, so "1" becomes 1; such a row needs digits there, or stoi throws.
    bool numberDotype;
    // A row with this unset gets one more request, complete but with a key, which must be refused
    // as well.
    bool key; // the root key is sent
    const char* dropped; // a member left out
    const char* mistyped; // a member sent with the other type
    bool number; // the mistyped member is a number (sent as a text here)
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing row
// instead of its raw bytes, so it must stay in the same namespace as MemberCase.
void PrintTo(const MemberCase& c, std::ostream* os)
{
    *os << c.label;
}

// Sets or removes a member by its dotted path.
void SetMember(Json::Value& body, const std::string& path, const Json::Value* value)
{
    // Walks down one object per dot. For "information.name" the pointer moves to
    // body["information"] and rest becomes "name"; a path without a dot skips the loop and works
    // on the body itself. JsonCpp's operator[] creates a parent that is not there.
    Json::Value* at = &body;
    std::string rest = path;
    for (std::size_t dot; (dot = rest.find('.')) != std::string::npos; rest = rest.substr(dot + 1))
        at = &(*at)[rest.substr(0, dot)];
    // Removing a member that is not there does nothing, so a misspelt path in the table leaves the
    // body complete and shows up as a request that was not refused.
    if (value)
        (*at)[rest] = *value;
    else
        at->removeMember(rest);
}

// Gives each row a server of its own, a logged-in key and a copy of the server's log lines, so no
// row sees changes or lines from another.
class SimMembers : public ::testing::TestWithParam<MemberCase> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no request is sent to a
        // server that did not start or with a key that was not given.
        ASSERT_TRUE(server.Start());
        // Lines are added under the mutex that ExpectRefused takes to read and clear them; any new
        // use of m_log must take it too.
        server.SetLog([this](const std::string& line) {
            std::lock_guard lock(m_logMutex);
            m_log.push_back(line);
        });
        // Rows that send no key log in as well, because their last request needs a real key to be
        // refused for.
        m_key = simtest::HttpLogin(server.HttpPort(), "demo", "demo");
        ASSERT_FALSE(m_key.empty());
    }

    // The reply to the body sent on the case's line, with the key when
    // asked.
    Json::Value Post(const Json::Value& body, bool withKey)
    {
        const MemberCase& c = GetParam();
        const Json::Value dotype = c.numberDotype ? Json::Value(std::stoi(c.dotype)) : Json::Value(c.dotype);
        const simtest::HttpResult r = simtest::HttpPost(
            server.HttpPort(), c.path, simtest::RawEnvelope(c.obj, dotype, body, withKey ? m_key : std::string()));
        // A refusal still comes with HTTP status 200; it is told by result and msg in the reply.
        // EXPECT is used because ASSERT cannot return from a function that gives back a value.
        EXPECT_EQ(r.status, 200);
        Json::Value reply;
        EXPECT_TRUE(sim::ParseJson(r.body, reply)) << r.body;
        return reply;
    }

    // The refusal names the member, the server's output says so, and the
    // plant is as it was.
    void ExpectRefused(const Json::Value& body, bool withKey, const std::string& member)
    {
        // The whole full-load text is taken before the request and compared after it, so a change
        // to any record written there is caught, not only one of the kind requested.
        const std::string before = sim::AllDataReply(server.GetFixture());
        const Json::Value reply = Post(body, withKey);
        EXPECT_NE(reply["result"].asString(), "success");
        EXPECT_NE(reply["msg"].asString().find(member), std::string::npos) << reply["msg"].asString();
        EXPECT_EQ(sim::AllDataReply(server.GetFixture()), before);
        {
            std::lock_guard lock(m_logMutex);
            // Only the last line is looked at, as the login may have logged lines before it.
            // Clearing afterwards keeps the next refusal in the same test from passing on this
            // one's line.
            ASSERT_FALSE(m_log.empty());
            EXPECT_NE(m_log.back().find(member), std::string::npos) << m_log.back();
            m_log.clear();
        }
    }

    Json::Value FullBody() const
    {
        const MemberCase& c = GetParam();
        const Json::Value dotype = c.numberDotype ? Json::Value(std::stoi(c.dotype)) : Json::Value(c.dotype);
        return simtest::WithEveryMember(c.obj, dotype, Json::Value(Json::objectValue));
    }

    sim::SimServer server;

private:
    std::string m_key;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

TEST_P(SimMembers, RefusesAMemberLeftOutOrMistypedAndAKeyNotSent)
{
    const MemberCase& c = GetParam();
    // The whole wording is expected here, so leaving out pass from a login must give "缺少字段：pass".
    // The mistyped request below is held only to the member's path.
    Json::Value dropped = FullBody();
    SetMember(dropped, c.dropped, nullptr);
    ExpectRefused(dropped, c.key, std::string("缺少字段：") + c.dropped);

    // A fresh full body brings the dropped member back, so the wrong type is the only fault and
    // the refusal can name nothing else.
    Json::Value mistyped = FullBody();
    // The value looks alike in both forms and only its JSON type is wrong: the text member name of
    // a login gets the number 1, the number competence of MarkerCheck gets the text "1".
    const Json::Value wrong = c.number ? Json::Value("1") : Json::Value(1);
    SetMember(mistyped, c.mistyped, &wrong);
    ExpectRefused(mistyped, c.key, c.mistyped);

    // Nothing is left out or mistyped in this body, so the key is the only reason to refuse it.
    if (!c.key)
        ExpectRefused(FullBody(), true, "key");
}

// For each line: the member left out and the one mistyped, as the client
// sends the bodies.
const MemberCase kMemberCases[] = { MemberCase { "Login", kClient, "login", "1", false, false, "pass", "name", false },
    MemberCase { "Logout", kClient, "login", "2", false, false, "msg", "name", false },
    MemberCase { "FullLoad", kClient, "alldata", "1", false, true, "userid", "PID", false },
    MemberCase { "CustomerAdd", kClient, "kehuguanli", "1", true, true, "information.name", "number.userType", false },
    MemberCase { "CustomerUpdate", kClient, "kehuguanli", "2", true, true, "number.number", "fuzeren.mobile", false },
    MemberCase { "CustomerDelete", kClient, "kehuguanli", "3", false, true, "number", "userType", false },
    MemberCase { "CustomerCheck", kClient, "kehuguanli", "4", false, true, "creater", "number", false },
    MemberCase { "CustomerFetch", kClient, "kehuguanli", "5", false, true, "id", "PID", false },
    MemberCase { "ContractAdd", kClient, "hetongguanli", "1", true, true, "kehu.kh_num", "information.gd_id", false },
    MemberCase {
        "ContractUpdate", kClient, "hetongguanli", "2", true, true, "hetonghao.bianhao", "hetonghao.nb_num", false },
    MemberCase { "ContractDelete", kClient, "hetongguanli", "3", true, true, "number", "creater", false },
    MemberCase { "ContractCheck", kClient, "hetongguanli", "4", false, true, "PID", "number", false },
    MemberCase { "ContractFetch", kClient, "hetongguanli", "5", false, true, "id", "userType", false },
    MemberCase {
        "TaskAdd", kClient, "renwudanguanli", "1", false, true, "information.changqu", "yongliao.guliang", false },
    MemberCase {
        "TaskUpdate", kClient, "renwudanguanli", "2", false, true, "yongliao.distance", "information.bianhao", false },
    MemberCase { "TaskDelete", kClient, "renwudanguanli", "3", false, true, "number", "PID", false },
    MemberCase { "TaskCheck", kClient, "renwudanguanli", "4", false, true, "userType", "number", false },
    MemberCase { "TaskFetch", kClient, "renwudanguanli", "5", false, true, "id", "creater", false },
    MemberCase { "MarkerDelete", kClient, "biaozhu", "3", false, true, "type", "userid", false },
    MemberCase { "MarkerCheck", kClient, "biaozhu", "4", false, true, "number", "competence", true },
    MemberCase { "MarkerFetch", kClient, "biaozhu", "5", false, true, "id", "PID", false },
    MemberCase { "DriverAdd", kSchedule, "driver", "1", false, false, "flag", "vehicleID", false },
    MemberCase { "DriverUpdate", kSchedule, "driver", "2", false, false, "driverID", "phoneNum", false },
    MemberCase { "DriverDelete", kSchedule, "driver", "3", false, false, "driverID", "userid", false },
    MemberCase { "DriverCheck", kSchedule, "driver", "4", false, false, "userid", "driverID", false },
    MemberCase { "DriverFetch", kSchedule, "driver", "5", false, true, "id", "creater", false },
    MemberCase { "VehicleState", kClient, "SetState", "1", false, true, "state", "carID", false },
    MemberCase { "VehicleInfo", kClient, "SetState", "2", false, true, "nbID", "flag", false },
    MemberCase { "VehicleFetch", kClient, "SetState", "3", false, true, "carID", "userType", false },
    MemberCase { "Dispatch", kClient, "yunshuguanli", "1", false, true, "userid", "fangliang", false },
    MemberCase { "Notes", kSchedule, "task_concrte", "1", false, true, "rwd_ID", "PID", false },
    MemberCase { "Receipt", kSchedule, "task_concrte", "2", false, true, "creater", "rwd_ID", false },
    MemberCase { "Returned", kSchedule, "tuiliao", "1", false, false, "scheduID", "vhcID", true },
    MemberCase { "VehicleBack", kSchedule, "schedule", "1", false, true, "carID", "PID", false },
    MemberCase { "TripCancel", kSchedule, "schedule", "2", false, true, "userType", "carID", false },
    MemberCase { "VehicleOut", kSchedule, "vehicleDel", "1", false, true, "vhcid", "creater", false },
    MemberCase { "Queue", kSchedule, "sorttime", "1", false, true, "sorttime", "carID", false },
    MemberCase { "CycleTimes", kSchedule, "markTime", "1", false, false, "usertype", "vhcid", false },
    MemberCase { "Finished", kSchedule, "taskFinish", "1", false, false, "endtime", "begtime", false },
    MemberCase { "Restore", kSchedule, "huidanhuigun", "2", false, false, "id", "PID", false },
    MemberCase { "ReturnTime", kSchedule, "returnTime", "1", false, false, "finishtime", "carID", false },
    MemberCase { "PlantArrival", kSchedule, "udphelp", "1", false, false, "mark", "vhcid", false },
    MemberCase { "StateFetch", kClient, "StateData", "1", false, false, "userid", "vhcid", false } };

// The labels become the test names, which GoogleTest needs to be unique within the suite, so keep
// them distinct.
INSTANTIATE_TEST_SUITE_P(Sim, SimMembers, ::testing::ValuesIn(kMemberCases),
    [](const ::testing::TestParamInfo<MemberCase>& info) { return casename::Given(info.param.label); });

// The table covers every line of the catalogue.
TEST(SimCatalogue, EveryLineHasItsCase)
{
    for (const sim::CatalogueEntry& entry : sim::CatalogueEntries()) {
        const bool covered = std::any_of(std::begin(kMemberCases), std::end(kMemberCases), [&](const MemberCase& c) {
            // All five must agree, so a row with the right obj and dotype but the wrong key flag
            // covers nothing. entry.number concerns the dotype and is compared with numberDotype,
            // not with the row's own number, which concerns the mistyped member.
            return entry.obj == c.obj && entry.dotype == c.dotype && entry.number == c.numberDotype
                && entry.path == c.path && entry.key == c.key;
        });
        EXPECT_TRUE(covered) << entry.obj << " " << entry.dotype;
    }
}

// A member whose parent is not an object is named with the parent.
TEST(SimCatalogue, NamesTheParentThatIsNoObject)
{
    const sim::CatalogueEntry* entry = sim::FindCatalogueEntry("kehuguanli", "1", true, sim::kClientPath);
    ASSERT_NE(entry, nullptr);
    Json::Value request;
    request["body"] = simtest::WithEveryMember("kehuguanli", 1, Json::Value(Json::objectValue));
    // An empty string means the request is accepted. This shows that the errors below come from
    // the changes made after it.
    EXPECT_EQ(sim::CheckRequest(*entry, request), "");
    // The number object is replaced by a text, so its children cannot be looked up; the parent is
    // reported rather than a missing child such as number.userType.
    request["body"]["number"] = "1001";
    EXPECT_EQ(sim::CheckRequest(*entry, request), "字段类型错误：number（应为对象）");
    // A body that is no object at all counts as missing, not as mistyped.
    request["body"] = true;
    EXPECT_EQ(sim::CheckRequest(*entry, request), "缺少字段：body");
}

} // namespace
