// The rules of the task view, the unload list, the waybills and the restore
// of finished tasks, as tables.
#include "app/model/records.h"
#include "app/support/jsonutil.h"
#include "kit/types.h"
#include "res/resource.h"
#include "rules/tasklistrules.h"

#include <gtest/gtest.h>

namespace {

// Tables and small documents check the tasklists functions: where icons go, which rows a list
// shows, how volumes are worked out and what requests contain. Parse turns the literal replies
// into JSON for the readers, which answer with an empty optional when a document has the wrong
// shape. A text that does not parse is recorded as a failure, but Parse still returns the value,
// because a fatal assertion cannot be used in a function that returns one. The functions get what
// they need as arguments; the BoxPen is the state that carries over from one call to the next.
Json::Value Parse(const std::string& text)
{
    Json::Value doc;
    EXPECT_TRUE(ParseJson(text, doc)) << text;
    return doc;
}

TEST(TaskViewRules, SevenIconsFillARowOf222AndTheEighthWraps)
{
    // The box is 322 - 100 = 222 wide. Icons start 5 inside the corner and step by 30, so the
    // seventh stands at 105 + 180 = 285. An eighth would start at 315, just 7 short of the right
    // edge, so it goes back to x 105 and one step down, to y 235.
    const CRect box(100, 200, 322, 293);
    // The pen remembers the last place, so one pen must serve the whole box and the calls must run
    // in order.
    tasklists::BoxPen pen;
    std::vector<QPoint> places;
    for (int i = 0; i < 8; ++i)
        places.push_back(tasklists::NextPlaceInBox(pen, box));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(places[static_cast<std::size_t>(i)], QPoint(105 + 30 * i, 205)) << i;
    EXPECT_EQ(places[7], QPoint(105, 235));
}

TEST(TaskViewRules, BoxByPhaseAndProgress)
{
    // In phase 1 a progress of 0 or -1 is still the plant box, 1 to 99 the way out and 100 the
    // site. Phase 2 sends 50 to the return box, and 120 shows that progress past 100 still counts
    // as the site. A phase other than these two gives 0, no box.
    const struct {
        int phase, progress, box;
    } cases[] = {
        { 1, -1, IDC_EDT_INPLANTPIC },
        { 1, 0, IDC_EDT_INPLANTPIC },
        { 1, 1, IDC_EDT_GOPIC },
        { 1, 99, IDC_EDT_GOPIC },
        { 1, 100, IDC_EDT_INSITEPIC },
        { 2, 0, IDC_EDT_INPLANTPIC },
        { 2, 50, IDC_EDT_RETRUNPIC },
        { 2, 120, IDC_EDT_INSITEPIC },
        { 0, 50, 0 },
        { 3, 50, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(tasklists::SituationBox(c.phase, c.progress), c.box) << c.phase << "," << c.progress;
}

TEST(TaskViewRules, PumpTrucksAndOthersTakeTheirBitmaps)
{
    // The two pump truck rows differ in the ACC text alone, which moves the result from 199 to
    // 195; words after the comma do not disturb it. The two mixer rows keep the ACC text and
    // change the motion and the last text instead.
    EXPECT_EQ(tasklists::SituationBitmap("泵车", "ACC点火,反转", "运行", "0"), 199);
    EXPECT_EQ(tasklists::SituationBitmap("泵车", "ACC熄火", "运行", "0"), 195);
    EXPECT_EQ(tasklists::SituationBitmap("搅拌车", "ACC点火", "运行", "30"), 199);
    EXPECT_EQ(tasklists::SituationBitmap("搅拌车", "ACC点火", "停止", "0"), 196);
}

TEST(TaskViewRules, NoteDocumentsOfTheWrongShapeGiveNoRow)
{
    // Types are strict: a volume sent as the text "8" or a vehicleid sent as a number costs the
    // whole row. An unknown flag such as 3 does not; the row stays with an empty state. The
    // document [1] matters because JsonCpp treats a lookup by name in an array as an error, so the
    // type has to be tested first.
    const struct {
        const char* doc;
        bool row;
        const char* state;
    } cases[] = {
        { R"({"result":"success","body":{"bianhao":"YS1","fangliang":8,"flag":1,"vehicleid":"201"}})", true, "完成" },
        { R"({"result":"success","body":{"bianhao":"YS1","fangliang":8,"flag":0,"vehicleid":"201"}})", true, "执行中" },
        { R"({"result":"success","body":{"bianhao":"YS1","fangliang":8,"flag":2,"vehicleid":"201"}})", true, "失败" },
        { R"({"result":"success","body":{"bianhao":"YS1","fangliang":8,"flag":3,"vehicleid":"201"}})", true, "" },
        { R"({"result":"failed","msg":"任务单不存在"})", false, "" },
        { R"({"result":"success","body":{"bianhao":"YS1","fangliang":"8","flag":1,"vehicleid":"201"}})", false, "" },
        { R"({"result":"success","body":{"bianhao":"YS1","fangliang":8,"flag":1,"vehicleid":201}})", false, "" },
        { R"({"result":"success","body":[1,2]})", false, "" },
        { R"([1])", false, "" },
    };
    for (const auto& c : cases) {
        const std::optional<tasklists::ViewNote> note = tasklists::ReadViewNote(Parse(c.doc));
        ASSERT_EQ(note.has_value(), c.row) << c.doc;
        // Rows without a note have no state to compare; their state column is not read.
        if (note) {
            EXPECT_EQ(tasklists::NoteStateText(note->nFlag), c.state) << c.doc;
        }
    }
}

TEST(UnloadListRules, OnlyTrucksAtTheSiteThatUnload)
{
    // Both conditions are needed: 99 with an unloading motion is not shown, nor is 100 with "运行".
    const struct {
        int progress;
        const char* motion;
        bool shown;
    } cases[] = {
        { 100, "卸过料", true },
        { 100, "反转", true },
        { 100, "运行", false },
        { 99, "卸过料", false },
        { -1, "反转", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(tasklists::ShowsInUnloadList(c.progress, c.motion), c.shown) << c.progress << c.motion;
}

TEST(CycleTimes, OnlyAReplyWithABodyObjectGivesTimes)
{
    // Three ways to get no times: no body, a body that is no object, and a time that is no text.
    // The last one rejects the whole reply rather than the one member.
    EXPECT_FALSE(tasklists::ReadCycleTimes(Parse(R"({"result":"failure","msg":"车辆不存在"})")));
    EXPECT_FALSE(tasklists::ReadCycleTimes(Parse(R"({"result":"success","body":"none"})")));
    EXPECT_FALSE(tasklists::ReadCycleTimes(Parse(R"({"body":{"outFacTime":["x"]}})")));
    const auto times = tasklists::ReadCycleTimes(Parse(
        R"({"body":{"outFacTime":"2026-12-16 08:00:00","intoBulTime":"","backFacTime":"2026-12-16 09:40:00123456789012345",)"
        R"("unloadingTime":"2026-12-16 08:30:00"}})"));
    // Must be fatal, as the lines below dereference the optional.
    ASSERT_TRUE(times);
    VehicleRecord vehicle;
    // Old values are put in first, so that the checks below can tell a field that was emptied from
    // one that was never touched.
    vehicle.lastFinishTime = "2026-12-16 07:00:00";
    vehicle.siteLeaveTime = "2026-12-16 07:10:00";
    tasklists::StoreCycleTimes(vehicle, *times);
    EXPECT_EQ(vehicle.plantLeaveTime, "2026-12-16 08:00:00");
    EXPECT_EQ(vehicle.lastFinishTime, ""); // an empty arrival empties the field
    EXPECT_EQ(vehicle.siteLeaveTime, ""); // a missing member too
    EXPECT_EQ(vehicle.plantArriveTime, "2026-12-16 09:40:00123456789012345"); // kept whole
    // The start of unloading is read from the times themselves, not from the vehicle.
    EXPECT_EQ(times->strUnloadStart, "2026-12-16 08:30:00");
}

TEST(WaybillRules, ReturnedVolumeAgainstThePlannedOne)
{
    // Delivered is planned minus returned with one decimal, 8.0 - 1.5 = 6.5, while an accepted
    // returned text stays as typed ("2", not "2.0"). A negative entry is replaced by "0.0" and
    // leaves the full 8.0 delivered. One above the plan stays visible and gives no delivered
    // volume. Returning exactly the planned 8 is allowed.
    const struct {
        const char* planned;
        const char* returned;
        tasklists::ReturnCheck check;
        const char* shownReturned;
        const char* delivered;
    } cases[] = {
        { "8.0", "-1", tasklists::ReturnCheck::Negative, "0.0", "8.0" },
        { "8.0", "9", tasklists::ReturnCheck::TooLarge, "9", "" },
        { "8.0", "2", tasklists::ReturnCheck::Ok, "2", "6.0" },
        { "8.0", "8", tasklists::ReturnCheck::Ok, "8", "0.0" },
        { "8.0", "0", tasklists::ReturnCheck::Ok, "0", "8.0" },
        { "8.0", "1.5", tasklists::ReturnCheck::Ok, "1.5", "6.5" },
    };
    for (const auto& c : cases) {
        const tasklists::ReturnResult r = tasklists::CheckReturnedVolume(c.planned, c.returned);
        EXPECT_EQ(r.check, c.check) << c.returned;
        EXPECT_EQ(r.strReturned, c.shownReturned) << c.returned;
        EXPECT_EQ(r.strDelivered, c.delivered) << c.returned;
    }
    // Checked again (the edit loses the focus once more): still from the
    // planned volume, no drift.
    EXPECT_EQ(tasklists::CheckReturnedVolume("8.0", "2").strDelivered, "6.0");
}

TEST(WaybillRules, CompleteIsLoweredByTheChangeOfTheReturnedVolume)
{
    // The arguments are the complete volume, the new returned volume and the previous one; the
    // result is complete - (new - previous). The three lines form a chain: 100 - (2 - 0) = 98,
    // then 98 - (3 - 2) = 97, then 97 - (1 - 3) = 99, where a smaller return raises the volume
    // again.
    EXPECT_EQ(tasklists::CorrectedComplete("100.0", "2", "0.0"), "98.0");
    EXPECT_EQ(tasklists::CorrectedComplete("98.0", "3", "2.0"), "97.0");
    EXPECT_EQ(tasklists::CorrectedComplete("97.0", "1", "3.0"), "99.0");
}

TEST(WaybillRules, WhichWaybillsAreListed)
{
    // Both ends are exclusive: the rows timed exactly at first and at last are not listed.
    const std::string first = "2026-12-16 00:00:00";
    const std::string last = "2026-12-17 23:59:59";
    auto note = [](int flag, const char* time) {
        tasklists::WaybillNote n;
        n.nFlag = flag;
        n.strTime = time;
        return n;
    };
    // Flags 0 and 1 are listed, 2 is not. An empty choice accepts any vehicle; otherwise the label
    // must equal the choice, so a waybill with an empty label drops out once a vehicle is chosen.
    const struct {
        tasklists::WaybillNote note;
        const char* label;
        const char* chosen;
        bool listed;
    } cases[] = {
        { note(1, "2026-12-16 08:00:00"), "川A1(01)", "", true },
        { note(0, "2026-12-16 08:00:00"), "川A1(01)", "", true },
        { note(2, "2026-12-16 08:00:00"), "川A1(01)", "", false },
        { note(1, "2026-12-16 08:00:00"), "川A1(01)", "川A1(01)", true },
        { note(1, "2026-12-16 08:00:00"), "川A1(01)", "川A2(02)", false },
        { note(1, "2026-12-16 08:00:00"), "", "川A2(02)", false },
        { note(1, "2026-12-16 00:00:00"), "川A1(01)", "", false },
        { note(1, "2026-12-17 23:59:59"), "川A1(01)", "", false },
        { note(1, "2026-12-15 23:00:00"), "川A1(01)", "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(tasklists::WaybillListed(c.note, c.label, c.chosen, first, last), c.listed)
            << c.note.nFlag << " " << c.note.strTime << " " << c.chosen;
}

TEST(WaybillRules, DayOrderComparesDatesOnly)
{
    const QDate day(2026, 12, 16);
    // Same day with the later hour first: not reversed. The next line is one hour apart but
    // crosses midnight, and that counts as reversed.
    EXPECT_FALSE(tasklists::DaysReversed(QDateTime(day, QTime(18, 0)), QDateTime(day, QTime(8, 0))));
    EXPECT_TRUE(tasklists::DaysReversed(QDateTime(day.addDays(1), QTime(0, 0)), QDateTime(day, QTime(23, 0))));
    EXPECT_EQ(tasklists::DayStartText(day), "2026-12-16 00:00:00");
    EXPECT_EQ(tasklists::DayEndText(day), "2026-12-16 23:59:59");
}

TEST(WaybillRules, WaybillDocumentsOfTheWrongShapeAreSkipped)
{
    // More lenient than ReadViewNote: vehicleid, tuiliao, creatertime and result may be missing. A
    // tuiliao that is present must still be a number. The volume may have a fraction, the flag may
    // not.
    const struct {
        const char* doc;
        bool row;
    } cases[] = {
        { R"({"body":{"bianhao":"YS1","fangliang":8,"tuiliao":1.5,"flag":1,"vehicleid":"201","creatertime":"t"}})",
            true },
        { R"({"body":{"bianhao":"YS1","fangliang":8.5,"flag":0}})", true },
        { R"({"result":"failed","msg":"x"})", false },
        { R"({"body":{"bianhao":"YS1","fangliang":"8","flag":1}})", false },
        { R"({"body":{"bianhao":"YS1","fangliang":8,"tuiliao":"1","flag":1}})", false },
        { R"({"body":{"bianhao":1,"fangliang":8,"flag":1}})", false },
        { R"({"body":{"bianhao":"YS1","fangliang":8,"flag":1.5}})", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(tasklists::ReadWaybillNote(Parse(c.doc)).has_value(), c.row) << c.doc;
}

TEST(RestoreRules, TaskDocumentsListedLastFirst)
{
    // The line ends stand in ordinary literals because a raw literal would keep \r\n as four
    // characters. The reply splits into six pieces: three tasks, a document of another obj, a
    // blank and one that is no JSON. The last has no line end and must be read all the same.
    const std::string reply
        = R"({"header":{"obj":"renwudanguanli"},"body":{"information":{"bianhao":"T1"},"hetong":{"ht_name":"一期"}}})"
          "\r\n"
          R"({"header":{"obj":"hetongguanli"},"body":{"information":{"bianhao":"H1"}}})"
          "\r\n  \r\nnot json\r\n"
          R"({"header":{"obj":"renwudanguanli"},"body":{"information":{"bianhao":"T2"},"hetong":{"ht_name":"二期"}}})"
          "\r\n"
          R"({"header":{"obj":"renwudanguanli"},"body":{"information":{"bianhao":"T3"}}})";
    std::vector<std::string> traced;
    const std::vector<tasklists::FinishedTask> tasks = tasklists::ReadFinishedTasks(reply, &traced);
    // Fatal, since indexing a shorter vector below would be undefined.
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[0].strNumber, "T3");
    // A task without a hetong member is kept, with an empty project.
    EXPECT_EQ(tasks[0].strProject, "");
    EXPECT_EQ(tasks[1].strNumber, "T2");
    EXPECT_EQ(tasks[1].strProject, "二期");
    EXPECT_EQ(tasks[2].strNumber, "T1");
    EXPECT_EQ(traced.size(), 5u); // the blank piece is not traced
}

TEST(Requests, BodiesAsTheServerReadsThem)
{
    // The values are the task, the waybill, the returned volume and the vehicle. The volume is
    // sent as text, though ReadWaybillNote accepts tuiliao as a number and refuses it as text; the
    // vehicle id is sent as an integer.
    const Json::Value tuiliao = tasklists::ReturnedVolumeRequest({ "T1", "YS9", "2", 201 });
    EXPECT_EQ(tuiliao["header"]["obj"].asString(), "tuiliao");
    EXPECT_EQ(tuiliao["header"]["dotype"].asString(), "1");
    EXPECT_EQ(tuiliao["body"]["rwdID"].asString(), "T1");
    EXPECT_EQ(tuiliao["body"]["scheduID"].asString(), "YS9");
    EXPECT_EQ(tuiliao["body"]["tuiliao"].asString(), "2");
    EXPECT_TRUE(tuiliao["body"]["vhcID"].isInt());
    EXPECT_FALSE(tuiliao.isMember("key"));
    // The days are given in reverse on purpose: the builder neither swaps nor refuses them, and
    // telling that they are reversed is the job of DaysReversed.
    const Json::Value finish = tasklists::FinishedTasksRequest(QDate(2026, 12, 17), QDate(2026, 12, 16));
    EXPECT_EQ(finish["body"]["begtime"].asString(), "2026-12-17 00:00:00"); // sent unchanged
    EXPECT_EQ(finish["body"]["endtime"].asString(), "2026-12-16 23:59:59");
    EXPECT_FALSE(finish.isMember("key"));
    const Json::Value restore = tasklists::RestoreTaskRequest("T1");
    EXPECT_EQ(restore["header"]["dotype"].asString(), "2");
    // The task number goes under "id" here, while the returned volume request calls it "rwdID".
    EXPECT_EQ(restore["body"]["id"].asString(), "T1");
}

} // namespace
