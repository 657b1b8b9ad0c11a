// The record actions on the small plant, without the server around them:
// what each action answers, what every desk is to be told of it, and that
// an action refused leaves the plant as it was and tells no one.
#include "common/casename.h"

#include "sim/documents.h"
#include "sim/recordactions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sim::ChangeNotice;

// Runs one request per table row straight against the record actions on a fresh small plant, then
// checks the reply, the notices and the vehicles whose state changed. A text picture of the plant,
// taken before and after, ties the two halves together: the picture may differ only if something
// was told, and must differ if anything was. Refused rows therefore need only empty lists to prove
// that the plant stayed as it was.
struct ActionCase {
    const char* label;
    const char* obj;
    const char* dotype;
    const char* body; // JSON
    const char* result; // the reply's result
    std::vector<ChangeNotice> notices;
    std::vector<std::string> stateChanged;
};

void PrintTo(const ActionCase& c, std::ostream* os)
{
    *os << c.label;
}

// The plant as the client and the windows of finished tasks and notes read
// it.
std::string PlantText(const sim::Fixture& f)
{
    // The full load alone would miss a change that touches just the finished tasks or the note
    // history, so both are appended. Two equal texts then mean that nothing compared here has
    // changed.
    std::string text = sim::AllDataReply(f);
    for (const sim::FinishedTask& done : f.finished)
        text += "\n" + done.task.bianhao + " " + done.finishtime;
    for (const sim::NoteRecord& r : f.history)
        text += "\n" + r.note.bianhao + " " + std::to_string(r.tuiliao) + " " + std::to_string(r.flag);
    return text;
}

// The fixture holds no state; the plant, the sessions and the actions are built in the test body,
// so no row sees what another did.
class RecordAction : public ::testing::TestWithParam<ActionCase> { };

TEST_P(RecordAction, AnswersAndNamesWhatTheDesksAreTold)
{
    const ActionCase& c = GetParam();
    sim::Fixture plant = sim::Fixture::SmallPlant();
    sim::Sessions sessions;
    sim::RecordActions actions(plant, sessions);
    sim::Request r;
    r.obj = c.obj;
    r.dotype = c.dotype;
    // The header is filled in as well as the request's own fields, because Handle is called
    // directly here and no server has parsed a text into both.
    r.json["header"]["obj"] = c.obj;
    r.json["header"]["dotype"] = c.dotype;
    ASSERT_TRUE(sim::ParseJson(c.body, r.json["body"])) << c.body;
    r.parsed = true;
    // Must be taken before Handle, which changes this same plant in place.
    const std::string before = PlantText(plant);

    const sim::RecordActions::Outcome outcome = actions.Handle(r);
    Json::Value reply;
    ASSERT_TRUE(sim::ParseJson(outcome.reply.body, reply)) << outcome.reply.body;
    EXPECT_EQ(reply["result"].asString(), c.result) << outcome.reply.body;
    EXPECT_EQ(outcome.notices, c.notices);
    EXPECT_EQ(outcome.stateChanged, c.stateChanged);
    // Only a change that was made is told, and only a change that is told
    // or shown by a state change was made.
    const bool told = !outcome.notices.empty() || !outcome.stateChanged.empty();
    // Checks both directions at once: a silent change fails, and so does a notice or state change
    // without any change in the plant.
    EXPECT_EQ(PlantText(plant) != before, told);
    // The notices came with the outcome, so none may be left over to be told a second time.
    EXPECT_TRUE(actions.TakeNotices().empty());
}

// Rows come in pairs where possible, one taken and one refused, such as 2 and 13 as the returned
// volume of the same note. The first member of a notice is true for the marker row and false for
// the others. The last row succeeds without notices because a fetch changes nothing, so success
// alone does not mean that something is told.
const ActionCase kActionCases[] = {
    { "DispatchOfAnIdleTruck", "yunshuguanli", "1",
        R"({"carID":"102","rwdID":"20261216002","fangliang":"8","biaohao":"C35","cq_name":"一号厂区","gd_name":"高新大厦工地"})",
        "success", {}, { "102" } },
    { "DispatchOfATruckUnderRepair", "yunshuguanli", "1",
        R"({"carID":"104","rwdID":"20261216002","fangliang":"8","biaohao":"C35","cq_name":"一号厂区","gd_name":"高新大厦工地"})",
        "failure", {}, {} },
    { "TruckBackAtThePlant", "schedule", "1", R"({"carID":"101"})", "success", {}, { "101" } },
    { "TruckWithoutATripBack", "schedule", "1", R"({"carID":"102"})", "failure", {}, {} },
    { "StateSet", "SetState", "1", R"({"carID":"104","state":"空闲"})", "success", {}, { "104" } },
    { "CustomerUpdate", "kehuguanli", "2", R"({"number":{"number":"1001"},"information":{"name":"城建二公司"}})",
        "success", { { false, "client", "update", "1001" } }, {} },
    { "CustomerAddWithoutAName", "kehuguanli", "1", R"({"number":{"number":""},"information":{"name":""}})", "failure",
        {}, {} },
    { "CustomerDeleteOfAnUnknownOne", "kehuguanli", "3", R"({"number":"9999"})", "failure", {}, {} },
    { "ContractDeleteWhileATaskUsesIt", "hetongguanli", "3", R"({"number":"2026001"})", "failure", {}, {} },
    { "TaskAddInAnUnknownPlantArea", "renwudanguanli", "1",
        R"({"hetong":{"ht_num":"2026001","gd_name":"滨江花园工地"},"information":{"changqu":"99"}})", "failure", {},
        {} },
    { "TaskDelete", "renwudanguanli", "3", R"({"number":"20261216002"})", "success",
        { { false, "taskConcrete", "del", "20261216002" } }, {} },
    { "ReturnedVolumeOfANote", "tuiliao", "1", R"({"scheduID":"YS00000001","tuiliao":"2"})", "success",
        { { false, "tuiliao", "update", "20261216001" } }, {} },
    { "ReturnedVolumeAboveTheLoad", "tuiliao", "1", R"({"scheduID":"YS00000001","tuiliao":"13"})", "failure", {}, {} },
    { "ReceiptOfATaskWithATruckOnTheRoad", "task_concrte", "2", R"({"rwd_ID":"20261216001"})", "failure", {}, {} },
    { "ReceiptOfATaskWhoseTrucksAreBack", "task_concrte", "2", R"({"rwd_ID":"20261216002"})", "success",
        { { false, "taskConcrete", "del", "20261216002" } }, {} },
    { "MarkerDeleteOfTheWrongKind", "biaozhu", "3", R"({"number":"13","type":"0"})", "failure", {}, {} },
    { "MarkerDelete", "biaozhu", "3", R"({"number":"13","type":"1"})", "success", { { true, "biaozhu", "del", "13" } },
        {} },
    { "TruckLeavesThePlantsOwn", "vehicleDel", "1", R"({"vhcid":"103"})", "success",
        { { false, "vehicleDel", "del", "103" } }, {} },
    { "InternalNumberOfAnotherTruck", "SetState", "2", R"({"carID":"102","nbID":"01","flag":"0"})", "failure", {}, {} },
    { "DriverDeleteOfAnUnknownOne", "driver", "3", R"({"driverID":"JS99"})", "failure", {}, {} },
    { "FetchAfterANotice", "kehuguanli", "5", R"({"id":"1001"})", "success", {}, {} },
};

INSTANTIATE_TEST_SUITE_P(Sim, RecordAction, ::testing::ValuesIn(kActionCases),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return casename::Given(info.param.label); });

} // namespace
