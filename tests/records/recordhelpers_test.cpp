// Pinyin initials, distances and integer texts.
#include "app/model/recordhelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PinyinTest, InitialByZonePosition)
{
    const struct {
        int number;
        const char* letter; // "-" when the letter stays as it was
    } cases[] = {
        { 1601, "A" },
        { 1636, "A" },
        { 1637, "B" },
        { 2077, "C" },
        { 2078, "D" },
        { 3105, "J" },
        { 3106, "K" },
        { 3721, "N" },
        { 3722, "O" },
        { 3729, "O" },
        { 3730, "P" },
        { 4557, "T" },
        { 4558, "W" },
        { 5589, "Z" },
        { 1600, "-" },
        { 5590, "-" },
        { 5601, "-" },
        { 0, "-" },
        { -5, "-" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        std::string letter = "-";
        PinyinInitial(c.number, letter);
        EXPECT_EQ(letter, c.letter);
    }
}

TEST(PinyinTest, InitialsOfText)
{
    const struct {
        const char* text;
        const char* initials;
    } cases[] = {
        { "中国", "ZG" }, { "，中国", "ZG" }, { "中，国", "ZG" }, // a symbol adds nothing, not the letter before it
        { "北京a上海1", "BJSH" }, // ASCII adds nothing
        { "abc", "" }, { "", "" }, { "啊", "A" }, { "亍中", "Z" }, // second-level character: nothing
        { "仭中国", "ZG" }, // an extension character is stepped over whole
        { "中仭国", "ZG" }, { "长江\xF0\x9F\x98\x80路", "CJL" }, // not in GBK at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out = "stale";
        PinyinInitials(c.text, out);
        EXPECT_EQ(out, c.initials);
    }
}

TEST(DistanceTest, KilometresBetweenPositions)
{
    const struct {
        double lat1, lng1, lat2, lng2;
        double km;
    } cases[] = {
        { 30, 120, 31, 120, 111.1989233 }, // one degree of latitude
        { 31, 120, 30, 120, 111.1989233 }, { 60, 120, 60, 121, 55.5994627 }, // one degree of longitude at 60 degrees
        { 30.5, 120.5, 30.5, 120.5, 0 }, // the same place
        { 0.05, 120, 31, 120, 0 }, // an unknown position
        { 30, 120, 31, -0.09, 0 }, { -30, -120, -31, -120, 111.1989233 }, // southern and western positions are known
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(DistanceKm(c.lat1, c.lng1, c.lat2, c.lng2), c.km, 1e-4);
    }
}

TEST(IntegerTextTest, SignedDecimalIntegers)
{
    const struct {
        const char* text;
        bool integer;
    } cases[] = {
        { "-12", true },
        { "007", true },
        { "+3", true },
        { "0", true },
        { "123456789012345", true },
        { "", false },
        { "-", false },
        { "+", false },
        { "5a", false },
        { "a5", false },
        { " 5", false },
        { "5 ", false },
        { "1.5", false },
        { "--1", false },
        { "1-", false },
        { "１", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsIntegerText(c.text), c.integer);
    }
}

} // namespace
