// The customer, driver and marker notices and the edited-record box written
// by the session: a table of the records before, the notice and its fetch,
// the records after and what the pages are to show.
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "app/session/change.h"
#include "app/session/noticeappliers.h"
#include "app/session/noticefetches.h"
#include "app/session/ownsaves.h"
#include "kit/testresponder.h"
#include "sessionfakes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using session::Change;
using sessiontest::RecordingPoster;
using sessiontest::TablePages;

// The answer of the fetch: a reply text, or none for a failed post.
void Answer(RecordingPoster& poster, const std::optional<std::string>& text)
{
    // A reply left as it is built stands for a failed post. With a text the post went through,
    // even if the text itself says the server refused, as {"result":"fail"} does; the tables below
    // tell these two apart.
    net::Reply reply;
    if (text) {
        // The accepted reply gives the state of a post that went through; its text is then
        // replaced by the case's own.
        reply = RecordingPoster::Accepted();
        reply.text = *text;
    }
    poster.answers.push_back(reply);
}

// Shared by the notice tests that work on the global record lists. Each starts from empty lists
// and adds the records its case names.
class NoticeRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        FreeAllRecords();
        g_strClientUrl = "http://127.0.0.1:9/Tarnel/ClientManagerAction.action";
        // The driver test looks for "ScheduleAction" in the posted address to tell it from the
        // client address above.
        g_strScheduleUrl = "http://127.0.0.1:9/Tarnel/ScheduleAction.action";
    }
    void TearDown() override { FreeAllRecords(); }
    QTemporaryDir m_folder;
};

// --- The edited-record box and the own-save echo ---

struct EditedCase {
    const char* name;
    // The type of the notice. It can differ from the type of the open form: a "tuiliao" notice
    // concerns the form of "taskConcrete".
    const char* type;
    const char* mode;
    const char* editedType; // the form that edits record "7"; "" none
    int ownSaveSecsAgo; // this desk saved type/7 so long ago; -1 not
    std::vector<std::string> boxes;
};

void PrintTo(const EditedCase& c, std::ostream* out)
{
    *out << c.name;
}

class EditedRecordBox : public ::testing::TestWithParam<EditedCase> { };

TEST_P(EditedRecordBox, NamesTheRecordUnlessItIsTheEcho)
{
    // Sets up the open form and this desk's own save, sends one notice for record "7", and
    // compares the whole change, so a box too many fails as well as one too few.
    const EditedCase& c = GetParam();
    // A fixed time is passed in, so the limit can be tested to the second without waiting.
    const QDateTime now(QDate(2026, 5, 1), QTime(8, 0));
    TablePages pages;
    // An empty type leaves the map without an entry, which means no form is open.
    if (*c.editedType)
        pages.edited[c.editedType] = "7";
    session::OwnSaves saves;
    // The save is noted as made that many seconds before now; 0 would be a save at this very
    // moment, and -1 leaves the store empty.
    if (c.ownSaveSecsAgo >= 0)
        saves.Note(c.type, "7", now.addSecs(-c.ownSaveSecsAgo));
    Change change;
    session::TellEditedRecordChanged(c.type, "7", c.mode, saves, pages, now, change);
    Change expected;
    expected.noticeBoxes = c.boxes;
    EXPECT_EQ(change, expected);
}

// The box shows the number with the prefix of its kind, so "7" becomes HT7, RWD7, KH7 or JS7. The
// last two rows fix the limit: a save 60 seconds old still silences the notice, one 61 seconds old
// does not.
INSTANTIATE_TEST_SUITE_P(Table, EditedRecordBox,
    ::testing::Values(
        EditedCase { "ContractUpdate", "contract", "update", "contract", -1, { "合同HT7已被其他用户修改" } },
        EditedCase { "TaskDelete", "taskConcrete", "del", "taskConcrete", -1, { "任务单RWD7已被其他用户删除" } },
        EditedCase {
            "ReturnOfConcreteNamesTheTask", "tuiliao", "update", "taskConcrete", -1, { "任务单RWD7已被其他用户修改" } },
        EditedCase { "Customer", "client", "update", "client", -1, { "客户KH7已被其他用户修改" } },
        EditedCase { "Driver", "driver", "del", "driver", -1, { "驾驶员JS7已被其他用户删除" } },
        EditedCase { "AnotherFormTellsNothing", "client", "update", "driver", -1, {} },
        EditedCase { "NoFormTellsNothing", "contract", "update", "", -1, {} },
        EditedCase { "AddTellsNothing", "contract", "add", "contract", -1, {} },
        EditedCase { "EchoOfOwnSaveTellsNothing", "contract", "update", "contract", 30, {} },
        EditedCase { "EchoAtTheMinuteTellsNothing", "client", "del", "client", 60, {} },
        EditedCase { "OwnSaveLongAgoIsTold", "contract", "update", "contract", 61, { "合同HT7已被其他用户修改" } }),
    [](const ::testing::TestParamInfo<EditedCase>& info) { return std::string(info.param.name); });

TEST(OwnSaves, TheEchoIsTakenOnceAndOnlyForItsRecord)
{
    const QDateTime now(QDate(2026, 5, 1), QTime(8, 0));
    session::OwnSaves saves;
    saves.Note("contract", "7", now);
    // A save without a number must not be kept. The question for an empty number below would
    // otherwise find it.
    saves.Note("contract", "", now);
    // Asking for another type with the same number gives false and leaves the contract's entry in
    // place, as the third question shows.
    EXPECT_FALSE(saves.TakeEcho("client", "7", now));
    EXPECT_FALSE(saves.TakeEcho("contract", "", now));
    EXPECT_TRUE(saves.TakeEcho("contract", "7", now.addSecs(5)));
    // One save silences one notice. Six seconds is well inside the minute, so this false comes
    // from the entry having been used up.
    EXPECT_FALSE(saves.TakeEcho("contract", "7", now.addSecs(6)));
}

// --- Customers ---

std::string CustomerReply(const std::string& number, const std::string& name)
{
    // The number and the name sit in separate parts of the body, with "number" nested in a part of
    // the same name. The values are put in as they are, so they must need no escaping in JSON.
    return R"({"header":{"obj":"kehuguanli"},"body":{"number":{"number":")" + number
        + R"(","creater":"demo"},"information":{"name":")" + name + R"("}}})";
}

// One row of the customer table. Whether the filters take the customer and whether its row is
// shown are separate settings, because a box depends on the two together.
struct CustomerCase {
    const char* name;
    bool bKnown; // customer 12 "旧名" before
    const char* mode;
    std::optional<std::string> reply; // none: the post fails
    bool bListed; // the list's filters take the customer
    bool bRowShown; // the list shows KH12
    std::vector<std::string> after; // "number:name" of each customer
    std::vector<std::string> boxes;
    bool bRefill;
};

void PrintTo(const CustomerCase& c, std::ostream* out)
{
    *out << c.name;
}

class CustomerNotice : public NoticeRecords, public ::testing::WithParamInterface<CustomerCase> { };

TEST_P(CustomerNotice, RecordsAndPages)
{
    // The case prepares the records, the reply and the page, sends one notice for customer 12,
    // then checks the request, the records and the change in turn.
    const CustomerCase& c = GetParam();
    if (c.bKnown) {
        CustomerRecord* customer = AppendCustomer();
        customer->number = "12";
        customer->information.name = "旧名";
    }
    RecordingPoster poster;
    // The answer is queued for a delete too, where no request is sent and nothing takes it up.
    Answer(poster, c.reply);
    session::NoticeFetches fetches(poster);
    TablePages pages;
    pages.bCustomerListed = c.bListed;
    // The page is asked by the bare number "12"; the box shows it as KH12.
    if (c.bRowShown)
        pages.shownCustomers.insert("12");
    Change change;
    session::ApplyCustomerNotice("12", c.mode, fetches, pages, change);

    if (std::string(c.mode) == "del") {
        EXPECT_TRUE(poster.posted.empty());
    } else {
        // Fatal, because the next lines read the first request. Add and update both fetch the
        // customer once.
        ASSERT_EQ(poster.posted.size(), 1u);
        EXPECT_EQ(poster.posted[0].obj, "kehuguanli");
        EXPECT_EQ(poster.posted[0].dotype, "5");
    }
    std::vector<std::string> after;
    // Walks the global list from its head, so the comparison covers the order and any record left
    // over or doubled.
    for (const CustomerRecord* k = g_pCustomerHead; k; k = k->next)
        after.push_back(k->number + ":" + k->information.name);
    EXPECT_EQ(after, c.after);
    Change expected;
    expected.noticeBoxes = c.boxes;
    expected.bRefillCustomerList = c.bRefill;
    EXPECT_EQ(change, expected);
}

// A box needs three things: the customer was known, the filters take it, and its row is not shown.
// The rows change one of them at a time. The list is refilled in each case but the add of a known
// customer, which leaves the old name as well.
INSTANTIATE_TEST_SUITE_P(Table, CustomerNotice,
    ::testing::Values(CustomerCase { "AddOfANewOne", false, "add", CustomerReply("12", "华建"), true, false,
                          { "12:华建" }, {}, true },
        CustomerCase { "AddOfAKnownOneChangesNothing", true, "add", CustomerReply("12", "华建"), true, true,
            { "12:旧名" }, {}, false },
        CustomerCase {
            "UpdateOfAShownRow", true, "update", CustomerReply("12", "华建"), true, true, { "12:华建" }, {}, true },
        // The list should show the customer but does not: told, and the
        // record is written all the same.
        CustomerCase { "UpdateOfAMissingRowIsTold", true, "update", CustomerReply("12", "华建"), true, false,
            { "12:华建" }, { "未找到KH12对应列表" }, true },
        CustomerCase { "UpdateOfOneTheFiltersLeaveOut", true, "update", CustomerReply("12", "华建"), false, false,
            { "12:华建" }, {}, true },
        CustomerCase { "UpdateOfAnUnknownOneMakesItUntold", false, "update", CustomerReply("12", "华建"), true, false,
            { "12:华建" }, {}, true },
        CustomerCase { "DeleteFetchesNothing", true, "del", std::nullopt, true, true, {}, {}, true },
        CustomerCase { "FailedFetchStillRefills", true, "update", std::nullopt, true, false, { "12:旧名" }, {}, true },
        CustomerCase {
            "RefusedFetchStillRefills", true, "update", R"({"result":"fail"})", true, false, { "12:旧名" }, {}, true }),
    [](const ::testing::TestParamInfo<CustomerCase>& info) { return std::string(info.param.name); });

// --- Drivers ---

std::string DriverReply(const std::string& name)
{
    // The driver's id and the vehicle's id are numbers here, while the records hold text: 4 is to
    // match row "JS4" and 55 the vehicle with id "55".
    return R"({"result":"success","body":{"id":4,"licenceNum":"L","vehicleID":55,"name":")" + name
        + R"(","bodyID":"B"}})";
}

// One row of the driver table. The drivers live in the page's list and not in a global one, so the
// case also says whether that page is there.
struct DriverCase {
    const char* name;
    bool bPage; // the driver list is there
    bool bKnown; // row JS4 "旧" before (with the page)
    const char* mode;
    std::optional<std::string> reply;
    std::vector<std::string> rows; // "id:name:vehicle" of each row
    bool bRefill;
};

void PrintTo(const DriverCase& c, std::ostream* out)
{
    *out << c.name;
}

class DriverNotice : public NoticeRecords, public ::testing::WithParamInterface<DriverCase> { };

TEST_P(DriverNotice, RowsAndList)
{
    const DriverCase& c = GetParam();
    // The vehicle the reply refers to by 55. The row shows it as plate and number, "京A1(9)".
    VehicleRecord* vehicle = AppendVehicle();
    vehicle->id = "55";
    vehicle->code = "京A1";
    vehicle->nb_ID = "9";
    TablePages pages;
    pages.bDriverPage = c.bPage;
    auto addRow = [&pages](const std::string& id, const std::string& name) {
        // The page owns its rows, so each is built on the heap and handed over.
        auto row = std::make_unique<DriverRecord>();
        row->id = id;
        row->name = name;
        pages.drivers.push_back(std::move(row));
    };
    // A second driver that no case touches. It shows that a notice for 4 changes or removes its
    // own row alone.
    addRow("JS1", "甲");
    if (c.bKnown)
        addRow("JS4", "旧");
    RecordingPoster poster;
    Answer(poster, c.reply);
    session::NoticeFetches fetches(poster);
    Change change;
    // The notice carries the bare "4"; the rows are found and made under "JS4".
    session::ApplyDriverNotice("4", c.mode, fetches, pages, change);

    if (std::string(c.mode) == "del") {
        EXPECT_TRUE(poster.posted.empty());
    } else {
        ASSERT_EQ(poster.posted.size(), 1u);
        EXPECT_EQ(poster.posted[0].obj, "driver");
        EXPECT_NE(poster.posted[0].url.find("ScheduleAction"), std::string::npos);
    }
    // The rows are read whether or not the page counts as there, so the case without the page can
    // show that its row kept the old name.
    std::vector<std::string> rows;
    for (const auto& row : pages.drivers)
        rows.push_back(row->id + ":" + row->name + ":" + row->vehicleText);
    EXPECT_EQ(rows, c.rows);
    Change expected;
    expected.bRefillDriverList = c.bRefill;
    EXPECT_EQ(change, expected);
}

// A reply that is refused asks for no refill, while a failed post and a text that is no JSON do,
// although all three leave the rows alone. An update writes the row before the refill, which then
// shows the new name.
INSTANTIATE_TEST_SUITE_P(Table, DriverNotice,
    ::testing::Values(DriverCase { "DeleteRemovesTheRow", true, true, "del", std::nullopt, { "JS1:甲:" }, true },
        DriverCase { "DeleteOfAMissingRow", true, false, "del", std::nullopt, { "JS1:甲:" }, true },
        DriverCase { "UpdateOverwritesTheRowWithItsVehicle", true, true, "update", DriverReply("赵"),
            { "JS1:甲:", "JS4:赵:京A1(9)" }, true },
        DriverCase {
            "AddOfAMissingRowMakesIt", true, false, "add", DriverReply("赵"), { "JS1:甲:", "JS4:赵:京A1(9)" }, true },
        DriverCase {
            "WithoutThePageNoRowIsWritten", false, true, "update", DriverReply("赵"), { "JS1:甲:", "JS4:旧:" }, true },
        DriverCase { "FailedFetchRefillsOnly", true, true, "update", std::nullopt, { "JS1:甲:", "JS4:旧:" }, true },
        // A refused fetch leaves the list as it is shown.
        DriverCase { "RefusedFetchLeavesTheList", true, true, "update", R"({"result":"fail"})",
            { "JS1:甲:", "JS4:旧:" }, false },
        DriverCase { "UnreadableReplyRefills", true, true, "update", "not json", { "JS1:甲:", "JS4:旧:" }, true }),
    [](const ::testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.name); });

// --- Markers ---

std::string MarkerReply(const std::string& name)
{
    // The id is a number in the reply and text in the record, so 7 has to end up as "7" for the
    // marker to be found and overwritten.
    return R"({"result":"success","body":{"id":7,"name":")" + name + R"(","flag":0,"lat1":30.1,"lng1":120}})";
}

// One row of the marker table. The page's part is a list of id and mode, telling the page which
// marker changed and how.
struct MarkerCase {
    const char* name;
    bool bKnown; // marker 7 "旧厂" before
    const char* mode;
    std::optional<std::string> reply;
    std::vector<std::string> after; // "id:name" of each marker
    std::vector<session::MarkerPageChange> page;
};

void PrintTo(const MarkerCase& c, std::ostream* out)
{
    *out << c.name;
}

class MarkerNotice : public NoticeRecords, public ::testing::WithParamInterface<MarkerCase> { };

TEST_P(MarkerNotice, RecordsAndPage)
{
    const MarkerCase& c = GetParam();
    // Marker 3 stands before marker 7 and must come through each case unchanged, which a delete or
    // an overwrite of the wrong record would break.
    MarkerRecord* other = AppendMarker();
    other->id = "3";
    other->name = "三号";
    if (c.bKnown) {
        MarkerRecord* marker = AppendMarker();
        marker->id = "7";
        marker->name = "旧厂";
    }
    RecordingPoster poster;
    Answer(poster, c.reply);
    session::NoticeFetches fetches(poster);
    Change change;
    session::ApplyMarkerNotice("7", c.mode, fetches, change);

    // A delete needs nothing from the server; the other modes fetch the marker once.
    EXPECT_EQ(poster.posted.size(), std::string(c.mode) == "del" ? 0u : 1u);
    std::vector<std::string> after;
    for (const MarkerRecord* m = g_pMarkerHead; m; m = m->next)
        after.push_back(m->id + ":" + m->name);
    EXPECT_EQ(after, c.after);
    Change expected;
    // Just the marker part is filled in, so a box or a refill of another list would fail the
    // comparison.
    expected.markerPage = c.page;
    EXPECT_EQ(change, expected);
}

// A delete is passed on to the page even when the record is already gone. A failed and a refused
// fetch both tell the page nothing, unlike the customers, whose list is refilled in these cases.
INSTANTIATE_TEST_SUITE_P(Table, MarkerNotice,
    ::testing::Values(
        MarkerCase { "DeleteFetchesNothing", true, "del", std::nullopt, { "3:三号" }, { { "7", "del" } } },
        MarkerCase { "DeleteOfAGoneOne", false, "del", std::nullopt, { "3:三号" }, { { "7", "del" } } },
        MarkerCase { "AddMakesIt", false, "add", MarkerReply("一号厂"), { "3:三号", "7:一号厂" }, { { "7", "add" } } },
        MarkerCase { "ModifyOverwrites", true, "modify", MarkerReply("一号厂"), { "3:三号", "7:一号厂" },
            { { "7", "modify" } } },
        MarkerCase { "FailedFetchChangesNothing", true, "modify", std::nullopt, { "3:三号", "7:旧厂" }, {} },
        MarkerCase {
            "RefusedFetchChangesNothing", true, "modify", R"({"result":"fail"})", { "3:三号", "7:旧厂" }, {} }),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

} // namespace
