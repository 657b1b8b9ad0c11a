// A vehicle's state change applied by the session: the state fetch's
// documents against the records before, the records after, and the icons,
// card and strip the board is to show.
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "app/session/change.h"
#include "app/session/stateapplier.h"
#include "common/plantbuilder.h"
#include "kit/testresponder.h"
#include "sessionfakes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using session::Change;
using session::IconKey;
using session::IconOp;
using sessiontest::RecordingPoster;
using sessiontest::TableBoard;

// The empty indentation makes the writer put the document on a single line. That matters because a
// fetch's reply holds one document per line.
std::string Line(const std::string& obj, const Json::Value& body)
{
    Json::Value doc;
    doc["header"]["obj"] = obj;
    doc["body"] = body;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, doc);
}

// The vehicle is fixed at 101, the one the test adds. In the table, flag 0 goes with a note that
// puts the vehicle on the task and flag 1 with one that takes it off.
std::string NoteLine(const std::string& number, const std::string& task, int flag)
{
    Json::Value body;
    body["bianhao"] = number;
    body["rwdID"] = task;
    body["vhcID"] = "101";
    body["fangliang"] = 9;
    body["biaohao"] = "C35";
    body["cq_name"] = "一号厂区";
    body["gd_name"] = "滨江工地";
    body["flag"] = flag;
    return Line("yunshuguanli", body);
}

std::string StateLine(const std::string& state, const std::string& task, const std::string& finishtime = "")
{
    Json::Value body;
    body["vhcID"] = "101";
    body["state"] = state;
    body["rwdID"] = task;
    body["finishtime"] = finishtime;
    return Line("SetState", body);
}

// The task number and the volumes sit in two separate objects of the body, and the volumes are
// sent as text.
std::string VolumeLine(const std::string& task, const std::string& complete)
{
    Json::Value body;
    body["information"]["bianhao"] = task;
    body["yongliao"]["Complete"] = complete;
    body["yongliao"]["altime"] = "3";
    return Line("renwudanguanli", body);
}

struct StateCase {
    const char* name;
    // Before: the vehicle's state and task, a known note number, the icons
    // on the board by task, the cards.
    std::string state;
    std::string task;
    // Puts note N1 for the vehicle and its task above into the records before the call.
    bool bKnownNote;
    // These fill only the fake board; the records know nothing of icons or cards.
    std::vector<std::string> iconsOn;
    std::vector<std::string> cards;
    std::vector<std::string> lines; // the fetch's documents; none: the post fails
    // After.
    std::string stateAfter;
    std::string taskAfter;
    // Whether note N1 can still be found after the call, known before or new.
    bool bNoteAfter;
    // Compared in order, so a detach and an attach in the same fetch must come out in that
    // sequence.
    std::vector<IconOp> ops;
    std::vector<std::string> redraw;
    // Expected in each case whose fetch succeeds, even if the vehicle itself stays unchanged.
    bool bStripIdle;
};

void PrintTo(const StateCase& c, std::ostream* out)
{
    *out << c.name;
}

// Leaves the last two members empty. The restart case carries "08" in one of them and is therefore
// written out in the table.
IconOp Op(IconOp::Kind kind, const std::string& task, int phase = 0, int progress = 0)
{
    return { kind, IconKey { task, "101" }, phase, progress, {}, {} };
}

class StateChangeApplier : public ::testing::TestWithParam<StateCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        // The records are global lists that outlive a test, so they are emptied before as well as
        // after each case.
        FreeAllRecords();
        g_strClientUrl = "http://127.0.0.1:9/Tarnel/ClientManagerAction.action";
    }
    void TearDown() override { FreeAllRecords(); }

    QTemporaryDir m_folder;
    PlantBuilder m_plant;
    RecordingPoster m_poster;
    // Nothing applies the change to this board during a call, so it goes on reporting an icon that
    // a detach has just taken off. In DetachThenAttachInOneFetch the session therefore has to
    // reckon with the operations it has already put into the change, or it would leave out the
    // attach.
    TableBoard m_board;
};

TEST_P(StateChangeApplier, RecordsAndBoard)
{
    const StateCase& c = GetParam();
    VehicleRecord* v = m_plant.Vehicle("101").Plate("浙A12345").Number("08").State(c.state).Task(c.task).Back("");
    v->inPlant = true;
    // Both tasks are in the records for each case; whether one has a card is for the fake board to
    // say.
    m_plant.Task("T1").Plant("7").Contract("H1").Distance("10");
    m_plant.Task("T2").Plant("7").Contract("H1").Distance("10");
    if (c.bKnownNote) {
        TransportNoteRecord* note = AppendTransportNote();
        note->bianhao = "N1";
        note->rwdID = c.task;
        note->vhcID = "101";
    }
    // The icon on the board holds 1, 40 and "08". KnownNoteStartsTheIconAgain expects a restart
    // with 1, 0 and "08", so the 40 must not carry over.
    for (const std::string& task : c.iconsOn)
        m_board.icons[{ task, "101" }] = TripIcon { 1, 40, "08" };
    for (const std::string& task : c.cards)
        m_board.cards.insert(task);
    // The failed post is queued as a default Reply. With nothing queued the poster would answer
    // with success and the case would test something else.
    if (c.lines.empty()) {
        m_poster.answers.push_back(net::Reply());
    } else {
        net::Reply reply;
        reply.outcome = net::Outcome::Success;
        // The separator goes between documents only: two lines A and B become A, CR LF, B. The
        // second must be applied even when the first does not parse, as BadLineIsSkipped checks.
        for (const std::string& line : c.lines)
            reply.text += (reply.text.empty() ? "" : "\r\n") + line;
        m_poster.answers.push_back(reply);
    }

    Json::Value body;
    // A number here, while the request checked below must carry the id as the text "101".
    body["vhcid"] = 101;
    Change change;
    // Expected to be true for each case, the failed fetch included.
    EXPECT_TRUE(session::ApplyStateChangeMessage(body, m_poster, m_board, change));

    // One fetch per message, however many documents it brings; fatal because the first entry is
    // read next.
    ASSERT_EQ(m_poster.posted.size(), 1u);
    EXPECT_EQ(m_poster.posted[0].obj, "StateData");
    EXPECT_EQ(m_poster.posted[0].request["body"]["vhcid"], "101");
    const VehicleRecord* after = FindVehicle("101");
    EXPECT_EQ(after->state, c.stateAfter);
    EXPECT_EQ(after->rwdID, c.taskAfter);
    EXPECT_EQ(FindTransportNote("N1", true) != nullptr, c.bNoteAfter);
    // Starts empty and sets three fields, so anything else the session puts into the change, such
    // as a speech text or a box, fails the case.
    Change expected;
    expected.iconOps = c.ops;
    expected.cardsToRedraw = c.redraw;
    expected.bStripIdleInPlant = c.bStripIdle;
    EXPECT_EQ(change, expected);
}

// The first three cases differ only in the board. With a card and no icon the note gives one
// attach with phase 1 and progress -1; without a card, or with the icon already there, it gives
// none, but T1 is redrawn in all three. In NewTaskLeavesAnEmptyIconOnTheOldCard the move to T2
// drops N1 and clears the icon on T1, and T2 gets no attach because no note came for it.
INSTANTIATE_TEST_SUITE_P(Table, StateChangeApplier,
    ::testing::Values(
        StateCase { "NewNoteAttachesTheIcon", "执行中", "", false, {}, { "T1" }, { NoteLine("N1", "T1", 0) }, "执行中",
            "T1", true, { Op(IconOp::Attach, "T1", 1, -1) }, { "T1" }, true },
        StateCase { "NewNoteOfATaskWithoutCardRedrawsOnly", "执行中", "", false, {}, {}, { NoteLine("N1", "T1", 0) },
            "执行中", "T1", true, {}, { "T1" }, true },
        StateCase { "NewNoteWithTheIconThereAddsNone", "执行中", "", false, { "T1" }, { "T1" },
            { NoteLine("N1", "T1", 0) }, "执行中", "T1", true, {}, { "T1" }, true },
        StateCase { "KnownNoteStartsTheIconAgain", "执行中", "T1", true, { "T1" }, { "T1" },
            { NoteLine("N1", "T1", 0) }, "执行中", "T1", true,
            { { IconOp::Restart, IconKey { "T1", "101" }, 1, 0, "08", "" } }, {}, true },
        StateCase { "DetachTakesTheIconOff", "执行中", "T1", true, { "T1" }, { "T1" }, { NoteLine("N1", "T1", 1) },
            "执行中", "", false, { Op(IconOp::Detach, "T1") }, {}, true },
        StateCase { "DetachWithoutIconTakesNothingOff", "执行中", "T1", true, {}, { "T1" }, { NoteLine("N1", "T1", 1) },
            "执行中", "", false, {}, {}, true },
        // A later document finds the icon an earlier one of the same fetch took off.
        StateCase { "DetachThenAttachInOneFetch", "执行中", "T1", true, { "T1" }, { "T1" },
            { NoteLine("N1", "T1", 1), NoteLine("N1", "T1", 0) }, "执行中", "T1", true,
            { Op(IconOp::Detach, "T1"), Op(IconOp::Attach, "T1", 1, -1) }, { "T1" }, true },
        StateCase { "NewTaskLeavesAnEmptyIconOnTheOldCard", "执行中", "T1", true, { "T1" }, { "T1", "T2" },
            { StateLine("执行中", "T2", "2024-05-01 08:00:00") }, "执行中", "T2", false, { Op(IconOp::Clear, "T1") },
            {}, true },
        StateCase { "VolumesRedrawTheTask", "空闲", "", false, {}, { "T1" }, { VolumeLine("T1", "18") }, "空闲", "",
            false, {}, { "T1" }, true },
        StateCase { "BadLineIsSkipped", "空闲", "", false, {}, { "T1" }, { "{not json", VolumeLine("T1", "18") },
            "空闲", "", false, {}, { "T1" }, true },
        StateCase { "FailedFetchChangesNothing", "执行中", "T1", true, { "T1" }, { "T1" }, {}, "执行中", "T1", true, {},
            {}, false }),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

} // namespace
