// The replies a test scripts for the simulated server, taken in order.
#include "sim/scripts.h"

#include <gtest/gtest.h>

namespace {

// Queues replies for the simulated server and takes them back, HTTP ones by obj and dotype and
// login ones in plain order. A script added with true is used up by one take, one added with false
// keeps answering until Clear. An empty obj or dotype in a script matches whatever is asked.
TEST(Scripts, OnceScriptsGoInOrderAndAStandingOneStays)
{
    sim::Scripts scripts;
    scripts.AddHttp("alldata", "", 500, "first", true);
    scripts.AddHttp("alldata", "", 200, "second", true);
    scripts.AddHttp("", "5", 200, "any fetch", false);
    EXPECT_FALSE(scripts.TakeHttp("login", "1"));
    EXPECT_EQ(*scripts.TakeHttp("alldata", "1")->body, "first");
    EXPECT_EQ(scripts.TakeHttp("alldata", "1")->status, 200);
    // Both "alldata" scripts are used up, and the standing one asks for dotype "5", so nothing
    // matches.
    EXPECT_FALSE(scripts.TakeHttp("alldata", "1"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(*scripts.TakeHttp("kehuguanli", "5")->body, "any fetch");
    scripts.Clear();
    EXPECT_FALSE(scripts.TakeHttp("kehuguanli", "5"));
}

TEST(Scripts, LoginScriptsAreTakenOneByOne)
{
    sim::Scripts scripts;
    scripts.AddLogin({ false, "Login Failed - User Password Is Incorrect" });
    scripts.AddLogin({ true, {} });
    const auto refusal = scripts.TakeLogin();
    ASSERT_TRUE(refusal);
    EXPECT_FALSE(refusal->silent);
    EXPECT_EQ(refusal->refusal, "Login Failed - User Password Is Incorrect");
    const auto silence = scripts.TakeLogin();
    ASSERT_TRUE(silence);
    EXPECT_TRUE(silence->silent);
    EXPECT_FALSE(scripts.TakeLogin());
}

} // namespace
