// Where the full load puts a vehicle icon on its card; numbers written the C
// way.
#include "app/model/loadrules.h"

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

// Phase 1 is the way from plant to site and phase 2 the way back, each with a progress from 0 to
// 100. The mark names the place last reported, and with flag 2 the distance from it gives the
// progress.
TEST(LoadRules, InitialIconPlace)
{
    struct Case {
        const char* mark;
        int flag;
        // Divided by the route and cut to whole percent before use. From the site, 2.59 of 10 is
        // 25.9, cut to 25, and 100 less 25 is 75; cutting after the subtraction would give 74.
        double distance;
        // A route of "0.1" or less, or an empty one, counts as no length. The icon then stays at
        // the start of its phase instead of the distance being divided by it.
        const char* route;
        int phase;
        // On the road the value stays within 1 to 99: 15 of 10 from the plant would be 150 and
        // becomes 99. The ends 0 and 100 appear only for flags 1 and 3.
        int progress;
    };
    // The task's site is "工地", its plant "厂区".
    const Case cases[] = {
        { "工地", 1, 0, "10", 1, 100 },
        { "工地", 3, 0, "10", 1, 100 },
        { "工地", 2, 2.5, "10", 2, 75 }, // a quarter of the way back done
        { "工地", 2, 2.59, "10", 2, 75 }, // the whole part, not rounded
        { "工地", 2, 0, "10", 2, 99 }, // just left: 100 becomes 99
        { "工地", 2, 12, "10", 2, 1 }, // past the plant: below 0 becomes 1
        { "工地", 2, 5, "0.1", 2, 99 }, // no route length
        { "工地", 2, 5, "", 2, 99 },
        { "工地", 0, 5, "10", 1, 1 },
        { "厂区", 1, 0, "10", 2, 0 },
        { "厂区", 3, 0, "10", 2, 0 },
        { "厂区", 2, 2.5, "10", 1, 25 },
        { "厂区", 2, 0, "10", 1, 1 },
        { "厂区", 2, 15, "10", 1, 99 },
        { "厂区", 2, 5, "0.05", 1, 1 },
        { "厂区", 0, 0, "10", 2, 99 },
        { "别处", 2, 5, "10", 1, 1 },
        { "", 1, 0, "10", 1, 1 },
    };
    for (const Case& c : cases) {
        const IconPlace place = InitialIconPlace(c.mark, c.flag, c.distance, c.route, "工地", "厂区");
        EXPECT_EQ(place.phase, c.phase) << c.mark << " " << c.flag << " " << c.distance << " " << c.route;
        EXPECT_EQ(place.progress, c.progress) << c.mark << " " << c.flag << " " << c.distance << " " << c.route;
    }
}

TEST(LoadRules, FormatsLikePercentF)
{
    EXPECT_EQ(FormatF(30.2), "30.200000");
    // A negative number that rounds to zero keeps its minus sign, as printf does.
    EXPECT_EQ(FormatF(-0.0000004), "-0.000000");
    EXPECT_EQ(FormatF(120), "120.000000");
}

TEST(LoadRules, FullLoadReplyThatCannotBeTaken)
{
    struct Case {
        const char* name;
        // Views into string literals, so they stay valid for the whole test.
        std::vector<std::string_view> lines;
        // Empty means the reply can be taken. Otherwise it is the server's msg if that is text, or
        // one of the two fixed messages.
        const char* failure;
    };
    const Case cases[] = {
        { "records", { R"({"header":{"obj":"kehuguanli"},"body":{}})" }, "" },
        { "empty plant", {}, "" },
        { "blank lines only", { "", "  " }, "" },
        { "records after a blank line", { "", R"({"header":{"obj":"biaozhu"},"body":{"id":1}})" }, "" },
        { "records after a bad line", { "{oops", R"({"header":{"obj":"biaozhu"},"body":{"id":1}})" }, "" },
        { "success without records", { R"({"result":"success","msg":""})" }, "" },
        { "refused", { R"({"result":"failed","msg":"会话已失效"})" }, "会话已失效" },
        { "refused in its body", { R"({"header":{},"body":{"result":"failure","msg":"稍后"}})" }, "稍后" },
        { "refused without msg", { R"({"result":"failure"})" }, kLoadRefused },
        { "refused with a msg that is no text", { R"({"result":"failure","msg":7})" }, kLoadRefused },
        { "result that is no text", { R"({"result":0,"msg":"x"})" }, "x" },
        { "no JSON", { "<html>502</html>" }, kLoadUnreadable },
        { "JSON but no object", { "[1,2]", "\"text\"" }, kLoadUnreadable },
        { "not UTF-8", { "{\"result\":\"\xff\"}" }, kLoadUnreadable },
    };
    // One JSON object among the lines is enough to make a reply readable, and blank lines count
    // neither way. Any result but the text "success" is a refusal, even the number 0.
    for (const Case& c : cases)
        EXPECT_EQ(AllDataFailure(c.lines), c.failure) << c.name;
}
