// Rules of the records page: prefixed numbers, filters, the rated-load
// question and the request bodies.
#include "rules/recordrules.h"

#include "app/model/loadapply.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "kit/gbk.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace recordrules;

// Tables of inputs and expected results pin down what the recordrules functions return for the
// records page. Most tests pass plain texts or hand-filled records and need no setup. The tests on
// CustomerFormTest differ: the save body takes creater, PID and userType from session globals, so
// the fixture sets these before each test and clears them afterwards. Those tests follow one form
// two ways, into the JSON of the save request and through a CustomerRecord into the texts of the
// list rows.
TEST(RecordRulesTest, StripPrefixRemovesUpToTheFirstPrefix)
{
    // Whatever stands before the prefix goes too ("xKH12" gives "12"), and a second prefix stays
    // ("KH1KH2" gives "1KH2"). A text without the prefix gives an empty result, not the text
    // itself: "12" with "KH" becomes "".
    const struct {
        const char* text;
        const char* prefix;
        const char* stripped;
    } cases[] = {
        { "KH12", "KH", "12" },
        { "JS7", "JS", "7" },
        { "xKH12", "KH", "12" },
        { "KH1KH2", "KH", "1KH2" },
        { "12", "KH", "" },
        { "", "KH", "" },
        { "KH", "KH", "" },
        { "JS70", "JS", "70" },
    };
    for (const auto& c : cases) {
        // The expectation does not end the loop when it fails, so the trace is what tells which
        // row a failure belongs to.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StripPrefix(c.text, c.prefix), c.stripped);
    }
}

TEST(RecordRulesTest, FiltersMatchWholeCharactersOnly)
{
    // The GBK bytes of 上海 are C9 CF BA A3; 虾 is CF BA, across the two.
    ASSERT_EQ(kit::Utf8ToGbk("虾"), kit::Utf8ToGbk("上海").substr(1, 2));
    // An empty filter matches even an empty field, and letter case counts: "B" is not found in
    // "abc".
    const struct {
        const char* field;
        const char* filter;
        bool contained;
    } cases[] = {
        { "上海", "虾", false },
        { "上海", "海", true },
        { "上海", "上海", true },
        { "上海", "", true },
        { "", "", true },
        { "", "海", false },
        { "成都市", "都", true },
        { "abc", "B", false },
    };
    for (const auto& c : cases) {
        // One side must be a std::string, as two char pointers cannot be added.
        SCOPED_TRACE(std::string(c.field) + "/" + c.filter);
        EXPECT_EQ(ContainsText(c.field, c.filter), c.contained);
    }
}

TEST(RecordRulesTest, CustomerFiltersEachNarrowTheList)
{
    CustomerRecord c;
    c.information.name = "华阳建设";
    c.type = "普通";
    c.jiesuan = "回单付";
    c.city = "上海";
    // The filters stand in the order type, name, jiesuan, city, and an empty one sets no
    // condition. The name "所有" sets none either: it passes although "华阳建设" does not contain it.
    // Name, jiesuan and city match inside the field, as "单付" in "回单付" shows.
    const struct {
        CustomerFilters filters;
        bool passes;
    } cases[] = {
        { { "", "", "", "" }, true },
        { { "", "所有", "", "" }, true },
        { { "", "华阳", "", "" }, true },
        { { "", "阳建", "", "" }, true },
        { { "", "城建", "", "" }, false },
        { { "VIP", "", "", "" }, false },
        { { "普通", "", "单付", "" }, true },
        { { "", "", "月结", "" }, false },
        { { "", "", "", "虾" }, false },
        { { "", "", "", "海" }, true },
    };
    for (const auto& c2 : cases) {
        SCOPED_TRACE(c2.filters.type + "/" + c2.filters.name + "/" + c2.filters.jiesuan + "/" + c2.filters.city);
        EXPECT_EQ(CustomerPassesFilters(c, c2.filters), c2.passes);
    }
}

TEST(RecordRulesTest, DriverSearchWantsWholeFields)
{
    DriverRecord row;
    row.name = "张伟";
    row.bodyID = "510104";
    row.licenceNum = "L1";
    // Unlike the customer filters, a part of a field is no match: "张" does not find "张伟". The
    // filters that are set must hold together, so the wrong licence "L2" rejects a row whose name
    // and bodyID agree.
    const struct {
        DriverFilters filters;
        bool matches;
    } cases[] = {
        { { "", "", "" }, true },
        { { "张伟", "", "" }, true },
        { { "张", "", "" }, false },
        { { "", "510104", "" }, true },
        { { "", "5101", "" }, false },
        { { "张伟", "510104", "L2" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filters.name + "/" + c.filters.bodyID + "/" + c.filters.licenceNum);
        EXPECT_EQ(DriverMatchesFilters(row, c.filters), c.matches);
    }
}

// The driver bodies to the byte: each member's key, JSON type and value.
TEST(RecordRulesTest, DriverBodyKeepsItsBytes)
{
    // No phone number is given, yet the body carries phoneNum as an empty text. The id goes out as
    // driverID, and the keys come out sorted by name whatever the order here.
    const DriverValues values { .id = "3",
        .name = "王磊",
        .vehicleID = "105",
        .bodyID = "510106198507073456",
        .licenceNum = "L510106",
        .flag = "0" };
    EXPECT_EQ(WriteFastJson(DriverBody(values)),
        R"({"bodyID":"510106198507073456","driverID":"3","flag":"0","licenceNum":"L510106","name":"王磊",)"
        R"("phoneNum":"","vehicleID":"105"})");
    // The check body has the id and empty texts, and no flag member at all.
    EXPECT_EQ(WriteFastJson(DriverCheckBody("3")),
        R"({"bodyID":"","driverID":"3","licenceNum":"","name":"","phoneNum":"","vehicleID":""})");
}

TEST(RecordRulesTest, RatedLoadOfZeroOrLessIsAskedAbout)
{
    // The answers follow the whole number at the start of the text: "8方" counts as 8 and passes,
    // while "0.5" counts as 0 and asks. A text with no leading number, such as "abc" or "", asks
    // too.
    const struct {
        const char* text;
        bool asks;
    } cases[] = {
        { "0", true },
        { "-3", true },
        { "abc", true },
        { "", true },
        { "  0", true },
        { "-0", true },
        { "12", false },
        { "+5", false },
        { " 8", false },
        { "8方", false },
        { "007", false },
        { "0.5", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RatedLoadNeedsQuestion(c.text), c.asks);
    }
}

TEST(RecordRulesTest, LastSelectedRowIsTheLowest)
{
    // Row 0 is a valid answer, so an empty selection needs -1 to be told apart from it.
    EXPECT_EQ(LastSelectedRow({}), -1);
    EXPECT_EQ(LastSelectedRow({ 0 }), 0);
    EXPECT_EQ(LastSelectedRow({ 0, 2, 5 }), 5);
}

// A session, and a customer form whose texts by column are "t0" to "t18",
// the number "KH12".
class CustomerFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strCreater = "demo";
        g_strPID = "1";
        g_strUserType = "1";
        int n = 0;
        for (std::string* text : form.Columns())
            *text = "t" + std::to_string(n++);
        // Set after the loop, which writes through pointers into the form and could overwrite it.
        // The prefix must be real, since StripPrefix gives an empty text without one.
        form.number = "KH12";
    }
    void TearDown() override
    {
        // The globals outlive the fixture object, so values left here would reach later tests in
        // the same process.
        g_strCreater.clear();
        g_strPID.clear();
        g_strUserType.clear();
    }

    CustomerForm form;
};

TEST_F(CustomerFormTest, SaveBodyCarriesTheStrippedNumberAndEveryField)
{
    // With false the number loses its prefix, "KH12" to "12"; with true it is sent as it stands in
    // the form.
    const Json::Value update = CustomerSaveBody(form, false);
    EXPECT_EQ(update["number"]["number"].asString(), "12");
    EXPECT_EQ(update["number"]["creater"].asString(), "demo");
    EXPECT_EQ(update["number"]["PID"].asString(), "1");
    EXPECT_EQ(update["information"]["name"].asString(), "t1");
    EXPECT_EQ(update["information"]["remark"].asString(), "t18");
    EXPECT_EQ(update["linkman"]["email"].asString(), "t14");
    EXPECT_EQ(update["fuzeren"]["mobile"].asString(), "t17");
    form.number.clear();
    EXPECT_EQ(CustomerSaveBody(form, true)["number"]["number"].asString(), "");

    // The record takes each field whole.
    CustomerRecord record;
    // Six characters take 18 bytes in UTF-8, long enough to show a cut at a short fixed length.
    form.linkman.name = "一二三四五六";
    FillCustomerFromForm(record, form);
    EXPECT_EQ(record.linkman.name, "一二三四五六");
    EXPECT_EQ(record.fuzeren.Tel, "t16");
    EXPECT_EQ(CustomerListRow(record).size(), 19u);
}

// The bytes of the save bodies and the texts of the customer rows.
TEST_F(CustomerFormTest, BodiesAndRowsPutEachTextInItsPlace)
{
    // The fixture gives PID and userType the same "1"; a different PID shows up a mix-up of the
    // two.
    g_strPID = "7";
    // The part both bodies share. Keys are sorted by byte, capitals first, so "Tel" precedes
    // "mobile" and the number object, the one that differs, comes last.
    const std::string rest = R"("fuzeren":{"Tel":"t16","mobile":"t17","name":"t15"},)"
                             R"("information":{"addr":"t4","city":"t3","fax":"t9","huidan":"t5","jiesuan":"t6",)"
                             R"("name":"t1","remark":"t18","type":"t2","xinyu":"t8","youbian":"t7"},)"
                             R"("linkman":{"Tel":"t11","email":"t14","job":"t13","mobile":"t12","name":"t10"},)";
    const struct {
        bool add;
        std::string body;
    } cases[] = {
        { false, "{" + rest + R"("number":{"PID":"7","creater":"demo","number":"12","userType":"1"}})" },
        { true, "{" + rest + R"("number":{"PID":"7","creater":"demo","number":"KH12","userType":"1"}})" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.add);
        EXPECT_EQ(WriteFastJson(CustomerSaveBody(form, c.add)), c.body);
    }

    CustomerRecord record;
    // The record already has a number and a creater that differ from the form and the session;
    // filling it from the form must leave both alone.
    record.number = "12";
    record.creater = "other";
    FillCustomerFromForm(record, form);
    EXPECT_EQ(record.number, "12");
    EXPECT_EQ(record.creater, "other");
    std::vector<std::string> row;
    for (std::string* text : form.Columns())
        row.push_back(*text);
    EXPECT_EQ(CustomerListRow(record), row);
    // The record holds "12" but the row shows "KH12", so the prefix is put back for display.
    EXPECT_EQ(
        CustomerPickRow(record), (std::vector<std::string> { "KH12", "t1", "t2", "t5", "t6", "t10", "t11", "t12" }));
}

TEST(RecordRulesTest, InternalNumbersGoByTheirValueBeforeOtherTexts)
{
    // "7" against itself must be false, as a sort needs a strict order. "-1" is not made of digits
    // alone and ranks with the other texts, hence not before "1". In UTF-8 京 would come before 沪,
    // so that pair fails if the texts are compared without conversion to GBK.
    const struct {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        { "2", "10", true },
        { "10", "2", false },
        { "02", "10", true },
        { "02", "2", true }, // equal values by their text
        { "2", "02", false },
        { "7", "7", false },
        { "0", "00", true },
        { "00", "0", false },
        { "99999999999999999999", "100000000000000000000", true }, // too long for any integer
        { "9", "A1", true }, // numbers before other texts
        { "A1", "9", false },
        { "A1", "B1", true },
        { "京1", "沪1", false }, // others by their GBK bytes: 沪 before 京
        { "沪1", "京1", true },
        { "-1", "1", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_EQ(InternalNumberLess(c.a, c.b), c.less);
    }
}

TEST(RecordRulesTest, VehicleKinds)
{
    // An unknown kind gives -1, since 0 is a real index. The brackets of the vehicle text stay
    // even when there is nothing to put in them.
    EXPECT_EQ(VehicleKindIndex("泵车"), 0);
    EXPECT_EQ(VehicleKindIndex("铲车"), 2);
    EXPECT_EQ(VehicleKindIndex("货车"), -1);
    EXPECT_EQ(VehicleText("川A1", "01"), "川A1(01)");
    EXPECT_EQ(VehicleText("川A1", ""), "川A1()");
}

} // namespace
