// The desks' sessions as the simulated server keeps them.
#include "sim/sessions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Opens and closes HTTP session keys, then follows push connections by number through login, ready
// and forgetting. Both kinds of state live in one object.
TEST(Sessions, KeysOpenAndCloseOneByOne)
{
    sim::Sessions sessions;
    const std::string first = sessions.Open("demo");
    const std::string second = sessions.Open("demo2");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind("SK", 0), 0u);
    // "SK" and 32 more characters.
    EXPECT_EQ(first.size(), 34u);
    EXPECT_EQ(sessions.LatestKey(), second);
    EXPECT_TRUE(sessions.IsOpen(first));
    sessions.Close(first);
    EXPECT_FALSE(sessions.IsOpen(first));
    EXPECT_TRUE(sessions.IsOpen(second));
    // Closing an older key leaves the latest one in place.
    EXPECT_EQ(sessions.LatestKey(), second);
    sessions.Close(second);
    EXPECT_EQ(sessions.LatestKey(), "");
    EXPECT_FALSE(sessions.IsOpen(""));
}

TEST(Sessions, PushLinksOfAnAccount)
{
    sim::Sessions sessions;
    sessions.LogInPush(3, "demo");
    sessions.LogInPush(1, "demo");
    sessions.LogInPush(2, "demo2");
    sessions.SetReady(1);
    sessions.SetReady(2);
    EXPECT_EQ(sessions.OtherPushLinks("demo", 3), std::vector<int>({ 1 }));
    // 5 is no link of demo, so nothing is left out; the result is in rising order although 3
    // logged in first.
    EXPECT_EQ(sessions.OtherPushLinks("demo", 5), std::vector<int>({ 1, 3 }));
    sessions.ForgetPush(1);
    EXPECT_EQ(sessions.OtherPushLinks("demo", 5), std::vector<int>({ 3 }));
    // Forgetting link 1 also ended its being ready.
    EXPECT_EQ(sessions.ReadyConnections(), std::vector<int>({ 2 }));
    sessions.ForgetAllPush();
    EXPECT_TRUE(sessions.PushLogins().empty());
    EXPECT_TRUE(sessions.ReadyConnections().empty());
}

} // namespace
