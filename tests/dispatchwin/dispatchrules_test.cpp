// The dispatch windows' rules without a window.
#include "dispatch/dispatchrules.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace dispatchrules;

namespace {

// A vehicle text is a plate with the internal number in parentheses after it; holds tells whether
// nbId is that number.
struct NbCase {
    const char* vehicleText;
    const char* nbId;
    bool holds;
};

// Without this gtest would print a failing case as raw bytes.
void PrintTo(const NbCase& c, std::ostream* os) { *os << c.vehicleText << " / " << c.nbId; }

class NbMatch : public ::testing::TestWithParam<NbCase> {};

TEST_P(NbMatch, MatchesExactlyBetweenTheParentheses)
{
    const NbCase& c = GetParam();
    EXPECT_EQ(VehicleTextHoldsNbId(c.vehicleText, c.nbId), c.holds) << c.vehicleText << " / " << c.nbId;
}

// The number must match whole, so 12 is not found in (112) or (123), nor 1 in (12). With two pairs
// of parentheses the last one counts: (12)345(7) holds 7 and not 12. An empty number matches
// nothing, not even (), and the plate itself may be missing.
const NbCase kNbCases[] = {
    {"京A12345(12)", "12", true},
    {"京A12345(112)", "12", false},
    {"京A12345(123)", "12", false},
    {"京A12345(12)", "1", false},
    {"京A12345(12)", "2", false},
    {"京A(12)345(7)", "7", true},
    {"京A(12)345(7)", "12", false},
    {"京A12345", "12", false},
    {"京A12345()", "", false},
    {"", "", false},
    {"(12)", "12", true},
};

INSTANTIATE_TEST_SUITE_P(Table, NbMatch, ::testing::ValuesIn(kNbCases));

// A driver number loses its first two characters, and a text too short for that gives an empty
// one. The task number loses RWD only where it is present, so a bare number passes through
// unchanged.
TEST(ListTexts, DriverNumberAndTaskNumber)
{
    EXPECT_EQ(DriverNumber("JS17"), "17");
    EXPECT_EQ(DriverNumber("JS"), "");
    EXPECT_EQ(DriverNumber("J"), "");
    EXPECT_EQ(TaskNumberFromListText("RWD2024001"), "2024001");
    EXPECT_EQ(TaskNumberFromListText("RWD"), "");
    EXPECT_EQ(TaskNumberFromListText("2024001"), "2024001");
}

TEST(ColumnSortTest, SameColumnReversesAndAnotherStartsAscending)
{
    struct Step {
        int click;
        int column;
        bool ascending;
    };
    // All steps run on one sort. It starts at column 0 ascending, so the first click on 0 already
    // reverses it; moving to 3, 1 or back to 0 starts ascending again, whatever direction that
    // column had before.
    const Step steps[] = {{0, 0, false}, {0, 0, true}, {3, 3, true}, {3, 3, false}, {1, 1, true}, {0, 0, true}};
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
    EXPECT_GT(CompareCells("abc", "ABD", false), 0);
    EXPECT_GT(CompareCells("9", "10", true), 0) << "numbers compare as text";
    // By code point 京 (U+4EAC) comes before 沪 (U+6CAA), so a plain comparison of the characters
    // would fail here. The expected order is that of the pinyin, hu before jing.
    EXPECT_LT(CompareCells("沪", "京", true), 0) << "the original text order";
}

// In the order userid, creater, PID, userType, as the bodies below show.
const SessionValues kSession{"u7", "张三", "p1", "1"};

TEST(RequestBodies, DispatchCarriesTheRowAndTheSession)
{
    DispatchValues v;
    v.strRwdId = "2024001";
    v.strCarId = "501";
    v.strFangliang = "8.5";
    v.strBiaohao = "C30";
    v.strCqName = "一厂";
    v.strGdName = "工地甲";
    v.strDriverId = "17";
    const Json::Value body = DispatchBody(v, kSession);
    const std::pair<const char*, const char*> expected[] = {
        {"rwdID", "2024001"}, {"carID", "501"},  {"fangliang", "8.5"}, {"biaohao", "C30"},
        {"cq_name", "一厂"},  {"gd_name", "工地甲"}, {"userid", "u7"},   {"creater", "张三"},
        {"PID", "p1"},        {"userType", "1"}, {"driverID", "17"},
    };
    // The size is compared as well, so a member added to the body fails the test until it is
    // listed here.
    EXPECT_EQ(body.size(), std::size(expected));
    for (const auto& [key, value] : expected) {
        // Volumes and ids travel as text, so a number 8.5 would fail. A missing member reads as
        // null and stops here too.
        ASSERT_TRUE(body[key].isString()) << key;
        EXPECT_EQ(body[key].asString(), value) << key;
    }
}

// The members without a value are still sent, as empty texts; leaving them out would fail both the
// count and the type check.
TEST(RequestBodies, TemporaryDriverIsFlaggedAndOtherwiseEmpty)
{
    const Json::Value body = TempDriverBody("", "501", kSession);
    const std::pair<const char*, const char*> expected[] = {
        {"driverID", ""},   {"flag", "1"},    {"name", ""},         {"vehicleID", "501"},
        {"bodyID", ""},     {"licenceNum", ""}, {"phoneNum", ""},   {"userid", "u7"},
        {"creater", "张三"}, {"PID", "p1"},    {"userType", "1"},
    };
    EXPECT_EQ(body.size(), std::size(expected));
    for (const auto& [key, value] : expected) {
        ASSERT_TRUE(body[key].isString()) << key;
        EXPECT_EQ(body[key].asString(), value) << key;
    }
}

}  // namespace
