#pragma once

// Rules of the vehicle status strip that need no window: which vehicles a
// state group shows and in which half, where the next icon goes, which
// bitmap an icon takes, and the page text of the board's card panel.

#include <string>

struct VehicleRecord;

namespace carstate {

// The four state groups of the strip.
enum Group : int {
    kIdleInPlant = 1, // "在厂空闲"
    kOutOnTask = 2, // "离厂执行任务"
    kUnderRepair = 3, // "维修中"
    kIdleOutside = 4, // "离厂空闲"
};

// Where a vehicle's icon goes: not shown, the upper half (and the whole strip
// for groups 2 to 4) or the lower half of group 1.
enum class Half { None, Upper, Lower };

// The plants of conf.ini: zhuchangqu (the main plant) and changqu (this
// station's plant); empty when missing.
struct PlantConf {
    std::string strMainPlant;
    std::string strPlant;
};

// The vehicle values that decide membership.
struct MemberFacts {
    std::string strState; // dispatch state: "空闲", "执行中", "维修中"
    bool bInPlant = false;
    std::string strMark; // marker of the last trip event
};

// Whether the vehicle belongs to the group, and where its icon goes.
Half GroupHalf(int group, const MemberFacts& facts, const PlantConf& conf);

// Whether group 1 shows its separator line (either plant configured).
bool ShowsSeparator(const PlantConf& conf);

// The bitmap resource of a strip icon: pump trucks 195 (194 out on a task
// with "ACC点火" among the state words), others under repair 200, else by
// motion state.
struct BitmapFacts {
    std::string strCarType;
    std::string strStates;
    std::string strMotionState;
    std::string strSpeed;
};
int StripBitmap(int group, const BitmapFacts& facts);

// The motion-state bitmap on white: "运行" 199, "停止" 196, "怠速" 193,
// "卸过料" 198, "异常" 200, "反转" 197 up to speed 10 and 200 above, anything
// else 201.
int MotionBitmap(const std::string& motionState, const std::string& speed);

// Placement of icons: one pen per half, one row counter for both.
struct IconPen {
    int x = 5;
    int y = 33;
};
struct IconPlacer {
    IconPen upper;
    IconPen lower;
    int nRows = 0;
    bool bStopped = false;
    int nBottom = 0; // the strip's height: a compact strip shows no icon cut at it

    // stripHeight gives the lower half's start and the bottom.
    explicit IconPlacer(int stripHeight);
};
inline constexpr int kIconSize = 22;
inline constexpr int kIconStep = 30;

// The position of the next icon in the half (Upper or Lower) for a strip of
// this width; false when the compact layout's three rows are used up or the
// next icon would be cut at the strip's bottom, after which every further
// call is false too.
bool NextIconPos(IconPlacer& placer, Half half, int stripWidth, bool compact, int& x, int& y);

// The page state of the board's card panel.
struct PageState {
    int nPageNo = 1; // the current page, clamped
    int nPageCount = 0;
    bool bPrevEnabled = false;
    bool bNextEnabled = false;
    std::string strText; // "共%d任务,第%d/%d页"
};
// The page is kept within 1 and the page count (1 when there is no page);
// each button is enabled only where its move stays within them. cardsPerPage
// comes from boardrules::CardsPerPage, the rule the board and its panel use.
PageState ComputePageState(int taskCount, int cardsPerPage, int currentPage);

// The same values read from a vehicle record.
MemberFacts FactsOf(const VehicleRecord& vehicle);
BitmapFacts BitmapFactsOf(const VehicleRecord& vehicle);

// The tooltip of a strip icon in a group.
std::string StripTooltip(int group, const VehicleRecord& vehicle);

// The trace line that group 1 writes for every vehicle it looks at.
std::string IdleInPlantTraceLine(const VehicleRecord& vehicle);

} // namespace carstate
