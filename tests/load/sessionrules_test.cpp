// The rules of the automatic receipts and of the reload timer.
#include "app/model/sessionrules.h"

#include <gtest/gtest.h>

namespace {

TEST(SessionRules, AutomaticReceiptIsDueForFinishedErpTasksOldEnough)
{
    struct Case {
        const char* remark;
        const char* altime;
        bool bIconsLeft;
        int minutes;
        bool bDue;
    };
    // Most rows change one condition of a row that is due, so a failing row points to the
    // condition that broke. Age alone decides between the first two: 40 minutes against a limit of
    // 40 is due, 39 is not.
    const Case cases[] = {
        { "ERP", "1", false, 40, true }, // exactly huidantime
        { "ERP", "1", false, 39, false }, // one minute short
        { "ERP", "3", false, 500, true }, { "ERP", "1", true, 500, false }, // an icon still on its trip
        { "ERP ", "1", false, 500, false }, // more than "ERP"
        { "erp", "1", false, 500, false }, // other case
        { "", "1", false, 500, false }, { "ERP", "0", false, 500, false }, // altime 0
        { "ERP", "", false, 500, false }, { "ERP", "2x", false, 500, true }, // its leading digits
    };
    // The limit is the last argument, held at 40 for each row. The streamed text names the row,
    // since the line number is the same for all of them.
    for (const Case& c : cases)
        EXPECT_EQ(AutoReceiptDue(c.remark, c.altime, c.bIconsLeft, c.minutes, 40), c.bDue)
            << "'" << c.remark << "' altime " << c.altime << " icons " << c.bIconsLeft << " minutes " << c.minutes;
}

TEST(SessionRules, AgeInWholeMinutesRoundsHalfASecondAway)
{
    const struct {
        long long ms;
        // The values fit rounding to whole seconds first, halves away from zero, then dropping the
        // unfinished minute: 59499 ms is 59 s, so 0; 59500 ms is 60 s, so 1; -59500 ms is -60 s,
        // so -1.
        int minutes;
    } cases[] = { { 0, 0 }, { 59499, 0 }, { 59500, 1 }, { 60000, 1 }, { 2399999, 40 }, { -59499, 0 }, { -59500, -1 },
        { -120000, -2 } };
    for (const auto& c : cases)
        EXPECT_EQ(AgeMinutes(c.ms), c.minutes) << c.ms;
}

TEST(SessionRules, ReloadTimerStopsAtADayOrMore)
{
    EXPECT_EQ(ReloadPeriodMs(5), 300000);
    // 1439 minutes is the longest period still given in milliseconds, 86340000; one minute more is
    // a full day and gives 0.
    EXPECT_EQ(ReloadPeriodMs(1439), 1439 * 60000);
    EXPECT_EQ(ReloadPeriodMs(1440), 0);
    EXPECT_EQ(ReloadPeriodMs(5000), 0);
}

} // namespace

TEST(SessionRules, QuietLinkText)
{
    struct Case {
        long long seconds;
        const char* text;
    };
    // The text starts at two full minutes and the minutes are cut, not rounded: 179 s still says
    // 2. They do not turn into hours either, so 3600 s says 60.
    const Case cases[] = { { -5, "" }, { 0, "" }, { 119, "" }, { 120, "服务器已 2 分钟无数据" },
        { 179, "服务器已 2 分钟无数据" }, { 180, "服务器已 3 分钟无数据" }, { 3600, "服务器已 60 分钟无数据" } };
    for (const Case& c : cases)
        EXPECT_EQ(QuietLinkText(c.seconds), c.text) << c.seconds;
}
