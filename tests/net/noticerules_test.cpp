// The rules of the change notices without a window: reading the elements,
// the fetch request, the add / update / other table, and the fields a
// fetched marker or task keeps.

#include "app/model/changenotice.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/changefetchrequest.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "common/plantbuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the decision table: the mode text of a notice, whether its record is already known,
// and the action expected from the two together.
struct ApplyCase {
    const char* mode;
    bool known;
    NoticeApply apply;
};

TEST(NoticeRules, ModeAndKnownRecordDecideWhatTheFetchDoes)
{
    // A deletion of a known record is an Overwrite just like an update, so the action alone can't
    // tell the two apart. An unknown record is created for "add" and "update" but ignored for
    // "del" and for an empty mode.
    const ApplyCase cases[] = {
        { "add", true, NoticeApply::Nothing },
        { "add", false, NoticeApply::Create },
        { "update", true, NoticeApply::Overwrite },
        { "update", false, NoticeApply::Create },
        { "del", true, NoticeApply::Overwrite },
        { "del", false, NoticeApply::Ignore },
        { "modify", true, NoticeApply::Overwrite },
        { "", false, NoticeApply::Ignore },
    };
    for (const ApplyCase& c : cases)
        EXPECT_EQ(DecideNoticeApply(c.mode, c.known), c.apply) << c.mode << " known " << c.known;
}

struct MarkerDataCase {
    const char* data;
    const char* id;
    const char* mode;
};

TEST(NoticeRules, MarkerDataGivesTheFourthFieldAndTheModeBeforeTheHash)
{
    // The brackets go from both parts, doubled ones too: [[9]] gives 9. The mode is all that
    // follows the fourth field up to the hash, commas included, so "[add],more#tail" gives
    // "add,more". Text with fewer than four fields gives an empty id and mode.
    const MarkerDataCase cases[] = {
        { "biaozhu,demo,2026-12-16 08:00:00,[12],[modify]#x", "12", "modify" },
        { "a,b,c,[7],[del]", "7", "del" },
        { "a,b,c,[7],[add],more#tail", "7", "add,more" },
        { "a,b,c,[[9]]", "9", "" },
        { "a,b,c", "", "" },
        { "", "", "" },
    };
    for (const MarkerDataCase& c : cases) {
        const MarkerChangeItem item = ReadMarkerChangeItem(c.data);
        EXPECT_EQ(item.id, c.id) << c.data;
        EXPECT_EQ(item.mode, c.mode) << c.data;
    }
}

TEST(NoticeRules, ElementTextsAreTrimmedAndAWrongTypeThrows)
{
    Json::Value element;
    element["creater"] = " demo ";
    element["type"] = "client\t";
    element["dotype"] = " update";
    element["id"] = "1002";
    // The user id is no number here, and reading the element must still succeed.
    element["userid"] = "not a number";
    const ChangeNoticeItem item = ReadChangeNoticeItem(element);
    EXPECT_EQ(item.creater, "demo");
    EXPECT_EQ(item.type, "client");
    EXPECT_EQ(item.dotype, "update");
    EXPECT_EQ(item.id, "1002");

    // Only the type changes in an element that has just been read without trouble, so the
    // exception can come from nothing but the array.
    element["type"] = Json::Value(Json::arrayValue);
    EXPECT_THROW(ReadChangeNoticeItem(element), Json::Exception);
    // An element that is no object names nobody.
    EXPECT_EQ(ReadChangeNoticeItem(Json::Value("x")).creater, "");
}

TEST(NoticeRules, FetchRequestCarriesTheIdAndTheSession)
{
    // The request takes these from the session globals, which outlive the test; they are cleared
    // at the end so that no later test sees them.
    g_strCreater = "demo";
    g_strPID = "1";
    g_strUserType = "1";
    g_strKey = "K1";
    const Json::Value task = MakeChangeFetchRequest("renwudanguanli", "5", "20261216001");
    EXPECT_EQ(JsonText(task["header"], "obj"), "renwudanguanli");
    EXPECT_EQ(JsonText(task["header"], "dotype"), "5");
    EXPECT_EQ(JsonText(task["body"], "id"), "20261216001");
    EXPECT_EQ(JsonText(task["body"], "creater"), "demo");
    EXPECT_EQ(JsonText(task["body"], "PID"), "1");
    EXPECT_EQ(JsonText(task["body"], "userType"), "1");
    EXPECT_EQ(JsonText(task, "key"), "K1");
    // For SetState the same id argument travels as carID, and the plain id member must be absent.
    const Json::Value vehicle = MakeChangeFetchRequest("SetState", "3", "105");
    EXPECT_EQ(JsonText(vehicle["body"], "carID"), "105");
    EXPECT_FALSE(vehicle["body"].isMember("id"));
    g_strCreater.clear();
    g_strPID.clear();
    g_strUserType.clear();
    g_strKey.clear();
}

TEST(NoticeRules, MarkerCornersAreOrdered)
{
    reply::MarkerDoc doc;
    doc.id = 12;
    doc.name = "高新大厦工地";
    doc.flag = 1;
    doc.lat1 = 30.5; // below lat2
    doc.lat2 = 30.7;
    doc.lng1 = 104.2; // east of lng2
    doc.lng2 = 104.1;
    MarkerRecord m;
    FillMarker(m, doc);
    // The larger latitude ends up in lat1 and the smaller longitude in lng1, whichever way round
    // they came. The numbers become text with six decimals.
    EXPECT_EQ(m.lat1, "30.700000");
    EXPECT_EQ(m.lat2, "30.500000");
    EXPECT_EQ(m.lng1, "104.100000");
    EXPECT_EQ(m.lng2, "104.200000");
    EXPECT_EQ(m.id, "12");
    EXPECT_EQ(m.scriptId, "12");
    EXPECT_EQ(m.flag, "1");
}

// A plant, a site and a contract of that site in the lists.
class NoticeTaskFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeAllRecords();
        Marker("1", "一号厂区", "0", 30.66, 104.04);
        Marker("12", "高新大厦工地", "1", 30.63, 104.06);
        Marker("13", "南站立交工地", "1", 30.58, 104.07);
        // The contract belongs to site 12 while Doc() names site 13, so the tests can see which of
        // the two wins.
        PlantBuilder().Contract("HT2").Site("12");
    }
    void TearDown() override { FreeAllRecords(); }
    static void Marker(const char* id, const char* name, const char* flag, double lat, double lng)
    {
        // The corners lie 0.001 degrees either side of the given point, which is therefore the
        // centre that distances are measured from. They are passed in the order FillMarker
        // produces: upper latitude and western longitude first.
        PlantBuilder().Marker(id, name, flag).ScriptId().Corners(lat + 0.001, lng - 0.001, lat - 0.001, lng + 0.001);
    }
    static reply::TaskDoc Doc()
    {
        reply::TaskDoc d;
        d.bianhao = "T1";
        d.changqu = "1";
        d.ht_num = "HT2";
        d.gd_name = "南站立交工地";
        // A distance of "0" counts as missing and makes FillNoticeTask measure the route.
        d.distance = "0";
        return d;
    }
};

TEST_F(NoticeTaskFill, SiteOfTheContractWinsAndAMissingRouteLengthIsMeasured)
{
    TaskRecord task;
    const TaskNoticeFill fill = FillNoticeTask(task, Doc());
    EXPECT_EQ(task.gd_name, "高新大厦工地");
    // The order is part of the check: the site named by the document, then the plant, then the
    // contract's site.
    EXPECT_EQ(fill.showMarkers, (std::vector<std::string> { "13", "1", "12" }));
    EXPECT_TRUE(fill.traces.empty());
    // About 3.6 km between the centres.
    EXPECT_NEAR(std::stod(task.distance.str()), 3.6, 0.5);
    // The dot and two decimals make three characters, as in "3.84": length 4 less the dot's
    // position 1.
    EXPECT_EQ(task.distance.str().size() - task.distance.str().find('.'), 3u);
}

TEST_F(NoticeTaskFill, SiteNameOnlyFromAKnownMarkerAndUnknownPlacesAreTraced)
{
    reply::TaskDoc doc = Doc();
    doc.ht_num = "HT-unknown";
    doc.changqu = "99";
    doc.gd_name = "没有这个工地";
    doc.distance = "4.5";
    TaskRecord fresh;
    const TaskNoticeFill fill = FillNoticeTask(fresh, doc);
    // The site name matches no marker, so it is not taken over, and it adds no trace of its own
    // either.
    EXPECT_EQ(fresh.gd_name, "");
    EXPECT_EQ(fresh.distance, "4.5");
    EXPECT_TRUE(fill.showMarkers.empty());
    EXPECT_EQ(
        fill.traces, (std::vector<std::string> { "任务T1未找到厂区99对应标注", "任务T1未找到编号HT-unknown对应合同" }));

    TaskRecord known;
    // With the same document, a task that already has a site name keeps it: an unknown name
    // doesn't blank the old one.
    known.gd_name = "旧工地";
    FillNoticeTask(known, doc);
    EXPECT_EQ(known.gd_name, "旧工地");
}

TEST_F(NoticeTaskFill, StartTimeFromQTimeCutBeforeItsFraction)
{
    struct Case {
        const char* qTime;
        const char* kept;
        bool now;
    } cases[] = {
        { "2026-12-16 08:30:00.0", "2026-12-16 08:30:00", false },
        { "2026-12-16 09:00:00", "2026-12-16 09:00:00", false },
        { "不是时间", "不是时间", true },
    };
    for (const Case& c : cases) {
        reply::TaskDoc doc = Doc();
        doc.q_time = c.qTime;
        TaskRecord task;
        // A start time far in the past shows that FillNoticeTask replaced it. Text that is no time
        // is still kept in q_time, while startTime falls back to the current time.
        task.startTime = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        FillNoticeTask(task, doc);
        EXPECT_EQ(task.q_time, c.kept);
        if (c.now)
            EXPECT_GT(task.startTime.date().year(), 2020) << c.qTime;
        else
            EXPECT_EQ(task.startTime.toString("yyyy-MM-dd HH:mm:ss").toStdString(), c.kept);
    }
}

} // namespace
