// The dispatch windows' rules without a window.
#include "common/pinyincasename.h"
#include "common/plantbuilder.h"
#include "rules/dispatchrules.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace dispatchrules;

namespace {

// Checks the rules behind the dispatch lists on plain values: matching and cutting of texts,
// column sorting, request bodies and the building of list rows. The text, sort and request tests
// call one rule with literal input and compare the result. The list tests go through the
// DispatchLists fixture, which fills the global record lists with PlantBuilder and a driver
// collection of its own, then passes both to the row builders. Those global lists outlive a test,
// so the fixture has to empty them each time.
struct NbCase {
    const char* vehicleText;
    const char* nbId;
    bool holds;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// NbCase. Without it a failing case is printed as the raw bytes of the struct.
void PrintTo(const NbCase& c, std::ostream* os)
{
    *os << c.vehicleText << " / " << c.nbId;
}

class NbMatch : public ::testing::TestWithParam<NbCase> { };

TEST_P(NbMatch, MatchesExactlyBetweenTheParentheses)
{
    const NbCase& c = GetParam();
    EXPECT_EQ(VehicleTextHoldsNbId(c.vehicleText, c.nbId), c.holds) << c.vehicleText << " / " << c.nbId;
}

// The number must equal the whole text between the parentheses: "12" is not found in "(112)" or
// "(123)", nor "1" in "(12)". With two pairs the last one counts, so "京A(12)345(7)" holds 7 and
// not 12. An empty number matches nothing, not even "()".
const NbCase kNbCases[] = {
    { "京A12345(12)", "12", true },
    { "京A12345(112)", "12", false },
    { "京A12345(123)", "12", false },
    { "京A12345(12)", "1", false },
    { "京A12345(12)", "2", false },
    { "京A(12)345(7)", "7", true },
    { "京A(12)345(7)", "12", false },
    { "京A12345", "12", false },
    { "京A12345()", "", false },
    { "", "", false },
    { "(12)", "12", true },
};

// gtest allows only ASCII letters, digits and underscores in these names and needs them unique, so
// the Chinese plates go through PinyinWords and the index is passed along.
INSTANTIATE_TEST_SUITE_P(
    Table, NbMatch, ::testing::ValuesIn(kNbCases), [](const ::testing::TestParamInfo<NbCase>& info) {
        return casename::Numbered(
            info.index, casename::PinyinWords(std::string(info.param.vehicleText) + " " + info.param.nbId));
    });

TEST(ListTexts, DriverNumberAndTaskNumber)
{
    EXPECT_EQ(DriverNumber("JS17"), "17");
    EXPECT_EQ(DriverNumber("JS"), "");
    // A text shorter than the prefix gives an empty number instead of a failure.
    EXPECT_EQ(DriverNumber("J"), "");
    EXPECT_EQ(TaskNumberFromListText("RWD2024001"), "2024001");
    EXPECT_EQ(TaskNumberFromListText("RWD"), "");
    // A text without the "RWD" prefix comes back unchanged, so a bare number may be passed too.
    EXPECT_EQ(TaskNumberFromListText("2024001"), "2024001");
}

TEST(ColumnSortTest, SameColumnReversesAndAnotherStartsAscending)
{
    struct Step {
        int click;
        int column;
        bool ascending;
    };
    // The steps build on each other. The first click on column 0 already gives descending, so a
    // new ColumnSort counts as sorted ascending by column 0. Column 3 is left descending, yet
    // column 1 then starts ascending: the direction is not carried over.
    const Step steps[]
        = { { 0, 0, false }, { 0, 0, true }, { 3, 3, true }, { 3, 3, false }, { 1, 1, true }, { 0, 0, true } };
    ColumnSort sort;
    for (const Step& s : steps) {
        sort.Click(s.click);
        EXPECT_EQ(sort.nColumn, s.column);
        EXPECT_EQ(sort.bAscending, s.ascending) << "after a click on " << s.click;
    }
}

TEST(ColumnSortTest, CellsCompareAsTextWithoutCase)
{
    EXPECT_LT(CompareCells("abc", "ABD", true), 0);
    EXPECT_EQ(CompareCells("AbC", "aBc", true), 0);
    // Passing false for the third argument turns the sign of the same comparison round.
    EXPECT_GT(CompareCells("abc", "ABD", false), 0);
    EXPECT_GT(CompareCells("9", "10", true), 0) << "numbers compare as text";
    // By Unicode code point 京 (U+4EAC) would come before 沪 (U+6CAA), so a plain code point
    // comparison fails here.
    EXPECT_LT(CompareCells("沪", "京", true), 0) << "the original text order";
}

TEST(RequestBodies, DispatchCarriesTheRowsValues)
{
    DispatchValues v;
    v.strRwdId = "2024001";
    v.strCarId = "501";
    v.strFangliang = "8.5";
    v.strBiaohao = "C30";
    v.strCqName = "一厂";
    v.strGdName = "工地甲";
    v.strDriverId = "17";
    const Json::Value body = DispatchBody(v);
    const std::pair<const char*, const char*> expected[] = {
        { "rwdID", "2024001" },
        { "carID", "501" },
        { "fangliang", "8.5" },
        { "biaohao", "C30" },
        { "cq_name", "一厂" },
        { "gd_name", "工地甲" },
        { "driverID", "17" },
    };
    // The size catches a surplus member, the loop a missing or wrong one.
    EXPECT_EQ(body.size(), std::size(expected));
    for (const auto& [key, value] : expected) {
        // asString would also turn a JSON number into text, so the type is checked first: the
        // volume 8.5 has to travel as a string.
        ASSERT_TRUE(body[key].isString()) << key;
        EXPECT_EQ(body[key].asString(), value) << key;
    }
}

TEST(RequestBodies, TemporaryDriverIsFlaggedAndOtherwiseEmpty)
{
    const Json::Value body = TempDriverBody("", "501");
    // Members without a value are sent as empty strings and not left out, and the flag is the text
    // "1", not a number.
    const std::pair<const char*, const char*> expected[] = {
        { "driverID", "" },
        { "flag", "1" },
        { "name", "" },
        { "vehicleID", "501" },
        { "bodyID", "" },
        { "licenceNum", "" },
        { "phoneNum", "" },
    };
    EXPECT_EQ(body.size(), std::size(expected));
    for (const auto& [key, value] : expected) {
        ASSERT_TRUE(body[key].isString()) << key;
        EXPECT_EQ(body[key].asString(), value) << key;
    }
}

struct WholeCase {
    const char* text;
    int whole;
};

TEST(Volumes, ReadAsWholeNumbers)
{
    // The leading whole number is taken and the rest dropped: "0.9" gives 0 without rounding and
    // "12方" gives 12. A leading blank is skipped, a minus is kept, and text without a number gives
    // 0.
    const WholeCase cases[] = { { "2.5", 2 }, { "0", 0 }, { "0.9", 0 }, { "abc", 0 }, { "", 0 }, { " 8", 8 },
        { "12方", 12 }, { "-3", -3 } };
    for (const WholeCase& c : cases)
        EXPECT_EQ(WholeVolume(c.text), c.whole) << c.text;
}

class DispatchLists : public ::testing::Test {
protected:
    // Records left in the global lists would show up as extra rows in the next test. TearDown runs
    // before the members are destroyed, so drivers still exists here.
    void TearDown() override
    {
        FreeAllRecords();
        FreeDriverRows(drivers);
    }
    VehicleRecord* Vehicle(const char* id, const char* nb, const char* state)
    {
        return plant.Vehicle(id).Number(nb).State(state).Plate(std::string("京A") + id).RatedLoad("10");
    }
    // The vehicle text carries the internal number in parentheses, and the lookups by number match
    // against that text.
    void Driver(const char* id, const char* name, const char* vehicleText, const char* vehicleId)
    {
        PlantBuilder::Driver(drivers, id, name, vehicleText, vehicleId);
    }
    PlantBuilder plant;
    DriverRows drivers;
};

TEST_F(DispatchLists, IdleVehiclesWithAnInternalNumberAndTheirFirstDriver)
{
    // Vehicle 2 drops out for its empty number, 3 and 5 for a state other than 空闲, which leaves 1
    // and 4 in the order they were added.
    Vehicle("1", "01", "空闲");
    Vehicle("2", "", "空闲");
    Vehicle("3", "03", "执行中");
    Vehicle("4", "04", "空闲");
    Vehicle("5", "05", "维修中");
    // Both drivers belong to vehicle 4; the first one added names the row. Vehicle 1 has no driver
    // and shows an empty text.
    Driver("JS1", "王五", "京A4(04)", "4");
    Driver("JS2", "赵六", "京A4(04)", "4");
    const std::vector<VehicleRow> rows = IdleVehicleRows(g_pVehicleHead, drivers);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].strNbId, "01");
    EXPECT_EQ(rows[0].strDriver, "");
    EXPECT_EQ(rows[1].strNbId, "04");
    EXPECT_EQ(rows[1].strDriver, "王五");
    EXPECT_EQ(rows[1].strRatedLoad, "10");
}

TEST_F(DispatchLists, DriversOfAnInternalNumberAndTheKnownDriver)
{
    Driver("JS1", "王五", "京A1(12)", "1");
    // "112" ends in 12 but is another number, so 赵六 must not appear among the drivers of 12.
    Driver("JS2", "赵六", "京A2(112)", "2");
    Driver("JS3", "孙七", "京A1(12)", "1");
    EXPECT_EQ(DriverNamesForNbId(drivers, "12"), (std::vector<std::string> { "王五", "孙七" }));
    EXPECT_TRUE(DriverNamesForNbId(drivers, "").empty());
    const DriverRecord* known = FindKnownDriver(drivers, "12", "孙七");
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->id, "JS3");
    EXPECT_EQ(FindKnownDriver(drivers, "12", "赵六"), nullptr) << "赵六 drives 112, not 12";
    // An empty name finds nobody, although two drivers have the number 12.
    EXPECT_EQ(FindKnownDriver(drivers, "12", ""), nullptr);
}

TEST_F(DispatchLists, TaskRowsComeNewestFirstWithTheirContractAndMarkers)
{
    plant.Plant("7", "一厂");
    plant.Site("8", "工地甲");
    plant.Customer("K1", "客户甲");
    // A task reaches its project, site and customer through the contract's id, but its plant
    // through its own id.
    plant.Contract("H1").Project("工程甲").Site("8").Customer("K1");
    plant.Task("100").Contract("H1").Plant("7").Grade("C30");
    // No contract has this id. The task still gets a row, with the project left empty.
    plant.Task("101").Contract("NONE");
    const std::vector<TaskRow> rows = TaskRowsNewestFirst(g_pTaskHead);
    ASSERT_EQ(rows.size(), 2u);
    // Task 101 was added last and comes first. The row puts "RWD" before the number, the prefix
    // that TaskNumberFromListText takes off again.
    EXPECT_EQ(rows[0].strNumber, "RWD101");
    EXPECT_EQ(rows[0].strProject, "");
    EXPECT_EQ(rows[0].strPlant, "");
    EXPECT_EQ(rows[1].strNumber, "RWD100");
    EXPECT_EQ(rows[1].strProject, "工程甲");
    EXPECT_EQ(rows[1].strCustomer, "客户甲");
    EXPECT_EQ(rows[1].strPlant, "一厂");
    EXPECT_EQ(rows[1].strSite, "工地甲");
    EXPECT_EQ(rows[1].strGrade, "C30");
    EXPECT_TRUE(TaskRowsNewestFirst(nullptr).empty());
}

} // namespace
