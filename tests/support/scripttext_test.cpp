// Script texts of the map calls, without a browser.
#include "app/support/scripttext.h"

#include <gtest/gtest.h>

namespace {

// A single quote passes unchanged because the literal is delimited by double quotes. Angle
// brackets become \x3C and \x3E, so a closing script tag in the data cannot end the script element
// around the call.
TEST(JsStringLiteral, EscapesEverythingThatCouldEndTheLiteral)
{
    // The NUL case passes its length, since a std::string built from the bare literal would stop
    // after the a.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        { "abc 中文", "\"abc 中文\"" },
        { "a\"b", R"("a\"b")" },
        { "a\\b", R"("a\\b")" },
        { "a'b", R"("a'b")" },
        { "l1\nl2\rl3\t", R"("l1\nl2\rl3\t")" },
        { std::string("a\0b", 3), R"("a\x00b")" },
        { "</script>", R"("\x3C/script\x3E")" },
        { "a\u2028b\u2029", R"("a\u2028b\u2029")" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsStringLiteral(c.in), c.out);
}

// Such a text goes into a call unquoted, so a point needs digits on both sides, and a plus sign, a
// blank or an exponent is refused.
TEST(IsScriptNumber, PlainDecimalsOnly)
{
    for (const char* yes : { "0", "12", "-3", "116.397128", "-0.5" })
        EXPECT_TRUE(IsScriptNumber(yes)) << yes;
    for (const char* no : { "", "-", "1.", ".5", "1e5", "0x10", "1,2", " 1", "1;alert(1)", "NaN", "+1" })
        EXPECT_FALSE(IsScriptNumber(no)) << no;
}

// An argument marked false is written bare and must pass as a number. One bad argument or function
// name yields no call at all, not a shortened one.
TEST(BuildScriptCall, QuotesTextsAndSkipsCallsWithABadNumberOrName)
{
    EXPECT_EQ(BuildScriptCall("f", {}), "f()");
    EXPECT_EQ(BuildScriptCall("f", { { "a\")" }, { "12", false } }), R"x(f("a\")",12))x");
    EXPECT_EQ(BuildScriptCall("f", { { "1);evil(", false } }), std::nullopt);
    EXPECT_EQ(BuildScriptCall("f()", {}), std::nullopt);
    EXPECT_EQ(BuildScriptCall("", {}), std::nullopt);
}

// The heading steps up 30 degrees past each point, not halfway: 29 stays 0, 30 gives 45, and 345
// wraps to 0. Negative angles are first brought into the circle, so -20 counts as 340 and gives
// 315.
TEST(VehicleHeading, RoundsToTheNearestOfEightPoints)
{
    const std::pair<const char*, int> cases[] = { { "0", 0 }, { "29", 0 }, { "30", 45 }, { "74", 45 }, { "75", 90 },
        { "344", 315 }, { "345", 0 }, { "359", 0 }, { "", 0 }, { "abc", 0 }, { "180", 180 }, { "-20", 315 },
        { "-40", 315 }, { "-10", 0 }, { "350", 0 }, { "22", 0 }, { "-100", 270 }, { "720", 0 }, { "765", 45 } };
    for (const auto& [dir, heading] : cases)
        EXPECT_EQ(VehicleHeading(dir), heading) << dir;
}

TEST(MapScripts, TheCallsAsThePagesTakeThem)
{
    // Direction 100 lies between 75 and 119 and so becomes 90.
    EXPECT_EQ(PosVhcIconScript("7", "30.1", "120.2", "杭州", "浙A1", "100"),
        R"(posVhcIcon("7","30.1","120.2","杭州","浙A1","0","0","0","0","90","0"))");
    EXPECT_EQ(RemoveVhcScript("7"), R"(removeVhc("7"))");
    EXPECT_EQ(PosCenter2Script("30.1", "120.2"), R"(posCenter2("30.1","120.2"))");
    // The marker id stands unquoted in this call, so a text that is no plain number gives no
    // script.
    EXPECT_EQ(DelUserMarkerScript("12"), "delUserMarker(1,1,1,1,12)");
    EXPECT_EQ(DelUserMarkerScript("12 or 1"), std::nullopt);
    EXPECT_EQ(CrileScript("120.1", "30.2", "500"), "crile(120.1,30.2,500)");
    EXPECT_EQ(CrileScript("120.1", "30.2", "500m"), std::nullopt);
    EXPECT_EQ(Crile2Script("120.1", "30.2", "120.3", "30.1"), "crile2(120.1,30.2,120.3,30.1)");
    EXPECT_EQ(Crile2Script("", "30.2", "120.3", "30.1"), std::nullopt);
}

// An unknown word gives an empty action.
TEST(MarkerRefreshAction, WordsOfTheChangeNotices)
{
    EXPECT_EQ(MarkerRefreshAction("del"), "delete");
    EXPECT_EQ(MarkerRefreshAction("add"), "add");
    EXPECT_EQ(MarkerRefreshAction("modify"), "update");
    EXPECT_EQ(MarkerRefreshAction("other"), "");
}

} // namespace
