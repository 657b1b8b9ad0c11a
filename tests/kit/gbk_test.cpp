// GBK to UTF-8: ASCII, double-byte characters and invalid bytes mixed.
#include "kit/gbk.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>
#include <string>

namespace {

const std::string kBad = "\xEF\xBF\xBD"; // U+FFFD

TEST(Gbk, ToUtf8KeepsAsciiAndReplacesEachInvalidSequence)
{
    struct Case {
        std::string gbk;
        std::string utf8;
    };
    const Case cases[] = {
        { "", "" },
        { "{\"cmd\":\"1007\"}", "{\"cmd\":\"1007\"}" },
        { kit::Utf8ToGbk("{\"code\":\"川A12345\",\"posinfo\":\"成都市 青羊区{1}\"}"),
            "{\"code\":\"川A12345\",\"posinfo\":\"成都市 青羊区{1}\"}" },
        { "\x81\x40x", "丂x" }, // a second byte in the ASCII range
        { "ab\x80", "ab€" }, // a byte of its own
        { "a\xA1\x40"
          "b",
            "a" + kBad + "b" }, // a pair GBK assigns nothing to is one
        { "a\x81 b", "a" + kBad + " b" }, // a lead byte without its second byte
        { "\xFF"
          "a",
            kBad + "a" },
        { "ab\xB0", "ab" + kBad }, // cut off at the end
        { "\xB0\xA1\xB0\xA1"
          "a\xB0\xA1",
            "啊啊a啊" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::GbkToUtf8(c.gbk), c.utf8) << c.utf8;
}

// What iconv makes of a whole text, or nothing when it fails anywhere.
std::optional<std::string> Iconv(const std::string& gbk)
{
    const iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(gbk.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(gbk.data());
    std::size_t srcLeft = gbk.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || srcLeft != 0)
        return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(Gbk, ToUtf8GivesWhatIconvGivesForEveryCharacter)
{
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0x40; trail <= 0xFF; ++trail) {
            std::string gbk { static_cast<char>(lead), static_cast<char>(trail) };
            // A pair iconv reads whole is one character; a lead byte with a
            // second-range byte it cannot read, one invalid sequence.
            std::optional<std::string> expected = Iconv(gbk);
            if (!expected && lead >= 0x81 && lead <= 0xFE && trail != 0x7F && trail != 0xFF) {
                expected = kBad;
            } else if (!expected) {
                const std::optional<std::string> first = Iconv(gbk.substr(0, 1));
                const std::optional<std::string> second = Iconv(gbk.substr(1));
                expected = first.value_or(kBad) + second.value_or(kBad);
            }
            // Followed by a byte that no lead byte takes as its second.
            ASSERT_EQ(kit::GbkToUtf8(gbk + " "), *expected + " ") << lead << " " << trail;
        }
    }
}

TEST(Gbk, Utf8IsValidOnlyWhenEverySequenceIsWhole)
{
    struct Case {
        std::string text;
        bool valid;
    };
    const std::string ascii = "{\"header\":{\"obj\":\"x\"}}"; // longer than one run of eight
    const Case cases[] = {
        { "", true },
        { "abc", true },
        { "abcdefgh", true },
        { ascii, true },
        { ascii + "川" + ascii, true },
        { "成都市青羊区", true },
        { std::string("a\0b", 3), true },
        { "\xC3\xA9", true },
        { "\xF0\x9F\x98\x80", true },
        { "\x80", false }, // a continuation byte of its own
        { "abcdefg\x80", false }, // last byte of a run of eight
        { "abcdefgh\x80", false }, // first byte after a run
        { ascii + "\xFF", false },
        { "\xC0\x80", false }, // a lead byte no character has
        { "\xF5\x80\x80\x80", false },
        { "abcdefg\xE5\xB7", false }, // a sequence cut at the end
        { "abcdefgh\xE5\xB7"
          "abcdefgh",
            false }, // a sequence cut by ASCII
        { "abcdefg\xE5\xB7\x9D"
          "abcdefgh",
            true }, // a character across a run's end
        { "\xE5\xB7\x9D\xE5\xB7\x9D\xE5\xB7\x9D\xE5", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::IsValidUtf8(c.text), c.valid) << c.text;
}

} // namespace
