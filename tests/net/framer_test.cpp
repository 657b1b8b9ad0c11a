// The push framer: whole objects out of a GBK byte stream.
#include "app/net/pushframer.h"
#include "app/net/pushmessages.h"
#include "app/support/jsonutil.h"
#include "kit/gbk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Chunk {
    std::string bytes;
    std::time_t at;
};

struct FramingCase {
    const char* name;
    std::vector<Chunk> chunks;
    // The messages cut after each chunk, in order, all chunks together.
    std::vector<std::string> expected;
};

std::string Msg(const std::string& cmd, const std::string& extra = "")
{
    return "{\"header\":{\"cmd\":\"" + cmd + "\"},\"body\":{" + extra + "}}";
}

// A GBK character whose second byte is a brace or a backslash.
const std::string kGbkTrailOpen = "\xB0\x7B";
const std::string kGbkTrailClose = "\xB0\x7D";
const std::string kGbkTrailBackslash = "\xB0\x5C";

// The messages a receive path would hand on: objects with a header. (Pieces
// of a dropped message may still be cut as inner objects; they carry no
// header and are ignored.)
std::vector<std::string> CutAll(const std::vector<Chunk>& chunks)
{
    CPushFramer framer;
    std::vector<std::string> out;
    for (const Chunk& c : chunks) {
        framer.Append(c.bytes, c.at);
        std::string m;
        while (framer.Next(m)) {
            Json::Value doc;
            if (ParseJson(m, doc) && doc.isObject() && doc.isMember("header"))
                out.push_back(m);
        }
    }
    return out;
}

void PrintTo(const FramingCase& c, std::ostream* os)
{
    *os << c.name;
}

class FramingTable : public ::testing::TestWithParam<FramingCase> { };

TEST_P(FramingTable, CutsWholeMessages)
{
    const FramingCase& c = GetParam();
    EXPECT_EQ(CutAll(c.chunks), c.expected);
}

const std::string kA = Msg("8000", "\"result\":\"succeed\"");
const std::string kB = Msg("1009", "\"groupname\":\"g1\"");
const std::string kBraces = Msg("1011", "\"code\":\"a}b{c\\\"}\"");
// A lead and a second byte that GBK assigns nothing to, then "}" in the text:
// E5 7D would be a character, but E5 is the second byte of the pair.
const std::string kGbkUnassigned = Msg("1011", "\"code\":\"\xAB\xE5}\"");
const std::string kGbk = "{\"header\":{\"cmd\":\"1011\"},\"body\":{\"code\":\"" + kGbkTrailClose + kGbkTrailOpen
    + kGbkTrailBackslash + "\"}}";

INSTANTIATE_TEST_SUITE_P(Push, FramingTable,
    ::testing::Values(FramingCase { "TwoInOneRead", { { kA + kB, 100 } }, { kA, kB } },
        FramingCase { "WhiteSpaceBetween", { { "\r\n " + kA + "\n\n" + kB + "\r\n", 100 } }, { kA, kB } },
        FramingCase { "SplitAcrossReads", { { kA.substr(0, 10), 100 }, { kA.substr(10) + kB, 101 } }, { kA, kB } },
        FramingCase { "SplitInThreeReads",
            { { kA.substr(0, 5), 100 }, { kA.substr(5, 7), 100 }, { kA.substr(12), 100 } }, { kA } },
        // The first part arrives after a long quiet spell; the rest soon after.
        FramingCase {
            "SplitAfterQuietSpell", { { kA, 100 }, { kB.substr(0, 9), 500 }, { kB.substr(9), 505 } }, { kA, kB } },
        // A first part that waited more than 20 s is dropped; the next object
        // is still cut, the orphan tail of the old one being skipped.
        FramingCase { "StalePartDropped", { { kA.substr(0, 9), 100 }, { kA.substr(9) + kB, 121 } }, { kB } },
        FramingCase { "TwentySecondsIsNotStale", { { kA.substr(0, 9), 100 }, { kA.substr(9), 120 } }, { kA } },
        // Bytes left over after a cut keep the time they arrived at.
        FramingCase { "LeftoverKeepsItsTime",
            { { kA + kB.substr(0, 4), 100 }, { kB.substr(4, 4), 115 }, { kB.substr(8), 125 } }, { kA } },
        FramingCase { "BracesInStrings", { { kBraces + kA, 100 } }, { kBraces, kA } },
        FramingCase { "GbkSecondByteBrace", { { kGbk + kA, 100 } }, { kit::GbkToUtf8(kGbk), kA } },
        FramingCase { "GbkUnassignedPairIsOneCharacter", { { kGbkUnassigned + kA, 100 } },
            { Msg("1011", "\"code\":\"\xEF\xBF\xBD}\""), kA } },
        FramingCase { "GbkCharSplitAcrossReads", { { kGbk.substr(0, 44), 100 }, { kGbk.substr(44), 100 } },
            { kit::GbkToUtf8(kGbk) } },
        // Text between objects ends in the first byte of a character whose
        // second byte, a "{", comes with the next read.
        FramingCase { "GbkLeadAtEndOfReadBetweenObjects", { { "ab\xB0", 100 }, { "\x7B" + kA, 100 } }, { kA } },
        FramingCase { "StrayCloseBraceDropped", { { kA + "}" + kB, 100 } }, { kA, kB } },
        FramingCase { "StrayCloseBraceBeforeFirst", { { "}}" + kA, 100 } }, { kA } },
        FramingCase { "TextBeforeObjectDropped", { { "ab" + kA, 100 } }, { kA } },
        FramingCase { "NothingButWhiteSpace", { { "\r\n  \n", 100 }, { kA, 101 } }, { kA } },
        FramingCase { "NestedObjects", { { "{\"header\":{\"b\":{\"c\":1}},\"d\":[{}]}" + kA, 100 } },
            { "{\"header\":{\"b\":{\"c\":1}},\"d\":[{}]}", kA } }),
    [](const ::testing::TestParamInfo<FramingCase>& info) { return std::string(info.param.name); });

TEST(PushFramer, ConvertsGbkToUtf8)
{
    CPushFramer framer;
    framer.Append(kit::Utf8ToGbk("{\"text\":\"该用户已在别处登录\"}"), 100);
    std::string m;
    ASSERT_TRUE(framer.Next(m));
    EXPECT_EQ(m, "{\"text\":\"该用户已在别处登录\"}");
}

// A message of 90 KB, read 30 KB at a time, comes through whole.
TEST(PushFramer, LargeMessageInSeveralReads)
{
    CPushFramer framer;
    const std::string message = "{\"header\":{\"cmd\":\"1016\"},\"body\":\"" + std::string(90 * 1024, 'x') + "\"}";
    std::string m;
    for (std::size_t at = 0; at < message.size(); at += 30720) {
        ASSERT_TRUE(framer.Append(std::string_view(message).substr(at, 30720), 100));
        EXPECT_EQ(framer.Next(m), at + 30720 >= message.size());
    }
    EXPECT_EQ(m, message);
}

TEST(PushFramer, OverflowDropsBufferAndChunk)
{
    CPushFramer framer;
    const std::string open = "{\"body\":\"" + std::string(1000000, 'x');
    ASSERT_TRUE(framer.Append(open, 100));
    // 1000009 + 48567 = 1048576: refused, and the buffered bytes go too.
    std::size_t dropped = 0;
    EXPECT_FALSE(framer.Append(std::string(48567, 'y'), 100, &dropped));
    EXPECT_EQ(dropped, 1048576u);
    EXPECT_EQ(framer.Buffered(), 0u);
    std::string m;
    EXPECT_FALSE(framer.Next(m));
    // The next data start afresh.
    EXPECT_TRUE(framer.Append(kA, 101));
    ASSERT_TRUE(framer.Next(m));
    EXPECT_EQ(m, kA);
}

TEST(PushFramer, JustBelowOverflowIsKept)
{
    CPushFramer framer;
    const std::string open = "{\"body\":\"" + std::string(1000000, 'x');
    ASSERT_TRUE(framer.Append(open, 100));
    ASSERT_TRUE(framer.Append(std::string(48564, 'y') + "\"}", 100));
    std::string m;
    ASSERT_TRUE(framer.Next(m));
    EXPECT_EQ(m.size(), 1048575u);
}

TEST(PushFramer, ClientMessagesFrameAndParse)
{
    struct Case {
        std::string bytes;
        std::string cmd;
        const char* member;
        std::string value;
    };
    const std::vector<Case> cases = {
        { MakeLoginMessage("张三", "p\"w}"), "1000", "pass", "p\"w}" },
        { MakeLogoutMessage(), "1001", "data", "" },
        { MakeClientReadyMessage(), "1008", "client", "true" },
        { MakeGroupAckMessage("组7"), "1010", "groupid", "组7" },
    };
    std::string all;
    for (const Case& c : cases)
        all += c.bytes;
    // GBK on the wire: the Chinese user name is two bytes a character.
    EXPECT_NE(cases[0].bytes.find(kit::Utf8ToGbk("张三")), std::string::npos);

    CPushFramer framer;
    framer.Append(all, 100);
    for (const Case& c : cases) {
        std::string m;
        ASSERT_TRUE(framer.Next(m)) << c.cmd;
        Json::Value doc;
        ASSERT_TRUE(ParseJson(m, doc)) << m;
        EXPECT_EQ(JsonText(doc["header"], "cmd"), c.cmd);
        EXPECT_EQ(JsonText(doc["body"], c.member), c.value);
    }
    Json::Value login;
    ASSERT_TRUE(ParseJson(kit::GbkToUtf8(cases[0].bytes), login));
    EXPECT_EQ(JsonText(login["body"], "name"), "张三");
    EXPECT_EQ(JsonText(login["body"], "ver"), "4.6936");
    EXPECT_EQ(JsonText(login["body"], "type"), "json_dispatch");
    EXPECT_TRUE(login["body"]["mode"].isString());
}

} // namespace
