// Rules of the dispatch board without a window: paging, columns, the plant
// filter, the vehicle menu of each place, the volume questions, the card
// pictures and the places of the vehicle icons on a card.
#include "app/support/textutil.h"
#include "common/casename.h"
#include "rules/boardrules.h"
#include "rules/carstaterules.h"
#include "rules/vehiclemenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

using namespace boardrules;

namespace {

// The first four fields are the arguments of CardGridFor and CardsPerPage; the last three are the
// grid they must give.
struct GridCase {
    bool bDouble;
    bool bMore;
    int nRows;
    int nColumns;
    CardColumns mode;
    int nPerPage;
    int nPerRow;
};

class CardGrids : public ::testing::TestWithParam<GridCase> { };

TEST_P(CardGrids, FollowTheColumnMode)
{
    const GridCase& c = GetParam();
    const CardGrid grid = CardGridFor(c.bDouble, c.bMore, c.nRows, c.nColumns);
    EXPECT_EQ(grid.mode, c.mode);
    EXPECT_EQ(grid.nPerPage, c.nPerPage);
    EXPECT_EQ(grid.nPerRow, c.nPerRow);
    // The page size has a second way in besides the grid. Both must agree, or the number of cards
    // laid out on a page would differ from the number the page count is worked out with.
    EXPECT_EQ(CardsPerPage(c.bDouble, c.bMore, c.nRows, c.nColumns), c.nPerPage);
}

// Single gives 6 rows of 1 card and Double 6 rows of 2. Several starts at three columns and
// multiplies rows by columns, so 2 rows of 5 give 10. A row count of 0 or below counts as one row,
// so -2 rows of 4 give 4. 100000 times 100000 does not fit an int, and the page size stops at the
// largest int instead of wrapping to a wrong or negative number.
const GridCase kGrids[] = {
    { false, false, 0, 0, CardColumns::Single, 6, 1 },
    { true, false, 0, 0, CardColumns::Double, 12, 2 },
    { true, true, 4, 3, CardColumns::Double, 12, 2 }, // double wins over "多列"
    { false, true, 4, 3, CardColumns::Several, 12, 3 },
    { false, true, 2, 5, CardColumns::Several, 10, 5 },
    { false, true, 4, 2, CardColumns::Single, 6, 1 }, // two columns are not several
    { false, false, 4, 3, CardColumns::Single, 6, 1 }, // "多列" not checked
    { false, true, 0, 3, CardColumns::Several, 3, 3 }, // no row count: one row, never 0 a page
    { false, true, -2, 4, CardColumns::Several, 4, 4 },
    { false, true, 100000, 100000, CardColumns::Several, 2147483647, 100000 },
};

// Google Test takes only letters, digits and underscores in a parameter name and needs each name
// to be unique. The counts therefore go through casename::Number, since a bare "-2" would be
// refused.
INSTANTIATE_TEST_SUITE_P(
    Table, CardGrids, ::testing::ValuesIn(kGrids), [](const ::testing::TestParamInfo<GridCase>& info) {
        const GridCase& c = info.param;
        return casename::Numbered(info.index,
            std::string(c.bDouble ? "Double" : "Single") + (c.bMore ? "More" : "") + "_Rows" + casename::Number(c.nRows)
                + "_Columns" + casename::Number(c.nColumns));
    });

TEST(Paging, MissingRowCountNeverDividesByZero)
{
    // No row count with three columns leaves 3 cards a page. Seven tasks then need 7 / 3 rounded
    // up, which is 3 pages, and the seventh task is alone on the last one.
    const int per = CardsPerPage(false, true, 0, 3);
    const carstate::PageState st = carstate::ComputePageState(7, per, 1);
    EXPECT_EQ(st.nPageCount, 3);
    EXPECT_EQ(PageOfTask(7, per), 3);
}

struct PageOfCase {
    int n;
    int per;
    int page;
};

// Tasks are counted from 1, so the last task of a full page stays on it: with 6 a page, task 6 is
// on page 1 and task 7 on page 2. A page size of 0 acts as 1, which puts task 2 on page 2.
TEST(Paging, TasksFallOnPagesByTheirPlaceInTheList)
{
    const PageOfCase cases[] = { { 1, 6, 1 }, { 6, 6, 1 }, { 7, 6, 2 }, { 12, 6, 2 }, { 13, 6, 3 }, { 12, 12, 1 },
        { 13, 12, 2 }, { 1, 0, 1 }, { 2, 0, 2 } };
    for (const PageOfCase& c : cases)
        EXPECT_EQ(PageOfTask(c.n, c.per), c.page) << c.n << " at " << c.per;
}

// Each row asks for page 1 at the single-column size of 6 cards, so 12 tasks fill two pages
// exactly and the thirteenth opens a third. With no task the page number stays 1 while the text
// says 0 of 0, so the text cannot be built from nPageNo alone.
TEST(Paging, PageTextsOfTheBoard)
{
    struct Case {
        int tasks;
        int page;
        int count;
        bool prev;
        bool next;
        const char* text;
    };
    const Case cases[] = {
        { 12, 1, 2, false, true, "共12任务,第1/2页" },
        { 13, 1, 3, false, true, "共13任务,第1/3页" },
        { 0, 1, 0, false, false, "共0任务,第0/0页" }, // no task: no page to move to
        { 6, 1, 1, false, false, "共6任务,第1/1页" },
    };
    for (const Case& c : cases) {
        const carstate::PageState st = carstate::ComputePageState(c.tasks, CardsPerPage(false, false, 0, 0), 1);
        EXPECT_EQ(st.nPageNo, c.page);
        EXPECT_EQ(st.nPageCount, c.count);
        EXPECT_EQ(st.bPrevEnabled, c.prev) << c.tasks;
        EXPECT_EQ(st.bNextEnabled, c.next) << c.tasks;
        EXPECT_EQ(st.strText, c.text);
    }
}

// The second argument is the card's index on the page, counted from 0; the index modulo the cards
// per row gives the column and the quotient gives the row. Rows are 90 apart from a top of 3, so
// index 5 in a single column lies at 3 + 5 * 90 = 453. In the three-column grid cards stand edge
// to edge, which puts index 2 at 2 * 634 = 1268, while the double grid leaves a gap between 616
// and 647.
TEST(Paging, CardPlacesPerMode)
{
    const CardGrid single = CardGridFor(false, false, 0, 0);
    EXPECT_EQ(CardRect(single, 0, 0, 0, 1000), QRect(0, 3, 995, 87));
    EXPECT_EQ(CardRect(single, 5, 0, 0, 1000), QRect(0, 453, 995, 87));
    const CardGrid dbl = CardGridFor(true, false, 0, 0);
    EXPECT_EQ(CardRect(dbl, 0, 0, 0, 1300), QRect(0, 3, 616, 87));
    EXPECT_EQ(CardRect(dbl, 1, 0, 0, 1300), QRect(647, 3, 616, 87));
    EXPECT_EQ(CardRect(dbl, 2, 0, 0, 1300), QRect(0, 93, 616, 87));
    const CardGrid several = CardGridFor(false, true, 2, 3);
    EXPECT_EQ(CardRect(several, 2, 0, 0, 2000), QRect(1268, 3, 634, 87));
    // The fourth card of a page starts the second row at the left edge.
    EXPECT_EQ(CardRect(several, 3, 0, 0, 2000), QRect(0, 93, 634, 87));
}

// An empty filter and "全部厂区" both mean no filter, even for a task that has no plant. Once a plant
// is chosen the names must match, so a task without a plant is hidden.
TEST(PlantFilter, EmptyAndAllPlantsShowEveryTask)
{
    EXPECT_TRUE(PlantFilterShows("", "一号厂区"));
    EXPECT_TRUE(PlantFilterShows("全部厂区", "一号厂区"));
    EXPECT_TRUE(PlantFilterShows("全部厂区", ""));
    EXPECT_TRUE(PlantFilterShows("一号厂区", "一号厂区"));
    EXPECT_FALSE(PlantFilterShows("一号厂区", "二号厂区"));
    EXPECT_FALSE(PlantFilterShows("一号厂区", ""));
}

// Leading blanks and text after the digits are tolerated, so " 1" and "2页" are accepted. The
// number must then lie between 1 and the page count, which refuses every jump when there are no
// pages. A number too long for an int is refused too and must not wrap into the range.
TEST(JumpPage, RefusesPagesOutsideTheRange)
{
    struct Case {
        const char* typed;
        int count;
        bool ok;
        int page;
    };
    const Case cases[] = {
        { "2", 3, true, 2 },
        { "3", 3, true, 3 },
        { " 1", 3, true, 1 },
        { "2页", 3, true, 2 },
        { "0", 3, false, 0 },
        { "-1", 3, false, 0 },
        { "4", 3, false, 0 },
        { "", 3, false, 0 },
        { "abc", 3, false, 0 },
        { "1", 0, false, 0 },
        { "99999999999999", 3, false, 0 },
    };
    for (const Case& c : cases) {
        int page = 0;
        EXPECT_EQ(JumpPageTarget(c.typed, c.count, page), c.ok) << c.typed;
        // The page is compared after an accepted jump only; what a refused one leaves in it is not
        // fixed here.
        if (c.ok) {
            EXPECT_EQ(page, c.page) << c.typed;
        }
    }
}

// Reduces a menu to its texts in display order, so that one comparison covers wording, order and
// count, and a failed size check can print the whole menu.
std::vector<std::string> Texts(const std::vector<MenuEntry>& items)
{
    std::vector<std::string> texts;
    for (const MenuEntry& e : items)
        texts.push_back(e.text);
    return texts;
}

// A state that is none of the three known ones, such as an empty text, gets the three items that
// do not depend on the state. A trailing blank is enough to make "空闲 " unknown.
TEST(IconMenu, ItemsByDispatchState)
{
    struct Case {
        const char* state;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        { "空闲", { "派单", "排序", "设置为维修状态", "查看车辆位置", "车辆报告", "删除车辆" } },
        { "维修中", { "设置为正常状态", "查看车辆位置", "车辆报告", "删除车辆" } },
        { "执行中", { "查看车辆位置", "回车", "取消出车", "车辆报告", "删除车辆" } },
        { "", { "查看车辆位置", "车辆报告", "删除车辆" } },
        { "空闲 ", { "查看车辆位置", "车辆报告", "删除车辆" } }, // the whole text is compared
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(VehicleMenuFor(VehicleMenuPlace::Icon, c.state)), c.items) << c.state;
    // Ids do not follow the display order: 710 stands between 700 and 701. An id must therefore be
    // read from the entry and not worked out from its position.
    const std::vector<MenuEntry> idle = VehicleMenuFor(VehicleMenuPlace::Icon, "空闲");
    EXPECT_EQ(idle[0].id, 700);
    EXPECT_EQ(idle[1].id, 710);
    EXPECT_EQ(idle[2].id, 701);
}

// The menu each place builds for each dispatch state: its texts and menu
// ids, and the command each id chosen there gives.
struct VehicleMenuItem {
    int id;
    const char* text;
    VehicleCommand command;
};

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct VehicleMenuCase {
    const char* name;
    VehicleMenuPlace place;
    const char* state;
    std::vector<VehicleMenuItem> items;
};

class VehicleMenus : public ::testing::TestWithParam<VehicleMenuCase> { };

TEST_P(VehicleMenus, ItemsAndCommandsOfThePlace)
{
    const VehicleMenuCase& c = GetParam();
    const std::vector<MenuEntry> items = VehicleMenuFor(c.place, c.state);
    // Stops the test on a different count, because the loop below indexes both lists with the same
    // i and would otherwise read past the end of the shorter one.
    ASSERT_EQ(items.size(), c.items.size()) << testing::PrintToString(Texts(items));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].text, c.items[i].text) << i;
        EXPECT_EQ(items[i].id, c.items[i].id) << c.items[i].text;
        // Sends the id of the built menu back through VehicleCommandAt, so the menu and the
        // command lookup are held to the same table. An item added to one and not to the other
        // fails here.
        EXPECT_EQ(VehicleCommandAt(c.place, items[i].id), c.items[i].command) << c.items[i].text;
    }
}

using Command = VehicleCommand;
// Deleting has the id 630 and not 606, because 606 belongs to a task command of the same card
// menu.
const std::vector<VehicleMenuItem> kCardMenu { { 600, "回车", Command::Return },
    { 601, "取消出车", Command::CancelTrip }, { 602, "查看位置", Command::ShowPosition },
    { 603, "运输状况", Command::TransportState }, { 604, "车辆管理器", Command::Manager },
    { 605, "车辆报告", Command::Report }, { 630, "删除车辆", Command::Delete } };
// The first six card items under ids 20 higher, without the delete item.
const std::vector<VehicleMenuItem> kViewMenu { { 620, "回车", Command::Return },
    { 621, "取消出车", Command::CancelTrip }, { 622, "查看位置", Command::ShowPosition },
    { 623, "运输状况", Command::TransportState }, { 624, "车辆管理器", Command::Manager },
    { 625, "车辆报告", Command::Report } };
// These three items appear in the icon menu for every state of the table, though others may stand
// between them: a busy vehicle has its return and cancel items after the position.
const VehicleMenuItem kIconPosition { 703, "查看车辆位置", Command::ShowPosition };
const VehicleMenuItem kIconReport { 706, "车辆报告", Command::Report };
const VehicleMenuItem kIconDelete { 707, "删除车辆", Command::Delete };

// "离线" stands for a state the icon menu has no items of its own for, so just the three shared ones
// remain.
INSTANTIATE_TEST_SUITE_P(Places, VehicleMenus,
    ::testing::Values(
        VehicleMenuCase { "IconIdle", VehicleMenuPlace::Icon, "空闲",
            { { 700, "派单", Command::Dispatch }, { 710, "排序", Command::SortTime },
                { 701, "设置为维修状态", Command::SetRepair }, kIconPosition, kIconReport, kIconDelete } },
        VehicleMenuCase { "IconInRepair", VehicleMenuPlace::Icon, "维修中",
            { { 702, "设置为正常状态", Command::SetNormal }, kIconPosition, kIconReport, kIconDelete } },
        VehicleMenuCase { "IconBusy", VehicleMenuPlace::Icon, "执行中",
            { kIconPosition, { 704, "回车", Command::Return }, { 705, "取消出车", Command::CancelTrip }, kIconReport,
                kIconDelete } },
        VehicleMenuCase { "IconOffline", VehicleMenuPlace::Icon, "离线", { kIconPosition, kIconReport, kIconDelete } },
        // A card and the task view offer the same items whatever the state.
        VehicleMenuCase { "CardIdle", VehicleMenuPlace::Card, "空闲", kCardMenu },
        VehicleMenuCase { "CardInRepair", VehicleMenuPlace::Card, "维修中", kCardMenu },
        VehicleMenuCase { "CardBusy", VehicleMenuPlace::Card, "执行中", kCardMenu },
        VehicleMenuCase { "CardUnknownVehicle", VehicleMenuPlace::Card, "", kCardMenu },
        VehicleMenuCase { "TaskViewIdle", VehicleMenuPlace::TaskView, "空闲", kViewMenu },
        VehicleMenuCase { "TaskViewInRepair", VehicleMenuPlace::TaskView, "维修中", kViewMenu },
        VehicleMenuCase { "TaskViewBusy", VehicleMenuPlace::TaskView, "执行中", kViewMenu },
        VehicleMenuCase { "TaskViewUnknownVehicle", VehicleMenuPlace::TaskView, "", kViewMenu }),
    [](const ::testing::TestParamInfo<VehicleMenuCase>& info) { return std::string(info.param.name); });

// Each place accepts its own ids and gives an empty optional for the rest. Without this, an id
// handed over with the wrong place could run a command that its menu does not offer, such as 630
// in the task view.
TEST(VehicleMenu, AnIdOfAnotherPlaceGivesNoCommand)
{
    const struct {
        VehicleMenuPlace place;
        int id;
    } cases[] = {
        { VehicleMenuPlace::Icon, 0 },
        { VehicleMenuPlace::Icon, 600 }, // the card's "回车"
        { VehicleMenuPlace::Icon, 708 },
        { VehicleMenuPlace::Card, 704 }, // the icon's "回车"
        { VehicleMenuPlace::Card, 606 }, // the card's "厂区位置", a task command
        { VehicleMenuPlace::TaskView, 630 }, // no "删除车辆" in the task view
        { VehicleMenuPlace::TaskView, 602 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(VehicleCommandAt(c.place, c.id), std::nullopt) << static_cast<int>(c.place) << " " << c.id;
}

// With E planned, D done and V the load to add, D > E is tested before D + V > E, so 12 of 10 is
// already over whatever the load. Both comparisons are strict: 10 of 10 is not over yet, but a
// load of 5 makes 15 and would exceed it, while 5 + 5 = 10 raises no question.
TEST(VolumeQuestions, AskedWhenThePlanIsOrWouldBeExceeded)
{
    struct Case {
        double e, d, v;
        VolumeQuestion q;
    };
    const Case cases[] = {
        { 10, 10, 5, VolumeQuestion::WouldExceed },
        { 10, 12, 0, VolumeQuestion::AlreadyOver },
        { 10, 12, 5, VolumeQuestion::AlreadyOver },
        { 10, 5, 5, VolumeQuestion::None }, // D + V = E
        { 10, 0, 3, VolumeQuestion::None },
        { 0, 0, 0, VolumeQuestion::None },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DispatchVolumeQuestion(c.e, c.d, c.v), c.q) << c.e << " " << c.d << " " << c.v;
    EXPECT_EQ(VolumeQuestionText(VolumeQuestion::AlreadyOver), "已完成量已经超过预计总量，还要继续派车吗？");
    EXPECT_EQ(VolumeQuestionText(VolumeQuestion::WouldExceed), "此操作会使运输总量超出预计总量，还要继续派车吗？");
}

// The two "泵车" rows differ in the ignition text and get different pictures at the same motion and
// speed. A "罐车" goes by its motion, and an empty or unlisted motion gets the same picture as "未知".
// For "反转" the speed counts as well: "10" gives 177 but "10.5" gives the picture of "异常", so the
// speed text must not be cut to a whole number.
TEST(CardPictures, ByKindIgnitionMotionAndSpeed)
{
    struct Case {
        const char* carType;
        const char* states;
        const char* motion;
        const char* speed;
        int bitmap;
    };
    const Case cases[] = {
        { "泵车", "ACC点火,定位", "运行", "30", 174 },
        { "泵车", "ACC熄火", "运行", "30", 175 },
        { "罐车", "", "停止", "0", 176 },
        { "罐车", "", "怠速", "0", 173 },
        { "罐车", "", "未知", "0", 181 },
        { "罐车", "", "异常", "0", 180 },
        { "罐车", "", "反转", "10", 177 },
        { "罐车", "", "反转", "10.5", 180 },
        { "罐车", "", "卸过料", "0", 178 },
        { "罐车", "", "运行", "40", 179 },
        { "罐车", "", "", "0", 181 },
        { "罐车", "", "飞行", "0", 181 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardVehicleBitmap(c.carType, c.states, c.motion, c.speed), c.bitmap) << c.motion << c.speed;
}

// The bar ends at 84 + 320 = 404. An icon on the road has its left edge at 84 plus its per cent of
// 320, so 50 per cent gives 244. Icons are 22 high, which puts them at 48 - 22 = 26 above the bar
// or at 48 + 12 = 60 below it.
const QRect kBar(84, 48, 320, 12);
const QRect kCard(0, 0, 634, 87);

TEST(IconPlaces, SevenWaitingTrucksTakeSixPlacesAndTheSeventhStays)
{
    // A trip holds its phase and then its progress: seven trucks on the way out at 0 per cent.
    std::vector<IconTrip> trips(7, IconTrip { 1, 0 });
    trips[3].nProgress = -1; // unknown progress waits at the plant too
    const std::vector<IconSlot> places = PlaceCardIcons(trips, kBar, kCard);
    ASSERT_EQ(places.size(), 7u);
    // Two columns and three rows, filled row by row in steps of 24, the icon's 22 and a gap of 2.
    const QPoint expected[6] = { { 3, 20 }, { 27, 20 }, { 3, 44 }, { 27, 44 }, { 3, 68 }, { 27, 68 } };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(places[i].kind, IconSlot::Move) << i;
        EXPECT_EQ(places[i].rect, QRect(expected[i], QSize(22, 22))) << i;
    }
    // With all six places taken, the seventh gets Keep and not Hide: it has no new place but is
    // not removed. Its rectangle is not checked, so callers should look at the kind first.
    EXPECT_EQ(places[6].kind, IconSlot::Keep);
}

// Trucks on the road at the same or nearly the same per cent stand side by
// side along the bar, each whole, none over another.
TEST(IconPlaces, TrucksAtOnePlaceOnTheRoadStandSideBySide)
{
    const std::vector<IconTrip> trips = {
        { 1, 50 },
        { 1, 50 },
        { 1, 51 },
        { 2, 50 },
        { 2, 50 },
        { 1, 99 },
        { 1, 99 },
    };
    const std::vector<IconSlot> places = PlaceCardIcons(trips, kBar, kCard);
    EXPECT_EQ(places[0].rect, QRect(244, 26, 22, 22)); // the first keeps its own place
    for (std::size_t i = 0; i < places.size(); ++i) {
        ASSERT_EQ(places[i].kind, IconSlot::Move) << i;
        const QRect& rc = places[i].rect;
        // Moving aside happens along the bar and never across it, since the side tells the way out
        // from the way back. Trucks of different phases can therefore share a left edge.
        EXPECT_EQ(rc.top(), trips[i].nPhase == 1 ? 26 : 60) << i; // still above or below the bar
        EXPECT_GE(rc.left(), kBar.left() - 11) << i;
        EXPECT_LE(rc.left(), kBar.left() + kBar.width()) << i;
        for (std::size_t k = 0; k < i; ++k)
            EXPECT_FALSE(rc.intersects(places[k].rect)) << i << " over " << k;
    }
    // The second moves beside the first, the next to the free place nearest
    // to its own.
    EXPECT_EQ(places[1].rect.left(), 268);
    // 51 per cent gives 84 + 163 = 247. One step of 24 to the left, 223, still shares a pixel
    // column with the icon at 244, and one to the right, 271, overlaps the one at 268. Two steps
    // to the right give 295, which is free.
    EXPECT_EQ(places[2].rect.left(), 295);
    // 99 per cent gives 400, already taken by the truck before it. A step to the right would be
    // 424, beyond the limit of 404, so this one goes left to 376.
    EXPECT_EQ(places[6].rect.left(), 376);
}

// Progress of 100 or more puts a truck at the site in either phase, so 150 is accepted and takes
// the second place, 449 + 24 = 473. Phase 0 means no trip and hides the icon whatever its
// progress. On the way back 25 per cent is still measured from the bar's left end: 84 + 80 = 164.
TEST(IconPlaces, SiteRoadAndNoTrip)
{
    const std::vector<IconTrip> trips = {
        { 1, 100 },
        { 2, 150 },
        { 1, 50 },
        { 2, 50 },
        { 0, 50 },
        { 1, 0 },
        { 2, 25 },
    };
    const std::vector<IconSlot> places = PlaceCardIcons(trips, kBar, kCard);
    EXPECT_EQ(places[0].rect, QRect(449, 20, 22, 22)); // bar right 404 + 45
    EXPECT_EQ(places[1].rect, QRect(473, 20, 22, 22));
    EXPECT_EQ(places[2].rect, QRect(244, 26, 22, 22)); // above the bar on the way out
    EXPECT_EQ(places[3].rect, QRect(244, 60, 22, 22)); // below it on the way back
    EXPECT_EQ(places[4].kind, IconSlot::Hide);
    EXPECT_EQ(places[5].rect, QRect(3, 20, 22, 22)); // the plant side counts on its own
    EXPECT_EQ(places[6].rect, QRect(164, 60, 22, 22));
}

// A plan of zero or less counts as 100 per cent delivered, which avoids the division. The totals
// line departs from this when all its numbers are zero and shows 0.0%, yet shows 100.0% for 5
// delivered without a plan. The summary hides a route of 0.05 that the label still shows, so the
// two have different lower limits.
TEST(CardTexts, PercentRouteAndTotals)
{
    EXPECT_DOUBLE_EQ(DeliveredPercent(0, 0), 100.0);
    EXPECT_DOUBLE_EQ(DeliveredPercent(-3, 2), 100.0);
    EXPECT_DOUBLE_EQ(DeliveredPercent(40, 10), 25.0);
    EXPECT_EQ(SummaryRoute("0.05", true), "--");
    EXPECT_EQ(RouteLabel("0.05", true), "0.05");
    EXPECT_EQ(RouteLabel("0", true), "--");
    EXPECT_EQ(SummaryRoute("12.5", false), "--");
    EXPECT_EQ(SummaryRoute("12.5", true), "12.5");
    EXPECT_EQ(CardTotalsLine(0, 0, 0), "已发车次：0，预计：0.0,交付:0.0,进度:0.0%");
    EXPECT_EQ(CardTotalsLine(7, 80, 20), "已发车次：7，预计：80.0,交付:20.0,进度:25.0%");
    EXPECT_EQ(CardTotalsLine(2, 0, 5), "已发车次：2，预计：0.0,交付:5.0,进度:100.0%");
    EXPECT_EQ(FormatFixed(12.25, 2), "12.25");
}

// Either condition is enough: an empty vehicle number finishes the icon even in phase 1, and phase
// 0 finishes it even with a number.
TEST(Receipt, FinishedIconsHaveNoVehicleOrNoTrip)
{
    EXPECT_TRUE(IsFinishedIcon("", 1));
    EXPECT_TRUE(IsFinishedIcon("1001", 0));
    EXPECT_FALSE(IsFinishedIcon("1001", 1));
    EXPECT_FALSE(IsFinishedIcon("1001", 2));
}

// The alarm pop-up's place among what it must leave readable: the lower
// right when it is free, else the nearest free place up or to the left, and
// the place that covers least when nothing is free.
struct PopupCase {
    const char* name;
    std::vector<QRect> keepClear;
    QPoint expected;
    bool bFree = true; // the place covers none of keepClear
};

// Google Test finds this by argument-dependent lookup, so it must stay in the namespace of
// PopupCase. Failures then show the case name instead of the raw bytes of the struct.
void PrintTo(const PopupCase& c, std::ostream* os)
{
    *os << c.name;
}

class AlarmPopupPlaces : public ::testing::TestWithParam<PopupCase> { };

TEST_P(AlarmPopupPlaces, CoverNothingToRead)
{
    const PopupCase& c = GetParam();
    // The area starts at y = 100, so its foot is at 768 and the lower right place is 1366 - 312 =
    // 1054 by 768 - 230 = 538. A placement that forgot the area's own top would come out 100 too
    // high.
    const QRect area(0, 100, 1366, 668);
    const QSize size(312, 230);
    const QRect place = PlaceAlarmPopup(area, size, c.keepClear);
    EXPECT_EQ(place.size(), size);
    EXPECT_TRUE(area.contains(place)) << place.x() << "," << place.y();
    EXPECT_EQ(place.topLeft(), c.expected);
    for (const QRect& r : c.keepClear) {
        // Where nothing is free the overlap is expected, and only the size, the place and staying
        // inside the area are checked.
        if (c.bFree) {
            EXPECT_FALSE(r.intersects(place)) << "covers " << r.x() << "," << r.y();
        }
    }
}

// The expected places lie whole steps of 24 from the lower right. In the second case five steps
// left, 934, end at 1246 and clear the numbers at 1250, nearer than the seven steps up that would
// also do. In the last case the gap is 200 wide for a pop-up of 312, so at least 112 columns are
// covered; 694 covers 6 on the left and 106 on the right, and wins over equal places farther from
// the corner.
const PopupCase kPopupCases[] = {
    { "NothingToReadTakesTheLowerRight", {}, { 1054, 538 } },
    // The sixth card's "已发车次" at the right and the strip's totals.
    { "ACardsTripsMoveItLeft", { QRect(1250, 600, 100, 20), QRect(600, 695, 280, 16) }, { 934, 538 } },
    // A band of numbers along the foot.
    { "TheStripsIconsMoveItUp", { QRect(0, 700, 1366, 20) }, { 1054, 466 } },
    // The right column taken all the way up: it moves left, at the bottom.
    { "ARightColumnMovesItLeft", { QRect(1200, 100, 166, 668) }, { 886, 538 } },
    { "EverythingTakenKeepsTheLowerRight", { QRect(0, 100, 1366, 668) }, { 1054, 538 }, false },
    // Two columns of numbers with a gap too narrow: the place between
    // them covers least.
    { "NoFreePlaceTakesTheLeastCovered", { QRect(0, 100, 700, 668), QRect(900, 100, 466, 668) }, { 694, 538 }, false },
};

INSTANTIATE_TEST_SUITE_P(Table, AlarmPopupPlaces, ::testing::ValuesIn(kPopupCases),
    [](const ::testing::TestParamInfo<PopupCase>& info) { return std::string(info.param.name); });

} // namespace
