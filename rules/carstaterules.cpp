/*
 * Decides how vehicles appear in the strips and what the paging line shows. A vehicle record is
 * reduced to small fact structures, from which GroupHalf picks the half of a group's strip and
 * StripBitmap the picture. NextIconPos then hands out positions one by one, with the IconPlacer
 * carrying the state between calls, so the order of calls is the order of the icons.
 * ComputePageState is independent of these and derives page number, buttons and text together.
 */
#include "rules/carstaterules.h"

#include "app/model/records.h"
#include "app/support/numbers.h"

#include <algorithm>
#include <cstdio>

namespace carstate {

namespace {
const char* const kIdle = "空闲";
const char* const kOnTask = "执行中";
const char* const kRepair = "维修中";
} // namespace

Half GroupHalf(int group, const MemberFacts& facts, const PlantConf& conf)
{
    switch (group) {
    case kIdleInPlant: {
        if (facts.strState != kIdle || !facts.bInPlant)
            return Half::None;
        // With no plant configured there is nothing to split by, so every idle vehicle in a plant
        // goes to the upper half.
        const bool noneConfigured = conf.strMainPlant.empty() && conf.strPlant.empty();
        // The main plant is tested first, so a mark matching both names goes to the upper half.
        if (noneConfigured || (!conf.strMainPlant.empty() && conf.strMainPlant == facts.strMark))
            return Half::Upper;
        if (!conf.strPlant.empty() && conf.strPlant == facts.strMark)
            return Half::Lower;
        return Half::None;
    }
    case kOutOnTask:
        return facts.strState == kOnTask ? Half::Upper : Half::None;
    case kUnderRepair:
        return facts.strState == kRepair ? Half::Upper : Half::None;
    case kIdleOutside: {
        if (facts.strState == kOnTask || facts.strState == kRepair)
            return Half::None;
        if (facts.strState == kIdle && !facts.bInPlant)
            return Half::Upper;
        const bool anyConfigured = !conf.strMainPlant.empty() || !conf.strPlant.empty();
        // Catches vehicles in a plant that is not configured here. With plants A and B configured,
        // an idle vehicle marked C gets None from the in-plant group and appears in this one.
        if (facts.bInPlant && anyConfigured && facts.strMark != conf.strMainPlant && facts.strMark != conf.strPlant)
            return Half::Upper;
        return Half::None;
    }
    default:
        return Half::None;
    }
}

bool ShowsSeparator(const PlantConf& conf)
{
    return !conf.strMainPlant.empty() || !conf.strPlant.empty();
}

int MotionBitmap(const std::string& motionState, const std::string& speed)
{
    if (motionState == "运行")
        return 199;
    if (motionState == "停止")
        return 196;
    if (motionState == "怠速")
        return 193;
    if (motionState == "卸过料")
        return 198;
    if (motionState == "异常")
        return 200;
    if (motionState == "反转")
        return ReadLeadingReal(speed) > 10 ? 200 : 197;
    return 201;
}

int StripBitmap(int group, const BitmapFacts& facts)
{
    // Pump trucks come before the repair test, so one under repair shows 195, not 200. Ignition
    // counts only in the on-task group.
    if (facts.strCarType == "泵车") {
        if (group == kOutOnTask && facts.strStates.find("ACC点火") != std::string::npos)
            return 194;
        return 195;
    }
    if (group == kUnderRepair)
        return 200;
    return MotionBitmap(facts.strMotionState, facts.strSpeed);
}

IconPlacer::IconPlacer(int stripHeight)
    : nBottom(stripHeight)
{
    // The lower half has its own pen, starting just below the middle: a height of 100 gives y =
    // 55.
    lower.y = stripHeight / 2 + 5;
}

bool NextIconPos(IconPlacer& placer, Half half, int stripWidth, bool compact, int& x, int& y)
{
    if (placer.bStopped || half == Half::None)
        return false;
    IconPen& pen = half == Half::Lower ? placer.lower : placer.upper;
    // Wraps before placing: at a strip width of 100 an icon at x = 73 stays on the row, while x =
    // 74 starts a new one.
    if (pen.x + 26 >= stripWidth) {
        pen.x = 5;
        pen.y += kIconStep;
        // The row count is shared, so wraps in either half use up the compact limit.
        ++placer.nRows;
    }
    if (compact && (placer.nRows > 2 || pen.y + kIconSize > placer.nBottom)) {
        // Stays set, so every later call on this placer fails for both halves. x and y are left
        // untouched on failure.
        placer.bStopped = true;
        return false;
    }
    x = pen.x;
    y = pen.y;
    pen.x += kIconStep;
    return true;
}

PageState ComputePageState(int taskCount, int cardsPerPage, int currentPage)
{
    PageState st;
    const int perPage = std::max(1, cardsPerPage);
    const int count = std::max(0, taskCount);
    // Rounds up: 13 tasks at 6 a page give 2 + 1 = 3 pages.
    st.nPageCount = count / perPage + (count % perPage ? 1 : 0);
    // The page stays within 1 and the page count; with no task there is no
    // page to move to, so both buttons are disabled.
    st.nPageNo = std::max(1, currentPage);
    // Brings the page back when the list shrinks: page 5 of 3 becomes 3, and the next button is
    // then disabled.
    if (st.nPageNo > st.nPageCount)
        st.nPageNo = std::max(1, st.nPageCount);
    st.bPrevEnabled = st.nPageNo > 1;
    st.bNextEnabled = st.nPageNo < st.nPageCount;
    char buf[96];
    // The text shows 0/0 with no tasks, although nPageNo itself stays 1.
    if (st.nPageCount == 0)
        std::snprintf(buf, sizeof buf, "共%d任务,第%d/%d页", count, 0, 0);
    else
        std::snprintf(buf, sizeof buf, "共%d任务,第%d/%d页", count, st.nPageNo, st.nPageCount);
    st.strText = buf;
    return st;
}

MemberFacts FactsOf(const VehicleRecord& vehicle)
{
    return MemberFacts { vehicle.state, vehicle.inPlant, vehicle.mark };
}

BitmapFacts BitmapFactsOf(const VehicleRecord& vehicle)
{
    // The values are matched by position, so their order must follow the structure; swapped
    // strings would still compile.
    return BitmapFacts { vehicle.carType, vehicle.states, vehicle.motionState, vehicle.veo };
}

std::string StripTooltip(int group, const VehicleRecord& v)
{
    const std::string plate = "车牌号码:" + v.code + "\r\n";
    switch (group) {
    case kIdleInPlant:
        return plate + "入场时间:" + v.finishtime + "\r\n排序时间:" + v.sorttime + "\r\n车辆状态:" + v.states
            + "\r\nGPS位置:" + v.posinfo + "\r";
    case kOutOnTask:
        return plate + "GPS时间:" + v.gpstime + "\r\n车辆状态:" + v.states + "\r\nGPS位置:" + v.posinfo
            + "\r\n任务:" + v.projectName;
    default:
        return plate + "GPS时间:" + v.gpstime + "\r\n车辆状态:" + v.states + "\r\nGPS位置:" + v.posinfo + "\r";
    }
}

std::string IdleInPlantTraceLine(const VehicleRecord& v)
{
    return "ZCKX" + v.code + "," + v.state + "," + std::to_string(v.inPlant ? 1 : 0) + ","
        + std::to_string(v.plantMarkerId) + "," + v.finishtime + "," + v.motionState;
}

} // namespace carstate
