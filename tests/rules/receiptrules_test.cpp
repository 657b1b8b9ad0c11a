// The rows of the dispatch results read from the reply of a task's
// transport notes, and when a right click offers the row menu.
#include "rules/receiptrules.h"
#include "rules/tasknotes.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using receiptrules::ResultsList;

// Checks how a reply made of several JSON documents, one for each transport note, turns into the
// rows of the dispatch results. Note writes one document, and Read joins them and calls
// ReadResults with a lookup that supplies the vehicle texts. The rows come out in reverse order of
// the documents with a total row at the end, while errors and trace lines are collected beside
// them. Further tests call the smaller rules directly: state texts, reading a single note body,
// the row menu and the trip count.
std::string Note(const std::string& bianhao, const std::string& vehicle, const std::string& fangliang, int flag)
{
    // The volume and the flag are inserted without quotes, so "8" becomes a JSON number. A caller
    // that passes "\"4\"" gets a JSON string instead, which the bad-document test relies on.
    return R"({"result":"success","body":{"bianhao":")" + bianhao + R"(","fangliang":)" + fangliang
        + R"(,"tuiliao":0.5,"flag":)" + std::to_string(flag) + R"(,"vehicleid":")" + vehicle
        + R"(","rwdID":"20261216001","ht_name":"滨江花园二期","kh_name":"城建一公司","cq_name":"一号厂区",)"
          R"("gd_name":"滨江花园工地","creatertime":"2026-12-16 08:10:00","biaohao":"C30","driverName":"张伟"}})";
}

ResultsList Read(const std::vector<std::string>& docs)
{
    std::string reply;
    // The documents stand one after another with a line end between them, not in a JSON array, so
    // the reader has to find where each one ends.
    for (const std::string& d : docs)
        reply += d + "\r\n";
    // Only these three vehicles are known. For another id, such as "999", the lookup returns an
    // empty optional, which means not found.
    const std::map<std::string, receiptrules::VehicleTexts> vehicles
        = { { "101", { "01", "川A10001" } }, { "102", { "02", "川A10002" } }, { "103", { "03", "川A10003" } } };
    return receiptrules::ReadResults(reply, [&](const std::string& id) {
        std::optional<receiptrules::VehicleTexts> texts;
        if (auto it = vehicles.find(id); it != vehicles.end())
            texts = it->second;
        return texts;
    });
}

TEST(ReceiptRows, NotesShowLastFirstWithTheirStatesAndTheTotalOfFinishedAndRunning)
{
    // The total is 8 + 6 = 14: YS1 is finished and YS2 running, while the 5 of the failed YS3 is
    // left out.
    const ResultsList list
        = Read({ Note("YS1", "101", "8", 1), Note("YS2", "102", "6", 0), Note("YS3", "103", "5", 2) });
    ASSERT_EQ(list.rows.size(), 4u);
    const char* notes[] = { "YS3", "YS2", "YS1" };
    const char* states[] = { "失败", "执行中", "完成" };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.rows[i][receiptrules::kColNote], notes[i]);
        EXPECT_EQ(list.rows[i][receiptrules::kColState], states[i]);
    }
    // The whole row in column order. The second and third texts come from the vehicle lookup, not
    // from the note.
    const std::vector<std::string> first = { "YS3", "03", "川A10003", "5", "失败", "20261216001", "滨江花园二期",
        "城建一公司", "一号厂区", "滨江花园工地", "", "C30", "张伟", "2026-12-16 08:10:00" };
    EXPECT_EQ(list.rows[0], first);
    EXPECT_EQ(list.rows[3][receiptrules::kColNote], "总计：");
    EXPECT_EQ(list.rows[3][receiptrules::kColVolume], "14");
    EXPECT_EQ(list.nSum, 14);
    EXPECT_TRUE(list.errors.empty());
    // Each document is traced.
    ASSERT_EQ(list.trace.size(), 3u);
    // The trace keeps the order of the reply, so YS1 is first here although it is the last note
    // among the rows. The document is traced without its line end.
    EXPECT_EQ(list.trace[0], "回单" + Note("YS1", "101", "8", 1));
}

TEST(ReceiptRows, StateTextsByFlag)
{
    // An unknown flag such as 3 or -1 gives an empty state text and does not count into the total.
    const std::pair<int, const char*> cases[]
        = { { 1, "完成" }, { 0, "执行中" }, { 2, "失败" }, { 3, "" }, { -1, "" } };
    for (const auto& [flag, text] : cases) {
        EXPECT_EQ(receiptrules::StateText(flag), text) << flag;
        EXPECT_EQ(receiptrules::CountsIntoTotal(flag), flag == 0 || flag == 1) << flag;
    }
}

TEST(ReceiptRows, ABadDocumentIsLeftOutAndTheOthersStay)
{
    // A trace of "*" stands for a line whose wording is not compared, only its presence.
    struct Case {
        const char* label;
        std::string bad;
        std::size_t errors;
        std::string trace; // the line traced after the document ("" none)
    };
    // Only the error document adds to the errors, with its msg. The other cases leave errors empty
    // and explain themselves in the trace.
    const Case cases[] = {
        { "error document", R"({"result":"failed","msg":"任务单不存在"})", 1, "" },
        { "unknown vehicle", Note("YS9", "999", "4", 1), 0, "车辆999未找到" },
        { "volume as text", Note("YS9", "101", "\"4\"", 1), 0, "member fangliang is not a number" },
        { "body not an object", R"({"result":"success","body":[1,2]})", 0, "*" },
        { "no JSON", "{\"result\":", 0, "*" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The bad document comes first, so the test also shows that reading goes on after it. Even
        // the unclosed "{\"result\":" must not swallow the note behind it.
        const ResultsList list = Read({ c.bad, Note("YS2", "102", "6", 0) });
        ASSERT_EQ(list.rows.size(), 2u);
        EXPECT_EQ(list.rows[0][receiptrules::kColNote], "YS2");
        // Only the 6 of YS2 is counted; the volume 4 of a note that was left out must not reach
        // the total.
        EXPECT_EQ(list.rows[1][receiptrules::kColVolume], "6");
        EXPECT_EQ(list.errors.size(), c.errors);
        if (c.errors) {
            EXPECT_EQ(list.errors[0], "任务单不存在");
        }
        // Three lines are the bad document, its message and the good document.
        if (c.trace == "*")
            EXPECT_EQ(list.trace.size(), 3u);
        else if (!c.trace.empty()) {
            ASSERT_EQ(list.trace.size(), 3u);
            EXPECT_EQ(list.trace[1], c.trace);
        }
    }
}

TEST(ReceiptRows, LongTextsAreKeptWhole)
{
    const std::string project(120, 'x');
    std::string doc = Note("YS1", "101", "8", 1);
    // Both find and size count bytes, so the multi-byte name is replaced as a whole.
    doc.replace(doc.find("滨江花园二期"), std::string("滨江花园二期").size(), project);
    const ResultsList list = Read({ doc });
    EXPECT_EQ(list.rows[0][receiptrules::kColProject], project);
}

TEST(ReceiptRows, AnEmptyReplyGivesTheTotalRowAlone)
{
    const ResultsList list = Read({});
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0][receiptrules::kColNote], "总计：");
    // The total row is there even without notes, so the list never comes back empty and its volume
    // reads "0".
    EXPECT_EQ(list.rows[0][receiptrules::kColVolume], "0");
}

TEST(ReceiptRows, ANoteReadsEveryMemberAndRefusesWrongTypes)
{
    // Only some members are set. A missing one such as kh_name is read as empty and is no error.
    Json::Value body;
    body["bianhao"] = "YS1";
    body["fangliang"] = 12;
    body["tuiliao"] = 1.5;
    body["flag"] = 2;
    body["vehicleid"] = "101";
    body["driverName"] = "张伟";
    const tasknotes::TaskNoteDoc doc = tasknotes::ReadTaskNoteDoc(body);
    EXPECT_EQ(doc.bianhao, "YS1");
    EXPECT_EQ(doc.fangliang, 12);
    EXPECT_DOUBLE_EQ(doc.tuiliao, 1.5);
    EXPECT_EQ(doc.flag, 2);
    EXPECT_EQ(doc.driverName, "张伟");
    EXPECT_TRUE(doc.kh_name.empty());
    // A text in place of a number throws, even when it reads as one; it is not converted.
    body["tuiliao"] = "1.5";
    EXPECT_ANY_THROW(tasknotes::ReadTaskNoteDoc(body));
}

TEST(ReceiptMenu, OnlyANoteRowOfAWindowWithTheMenuOffersIt)
{
    struct Case {
        int row, rowCount;
        bool noMenu, offered;
    };
    // The menu needs a row from 0 to rowCount - 2, because the last row is the total: with 4 rows,
    // 0 to 2 offer it and 3 does not. noMenu overrides a valid row.
    const Case cases[] = {
        { 0, 4, false, true }, { 2, 4, false, true }, { 3, 4, false, false }, // the total row
        { -1, 4, false, false }, // beside the rows
        { 0, 4, true, false }, // a receipt
        { 0, 1, false, false }, // the total row alone
        { 0, 0, false, false }, // no rows
    };
    for (const Case& c : cases)
        EXPECT_EQ(receiptrules::OffersRowMenu(c.row, c.rowCount, c.noMenu), c.offered)
            << c.row << "/" << c.rowCount << " " << c.noMenu;
}

// The trip printed for a row: the vehicle's notes from the oldest (the
// bottom of the list) up to the row, failed ones left out unless it is the
// row's own.
TEST(ReceiptTrip, ATripCountsTheVehiclesNotesUpToItsRow)
{
    // From the top: the newest note first, then the total row.
    const std::vector<std::string> plates = { "川A1", "川A2", "川A1", "川A1", "川A1", "" };
    // Both lists are indexed by row and have to be equally long. The empty last entries stand for
    // the total row.
    const std::vector<std::string> states = { "执行中", "完成", "失败", "完成", "完成", "" };
    // Row 4 is the oldest note of 川A1 and gives 1, row 3 gives 2, and the failed row 2 still
    // counts itself and gives 3. For row 0 the notes 4 and 3 count, 2 is skipped and the row adds
    // itself, so it is 3 again. A row outside the list gives an empty text.
    const std::pair<int, std::string> cases[] = {
        { 4, "1" }, // the vehicle's first note
        { 3, "2" }, { 2, "3" }, // a failed note is still the row's own trip
        { 0, "3" }, // the failed note before it is not a trip
        { 1, "1" }, // another vehicle
        { 5, "" }, // the total row
        { 6, "" }, { -1, "" }, // no row
    };
    for (const auto& [row, trip] : cases)
        EXPECT_EQ(receiptrules::TripOfRow(plates, states, row), trip) << row;
}

} // namespace
