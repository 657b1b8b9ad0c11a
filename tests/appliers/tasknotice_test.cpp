// The task notices written by the session: a table of the tasks before, the
// notice and its fetch, the tasks after, the cards counted and what the
// pages are to show.
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "app/session/change.h"
#include "app/session/noticeappliers.h"
#include "app/session/noticefetches.h"
#include "kit/testresponder.h"
#include "sessionfakes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using session::Change;
using session::MarkerNode;
using sessiontest::RecordingPoster;
using sessiontest::TablePages;

// Task number of plant 3 under contract H1 with the route length given.
std::string TaskReply(const std::string& number, const std::string& distance)
{
    // The quote beside each raw string's closing parenthesis belongs to the JSON, so number and
    // distance arrive as quoted texts. Neither is escaped, so they must hold no quote or
    // backslash.
    return R"({"header":{"obj":"renwudanguanli"},"body":{"information":{"changqu":"3","bianhao":")" + number
        + R"(","q_time":"2024-05-01 08:00:00.0"},"hetong":{"ht_num":"H1","ht_name":"P","gd_name":"G"},)"
          R"("yongliao":{"biaohao":"C30","guliang":"40","distance":")"
        + distance + R"("}}})";
}

// The defaults describe a notice that changes nothing on the pages, so a case names only what
// differs. Designated initializers must follow the order of the members, which fixes where a new
// one can be named in the table.
struct TaskCase {
    const char* name;
    // With "del" the test deletes T1, which SetUp adds; the other modes are sent for T9, which is
    // not in the records beforehand.
    const char* mode;
    std::optional<std::string> reply; // none: the post fails
    int nCount = 5; // the tasks with cards before
    // With 0 an added T9 of 12.5 comes after T1 of 3, with 1 before it.
    int nSort = 0; // the board's order
    bool bCardsMade = true;
    // When set, the test also expects one more request to be posted.
    std::optional<net::Reply> routeAnswer {}; // the answer of a route length sent
    // Listed in the order of the records. Left empty it means that no task remains, so a case that
    // keeps T1 has to say so.
    std::vector<std::string> after {}; // "number:distance" of each task
    int nCountAfter = 5;
    std::vector<MarkerNode> nodes {};
    std::vector<std::string> tips {};
    bool bTree = false;
    // One flag for two fields of the change, which the table expects together.
    bool bFollow = false; // the strip's page line and the cards' layout
    // Stands for the repaint and the layout. A "del" expects the layout even without it.
    bool bDeleted = false; // the board laid out and painted again
    std::vector<session::AfterBox> boxes {};
};

void PrintTo(const TaskCase& c, std::ostream* out)
{
    *out << c.name;
}

class TaskNotice : public ::testing::TestWithParam<TaskCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        FreeAllRecords();
        g_strClientUrl = "http://127.0.0.1:9/Tarnel/ClientManagerAction.action";
        // Plant 3 and site 8 of contract H1, about 11 km apart.
        AddMarker("3", "一号厂", "30.0", "120.0");
        // Differs from plant 3 by 0.1 degree of latitude alone. On a sphere of radius 6371 km that
        // is 6371 * 0.1 * pi / 180, about 11.12, the length the computed cases expect.
        AddMarker("8", "工地", "30.1", "120.0");
        AddMarker("9", "二号厂", "30.5", "120.5");
        // Leads from the reply to site 8: the reply names contract H1, and its own gd_name, G, is
        // the name of no marker here.
        ContractRecord* contract = AppendContract();
        contract->bianhao = "H1";
        contract->gd_id = "8";
        // T1 of plant 9 and the other site.
        TaskRecord* task = AppendTask();
        task->bianhao = "T1";
        task->changqu = "9";
        // No marker has this name, so deleting T1 leaves only plant 9 to hide.
        task->gd_name = "别处";
        task->distance = "3";
    }
    void TearDown() override { FreeAllRecords(); }

    // The id doubles as scriptId, so the expected nodes can be written with the ids used here.
    static void AddMarker(const char* id, const char* name, const char* lat, const char* lng)
    {
        MarkerRecord* marker = AppendMarker();
        marker->id = id;
        marker->scriptId = id;
        marker->name = name;
        // Both coordinate pairs get the same values, which makes the place a single point.
        marker->lat1 = marker->lat2 = lat;
        marker->lng1 = marker->lng2 = lng;
    }
    QTemporaryDir m_folder;
};

TEST_P(TaskNotice, RecordsCardsAndPages)
{
    const TaskCase& c = GetParam();
    RecordingPoster poster;
    // A delete posts nothing, so no answer is queued for it.
    if (std::string(c.mode) != "del") {
        // Stays a default Reply when the case has no text, and is queued all the same: an empty
        // queue would make the poster answer with success.
        net::Reply fetch;
        if (c.reply) {
            fetch = RecordingPoster::Accepted();
            fetch.text = *c.reply;
        }
        poster.answers.push_back(fetch);
    }
    // Queued second because the fetch takes the first answer and the sending of the computed
    // length the next.
    if (c.routeAnswer)
        poster.answers.push_back(*c.routeAnswer);
    session::NoticeFetches fetches(poster);
    TablePages pages;
    pages.nSort = c.nSort;
    pages.bCardsMade = c.bCardsMade;
    int nCount = c.nCount;
    Change change;
    // The std::string makes this a comparison of texts; two const char pointers would compare
    // their addresses.
    session::ApplyTaskNotice(c.mode == std::string("del") ? "T1" : "T9", c.mode, fetches, pages, nCount, change);

    std::vector<std::string> after;
    // Walks the list from its head, so the comparison checks the order of the tasks as well as
    // their lengths.
    for (const TaskRecord* t = g_pTaskHead; t; t = t->next)
        after.push_back(t->bianhao + ":" + t->distance);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(nCount, c.nCountAfter);
    // None for a delete, otherwise one fetch, plus one when a computed length is sent:
    // ComputedLengthAccepted expects 1 + 1 = 2. At the card limit the fetch is still made, so that
    // case expects 1.
    EXPECT_EQ(poster.posted.size(), (std::string(c.mode) == "del" ? 0u : 1u) + (c.routeAnswer ? 1u : 0u));
    Change expected;
    expected.markerNodes = c.nodes;
    expected.cardTips = c.tips;
    expected.bRefillTaskTree = c.bTree;
    expected.bStripPageText = c.bFollow;
    expected.bLayOutCards = c.bFollow;
    expected.bRelayOutBoard = c.bDeleted || std::string(c.mode) == "del";
    expected.bRepaintBoard = c.bDeleted;
    expected.boxesAfter = c.boxes;
    EXPECT_EQ(change, expected);
}

// The text alone; the box is expected to put its own words in front of it.
net::Reply Refusal()
{
    return RecordingPoster::Refused("运距不可改");
}

// With the board's order at 1, an add puts T9 before T1, while an update that has to create T9
// appends it. AddWithoutACardGoesAgain takes the new task out again and leaves the count at 5, yet
// the strip and cards still follow; at 60 cards not even that happens. A length of "0" in the
// reply makes the session compute one and send it.
INSTANTIATE_TEST_SUITE_P(Table, TaskNotice,
    ::testing::Values(
        // Its plant and site are used by no other task: hidden.
        TaskCase { .name = "DeleteHidesThePlacesNoTaskUses",
            .mode = "del",
            .reply = std::nullopt,
            .nCountAfter = 4,
            .nodes = { { "9", "HIDE" } },
            .bTree = true,
            .bFollow = true,
            .bDeleted = true },
        TaskCase { .name = "AddAscending",
            .mode = "add",
            .reply = TaskReply("T9", "12.5"),
            .after = { "T1:3", "T9:12.5" },
            .nCountAfter = 6,
            .nodes = { { "3", "SHOW" }, { "8", "SHOW" } },
            .tips = { "T9" },
            .bTree = true,
            .bFollow = true },
        TaskCase { .name = "AddTakesTheBoardsOrder",
            .mode = "add",
            .reply = TaskReply("T9", "12.5"),
            .nSort = 1,
            .after = { "T9:12.5", "T1:3" },
            .nCountAfter = 6,
            .nodes = { { "3", "SHOW" }, { "8", "SHOW" } },
            .tips = { "T9" },
            .bTree = true,
            .bFollow = true },
        // Every task in the list has its card.
        TaskCase { .name = "AddWithoutACardGoesAgain",
            .mode = "add",
            .reply = TaskReply("T9", "12.5"),
            .bCardsMade = false,
            .after = { "T1:3" },
            .bFollow = true },
        TaskCase { .name = "AddAtTheCardLimitChangesNothing",
            .mode = "add",
            .reply = TaskReply("T9", "12.5"),
            .nCount = 60,
            .after = { "T1:3" },
            .nCountAfter = 60 },
        TaskCase { .name = "UpdateOfAnUnknownOneMakesItUnsorted",
            .mode = "update",
            .reply = TaskReply("T9", "12.5"),
            .nSort = 1,
            .after = { "T1:3", "T9:12.5" },
            .nCountAfter = 6,
            .nodes = { { "3", "SHOW" }, { "8", "SHOW" } },
            .tips = { "T9" },
            .bTree = true,
            .bFollow = true },
        // A length computed here goes to the server; its refusal is boxed
        // after the call and the task keeps the length it computed.
        TaskCase { .name = "ComputedLengthRefusedIsBoxed",
            .mode = "add",
            .reply = TaskReply("T9", "0"),
            .routeAnswer = Refusal(),
            .after = { "T1:3", "T9:11.12" },
            .nCountAfter = 6,
            .nodes = { { "3", "SHOW" }, { "8", "SHOW" } },
            .tips = { "T9" },
            .bTree = true,
            .bFollow = true,
            .boxes = { { "T9", "错误信息:运距不可改" } } },
        TaskCase { .name = "ComputedLengthAccepted",
            .mode = "add",
            .reply = TaskReply("T9", "0"),
            .routeAnswer = RecordingPoster::Accepted(),
            .after = { "T1:3", "T9:11.12" },
            .nCountAfter = 6,
            .nodes = { { "3", "SHOW" }, { "8", "SHOW" } },
            .tips = { "T9" },
            .bTree = true,
            .bFollow = true },
        TaskCase { .name = "FailedFetchStillFollows",
            .mode = "update",
            .reply = std::nullopt,
            .after = { "T1:3" },
            .bFollow = true }),
    [](const ::testing::TestParamInfo<TaskCase>& info) { return std::string(info.param.name); });

// Has no fixture, so it prepares and empties the global records itself.
TEST(TaskNoticeDelete, APlaceAnotherTaskUsesStays)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    kit::TestResponder::Get()->SetExeFolder(folder.path().toStdString());
    FreeAllRecords();
    for (const char* id : { "3", "8" }) {
        MarkerRecord* marker = AppendMarker();
        marker->id = id;
        marker->scriptId = id;
        marker->name = std::string("M") + id;
    }
    // Both tasks use plant 3, but only T1 names a site that has a marker, M8. Deleting T1 must
    // therefore hide 8 and leave 3 shown for T2.
    for (const char* number : { "T1", "T2" }) {
        TaskRecord* task = AppendTask();
        task->bianhao = number;
        task->changqu = "3";
        task->gd_name = number == std::string("T1") ? "M8" : "别处";
    }
    // No answers are queued because a delete fetches nothing.
    RecordingPoster poster;
    session::NoticeFetches fetches(poster);
    TablePages pages;
    int nCount = 2;
    Change change;
    session::ApplyTaskNotice("T1", "del", fetches, pages, nCount, change);
    EXPECT_EQ(nCount, 1);
    EXPECT_EQ(change.markerNodes, (std::vector<MarkerNode> { { "8", "HIDE" } }));
    // A task no longer in the list: the board is laid out all the same, and
    // no place is known to hide.
    Change again;
    // T1 is gone by now, so the count has to stay at 1 instead of dropping to 0.
    session::ApplyTaskNotice("T1", "del", fetches, pages, nCount, again);
    EXPECT_EQ(nCount, 1);
    // Only the layout is set: no repaint, no tree to fill again and no marker.
    Change expected;
    expected.bRelayOutBoard = true;
    EXPECT_EQ(again, expected);
    // There is no TearDown here, and the records would otherwise reach the next test.
    FreeAllRecords();
}

} // namespace
