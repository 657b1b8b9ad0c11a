// The strip's rules without a window: group membership, icon placement,
// bitmaps and the page text.
#include "common/casename.h"
#include "common/pinyincasename.h"
#include "rules/carstaterules.h"

#include "app/model/records.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace carstate;

namespace {

// The middle three members are the arguments of GroupHalf and expected is its result. The name
// appears in failure messages and is also turned into the test's own name, so two rows must not
// share one.
struct MemberCase {
    const char* name;
    int group;
    MemberFacts facts;
    PlantConf conf;
    Half expected;
};

// An empty name means that this plant is not configured. The first text is the main plant, the
// second this station's own.
const PlantConf kNoPlants { "", "" };
const PlantConf kOnlyPlant { "", "二厂" };
const PlantConf kBothPlants { "总厂", "二厂" };

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// MemberCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const MemberCase& c, std::ostream* os)
{
    *os << c.name;
}

class GroupMembership : public ::testing::TestWithParam<MemberCase> { };

TEST_P(GroupMembership, PutsTheIconInItsHalf)
{
    const MemberCase& c = GetParam();
    EXPECT_EQ(GroupHalf(c.group, c.facts, c.conf), c.expected) << c.name;
}

// The same facts can change sides with the configuration. Group 4 with an idle vehicle inside 三厂
// gives None when no plant is configured, because then the inside flag decides. With 二厂 configured
// it gives Upper, because then the plant's name decides.
const MemberCase kMemberCases[] = {
    // No plant configured: every idle vehicle inside a plant goes up.
    { "idle in plant, no plants", kIdleInPlant, { "空闲", true, "三厂" }, kNoPlants, Half::Upper },
    { "idle outside, no plants", kIdleInPlant, { "空闲", false, "三厂" }, kNoPlants, Half::None },
    { "busy in plant, no plants", kIdleInPlant, { "执行中", true, "" }, kNoPlants, Half::None },
    { "group 4 idle outside, no plants", kIdleOutside, { "空闲", false, "" }, kNoPlants, Half::Upper },
    { "group 4 idle inside, no plants", kIdleOutside, { "空闲", true, "三厂" }, kNoPlants, Half::None },
    // Only this station's plant: its vehicles go into the lower half.
    { "only changqu, at it", kIdleInPlant, { "空闲", true, "二厂" }, kOnlyPlant, Half::Lower },
    { "only changqu, elsewhere", kIdleInPlant, { "空闲", true, "三厂" }, kOnlyPlant, Half::None },
    { "only changqu, group 4 elsewhere", kIdleOutside, { "空闲", true, "三厂" }, kOnlyPlant, Half::Upper },
    { "only changqu, group 4 at it", kIdleOutside, { "空闲", true, "二厂" }, kOnlyPlant, Half::None },
    // Both: the main plant up, this station down, others in group 4.
    { "both, main plant", kIdleInPlant, { "空闲", true, "总厂" }, kBothPlants, Half::Upper },
    { "both, station plant", kIdleInPlant, { "空闲", true, "二厂" }, kBothPlants, Half::Lower },
    { "both, other plant", kIdleInPlant, { "空闲", true, "三厂" }, kBothPlants, Half::None },
    { "both, group 4 other plant", kIdleOutside, { "空闲", true, "三厂" }, kBothPlants, Half::Upper },
    { "both, group 4 main plant", kIdleOutside, { "空闲", true, "总厂" }, kBothPlants, Half::None },
    { "group 4 never busy", kIdleOutside, { "执行中", false, "" }, kBothPlants, Half::None },
    { "group 4 never repair", kIdleOutside, { "维修中", true, "三厂" }, kBothPlants, Half::None },
    { "group 4 state words compared whole", kIdleOutside, { "空闲 ", false, "" }, kNoPlants, Half::None },
    // Groups 2 and 3 by state alone.
    { "on task", kOutOnTask, { "执行中", true, "总厂" }, kBothPlants, Half::Upper },
    { "on task, idle vehicle", kOutOnTask, { "空闲", false, "" }, kBothPlants, Half::None },
    { "repair", kUnderRepair, { "维修中", false, "" }, kNoPlants, Half::Upper },
    { "repair, state compared whole", kUnderRepair, { "维修中1", false, "" }, kNoPlants, Half::None },
    { "no such group", 5, { "空闲", true, "" }, kNoPlants, Half::None },
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// so the rows' names with their blanks and commas pass through casename first.
INSTANTIATE_TEST_SUITE_P(Table, GroupMembership, ::testing::ValuesIn(kMemberCases),
    [](const ::testing::TestParamInfo<MemberCase>& info) { return casename::Given(info.param.name); });

// This plain test may share the name of the fixture above, since the table's cases are registered
// under the prefix Table/. The last check configures the main plant alone, a combination that no
// row of the table has.
TEST(GroupMembership, SeparatorShowsWhenEitherPlantIsConfigured)
{
    EXPECT_FALSE(ShowsSeparator(kNoPlants));
    EXPECT_TRUE(ShowsSeparator(kOnlyPlant));
    EXPECT_TRUE(ShowsSeparator({ "总厂", "" }));
}

struct BitmapCase {
    int group;
    BitmapFacts facts;
    int expected;
};

// The output serves twice: in failure reports, and as the text from which the test names below are
// made. Changing it renames the tests.
void PrintTo(const BitmapCase& c, std::ostream* os)
{
    *os << c.group << "/" << c.facts.strCarType << "/" << c.facts.strMotionState << "/" << c.facts.strSpeed;
}

class StripBitmaps : public ::testing::TestWithParam<BitmapCase> { };

TEST_P(StripBitmaps, ChoosesByKindStateAndSpeed)
{
    const BitmapCase& c = GetParam();
    EXPECT_EQ(StripBitmap(c.group, c.facts), c.expected)
        << c.group << " " << c.facts.strCarType << " " << c.facts.strMotionState << " " << c.facts.strSpeed;
}

// For 泵车 the ignition text matters: 194 needs ACC点火 and the on-task group, while the same text in
// the idle group gives 195. Motion words match whole, so 运行中 ends at 201 like an unknown word. For
// 反转 the speed decides: 10 still gives 197, 10.5 gives 200, and text that is no number gives 197
// like a low speed.
const BitmapCase kBitmapCases[] = {
    { kOutOnTask, { "泵车", "ACC点火,定位", "运行", "0" }, 194 },
    { kIdleInPlant, { "泵车", "ACC点火", "运行", "0" }, 195 },
    { kOutOnTask, { "泵车", "ACC熄火", "运行", "0" }, 195 },
    { kUnderRepair, { "泵车", "", "运行", "0" }, 195 },
    { kUnderRepair, { "搅拌车", "", "运行", "0" }, 200 },
    { kIdleInPlant, { "", "", "运行", "0" }, 199 },
    { kIdleOutside, { "", "", "停止", "0" }, 196 },
    { kOutOnTask, { "", "", "怠速", "0" }, 193 },
    { kOutOnTask, { "", "", "卸过料", "0" }, 198 },
    { kOutOnTask, { "", "", "异常", "0" }, 200 },
    { kOutOnTask, { "", "", "反转", "10" }, 197 },
    { kOutOnTask, { "", "", "反转", "10.5" }, 200 },
    { kOutOnTask, { "", "", "反转", "abc" }, 197 },
    { kOutOnTask, { "", "", "未知", "0" }, 201 },
    { kOutOnTask, { "", "", "运行中", "0" }, 201 },
    { kOutOnTask, { "", "", "", "" }, 201 },
};

INSTANTIATE_TEST_SUITE_P(
    Table, StripBitmaps, ::testing::ValuesIn(kBitmapCases), [](const ::testing::TestParamInfo<BitmapCase>& info) {
        // PrintToString runs the PrintTo above. The row's index goes into the name as well,
        // because different rows may reduce to the same words.
        return casename::Numbered(info.index, casename::PinyinWords(::testing::PrintToString(info.param)));
    });

// The rows that icons land on, for a strip of the given size.
std::vector<int> PlaceIcons(IconPlacer& placer, const std::vector<Half>& halves, int width, bool compact)
{
    std::vector<int> ys;
    for (Half h : halves) {
        int x = 0, y = 0;
        // The first refusal ends the loop, so the length of the result is the number of icons that
        // found a place.
        if (!NextIconPos(placer, h, width, compact, x, y))
            break;
        ys.push_back(y);
    }
    return ys;
}

TEST(IconPlacement, CompactLayoutStopsAtTheThirdWrap)
{
    // Width 100: x 5, 35, 65 fit (65 + 26 = 91 < 100); the fourth wraps.
    IconPlacer placer(153);
    // Twenty icons are more than the strip takes, so the walk is ended by the layout and not by
    // the end of the list.
    const std::vector<Half> icons(20, Half::Upper);
    const std::vector<int> ys = PlaceIcons(placer, icons, 100, true);
    // Rows start at 33 and lie 30 apart. Two wraps lead to 63 and 93, and the third ends the walk
    // after nine icons.
    EXPECT_EQ(ys, (std::vector<int> { 33, 33, 33, 63, 63, 63, 93, 93, 93 }));
    int x = 0, y = 0;
    // A width of 1000 has room and the lower half is still empty, so this refusal can come only
    // from what the placer remembers.
    EXPECT_FALSE(NextIconPos(placer, Half::Lower, 1000, true, x, y)) << "the walk has ended for both halves";
}

TEST(IconPlacement, ExpandedLayoutGoesOnWithoutLimit)
{
    IconPlacer placer(600);
    const std::vector<Half> icons(15, Half::Upper);
    const std::vector<int> ys = PlaceIcons(placer, icons, 100, false);
    ASSERT_EQ(ys.size(), 15u);
    // Fifteen icons at three a row need four wraps, one more than the compact layout would
    // survive.
    EXPECT_EQ(ys.back(), 33 + 4 * 30);
}

TEST(IconPlacement, HalvesShareOneRowCounter)
{
    // The lower half starts at half the height + 5; each half wraps on its
    // own pen but both count rows together.
    IconPlacer placer(153);
    // With a height of 153 the lower half starts at 81: 153 / 2 is 76 in whole numbers, plus 5.
    std::vector<Half> icons;
    for (int i = 0; i < 3; ++i)
        icons.push_back(Half::Upper);
    for (int i = 0; i < 10; ++i)
        icons.push_back(Half::Lower);
    const std::vector<int> ys = PlaceIcons(placer, icons, 70, true);
    // Width 70 holds two icons a row: upper 33 33 | wrap 63; lower 81 81 |
    // wrap (row 2) 111 111 | wrap (row 3): stop.
    EXPECT_EQ(ys, (std::vector<int> { 33, 33, 63, 81, 81, 111, 111 }));
}

TEST(IconPlacement, NarrowStripNeverOverrunsInCompactMode)
{
    // A strip narrower than one icon wraps before every icon.
    IconPlacer placer(153);
    const std::vector<int> ys = PlaceIcons(placer, std::vector<Half>(10, Half::Upper), 0, true);
    // Row 33 stays empty because the first icon already wraps. Each icon wraps once and is then
    // placed even though it still does not fit; the third wrap ends the walk after two icons.
    EXPECT_EQ(ys, (std::vector<int> { 63, 93 }));
}

// The first three members are the input of ComputePageState, the others the state expected from
// it.
struct PageCase {
    int tasks;
    int perPage;
    int current;
    int page;
    int count;
    bool prev;
    bool next;
    const char* text;
};

void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.tasks << "/" << c.perPage << "/" << c.current;
}

class PageTexts : public ::testing::TestWithParam<PageCase> { };

TEST_P(PageTexts, CountsClampsAndSetsTheButtons)
{
    const PageCase& c = GetParam();
    const PageState st = ComputePageState(c.tasks, c.perPage, c.current);
    EXPECT_EQ(st.nPageNo, c.page);
    EXPECT_EQ(st.nPageCount, c.count);
    EXPECT_EQ(st.bPrevEnabled, c.prev);
    EXPECT_EQ(st.bNextEnabled, c.next);
    EXPECT_EQ(st.strText, c.text);
}

// The page count rounds up: 13 tasks at 6 a page make 3 pages, 12 make 2. The current page is
// clamped, so -4 becomes 1 and 9 becomes 3. Without tasks the page number is still 1 while the
// text says 0/0. A page size of 0 counts as 1, which gives 7 pages for 7 tasks.
const PageCase kPageCases[] = {
    { 0, 6, 1, 1, 0, false, false, "共0任务,第0/0页" },
    { 0, 6, 3, 1, 0, false, false, "共0任务,第0/0页" },
    { 13, 6, 0, 1, 3, false, true, "共13任务,第1/3页" },
    { 13, 6, -4, 1, 3, false, true, "共13任务,第1/3页" },
    { 12, 6, 1, 1, 2, false, true, "共12任务,第1/2页" },
    { 12, 6, 2, 2, 2, true, false, "共12任务,第2/2页" },
    { 13, 6, 2, 2, 3, true, true, "共13任务,第2/3页" },
    { 13, 6, 9, 3, 3, true, false, "共13任务,第3/3页" },
    { 5, 6, 1, 1, 1, false, false, "共5任务,第1/1页" },
    { 24, 12, 1, 1, 2, false, true, "共24任务,第1/2页" },
    { 7, 0, 1, 1, 7, false, true, "共7任务,第1/7页" },
};

INSTANTIATE_TEST_SUITE_P(
    Table, PageTexts, ::testing::ValuesIn(kPageCases), [](const ::testing::TestParamInfo<PageCase>& info) {
        const PageCase& c = info.param;
        // The current page can be negative, and a minus sign is not allowed in a test name, so the
        // numbers go through casename::Number.
        return casename::Numbered(info.index,
            "Tasks" + casename::Number(c.tasks) + "_PerPage" + casename::Number(c.perPage) + "_At"
                + casename::Number(c.current));
    });

TEST(StripTexts, TooltipsByGroup)
{
    // All fields are filled for all groups, so a text that a tooltip lacks was left out because of
    // the group and not because it was empty.
    VehicleRecord v;
    v.code = "京A1";
    v.finishtime = "2024-05-01 08:00:00";
    v.sorttime = "2024-05-01 09:00:00";
    v.gpstime = "2024-05-01 10:00:00";
    v.states = "ACC点火";
    v.posinfo = "北路";
    v.projectName = "工程甲";
    EXPECT_EQ(StripTooltip(kIdleInPlant, v),
        "车牌号码:京A1\r\n入场时间:2024-05-01 08:00:00\r\n排序时间:2024-05-01 "
        "09:00:00\r\n车辆状态:ACC点火\r\nGPS位置:北路\r");
    // Only this group adds the project. The other tooltips end in a lone \r after the position,
    // here the line is completed and the project follows without a line end.
    EXPECT_EQ(StripTooltip(kOutOnTask, v),
        "车牌号码:京A1\r\nGPS时间:2024-05-01 10:00:00\r\n车辆状态:ACC点火\r\nGPS位置:北路\r\n任务:工程甲");
    EXPECT_EQ(StripTooltip(kUnderRepair, v), StripTooltip(kIdleOutside, v));
    EXPECT_EQ(StripTooltip(kIdleOutside, v),
        "车牌号码:京A1\r\nGPS时间:2024-05-01 10:00:00\r\n车辆状态:ACC点火\r\nGPS位置:北路\r");
}

TEST(StripTexts, IdleInPlantTraceLine)
{
    VehicleRecord v;
    v.code = "京A1";
    v.state = "空闲";
    v.inPlant = true;
    v.plantMarkerId = 7;
    v.finishtime = "08:00";
    v.motionState = "停止";
    // The flag inPlant is written as 1, and the marker's id 7 follows it.
    EXPECT_EQ(IdleInPlantTraceLine(v), "ZCKX京A1,空闲,1,7,08:00,停止");
}

} // namespace
