// Cutting the client's objects out of the push connection's bytes.
#include "sim/streamcutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CutCase {
    const char* name;
    // Each string goes to its own Feed call, so the breaks between them stand for the breaks
    // between reads.
    std::vector<std::string> feeds;
    std::vector<std::string> objects;
    // Bytes still held after the last feed: SplitOverReads ends on {"c, an unfinished object of 3
    // bytes.
    std::size_t pending;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name when a test fails,
// not a dump of its bytes.
void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.name;
}

class StreamCutterCases : public ::testing::TestWithParam<CutCase> { };

TEST_P(StreamCutterCases, CutsWholeObjects)
{
    const CutCase& c = GetParam();
    sim::StreamCutter cutter;
    std::vector<std::string> objects;
    // One cutter takes all the feeds, so an object begun in one can end in a later one. Objects
    // are compared in order, but not by which feed gave them.
    for (const std::string& feed : c.feeds) {
        for (std::string& o : cutter.Feed(feed))
            objects.push_back(std::move(o));
    }
    EXPECT_EQ(objects, c.objects);
    EXPECT_EQ(cutter.Pending(), c.pending);
}

// The lambda turns each name into part of the test's name, so names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Sim, StreamCutterCases,
    ::testing::Values(CutCase { "BackToBack", { R"({"a":1}{"b":{"c":2}})" }, { R"({"a":1})", R"({"b":{"c":2}})" }, 0 },
        CutCase { "WhiteSpaceBetween", { "{\"a\":1}\n  \r\n{\"b\":2}\n" }, { R"({"a":1})", R"({"b":2})" }, 0 },
        CutCase { "BraceInString", { R"({"t":"a}b{"}{"u":1})" }, { R"({"t":"a}b{"})", R"({"u":1})" }, 0 },
        CutCase { "EscapedQuote", { R"({"t":"x\"}"})" }, { R"({"t":"x\"}"})" }, 0 },
        // 0x81 0x7D is one GBK character whose second byte is a closing brace.
        CutCase { "GbkSecondByteBrace", { "{\"t\":\"\x81}\"}", "{\"n\":\x81}}" },
            { "{\"t\":\"\x81}\"}", "{\"n\":\x81}}" }, 0 },
        CutCase { "SplitOverReads", { "{\"a\":{\"b\"", ":1}", "}{\"c" }, { R"({"a":{"b":1}})" }, 3 },
        CutCase { "GarbageBefore", { "xx}}{\"a\":1}" }, { R"({"a":1})" }, 0 }),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(StreamCutter, ForgetsAnObjectThatNeverEnds)
{
    sim::StreamCutter cutter;
    cutter.Feed("{\"a\":\"");
    // With the 6 bytes already fed, this makes kMaxPending + 6, none of which closes the string.
    cutter.Feed(std::string(sim::StreamCutter::kMaxPending, 'x'));
    EXPECT_EQ(cutter.Pending(), 0u);
    // The open string must be forgotten along with the bytes, or this object's braces would count
    // as text.
    EXPECT_EQ(cutter.Feed("{\"b\":1}"), std::vector<std::string> { "{\"b\":1}" });
}

} // namespace
