// Numbers read from the start of a text the C way, in the C locale.
#include "app/support/numbers.h"
#include "common/casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

namespace {

// Plain decimals (the positions and speeds of the reports) are read apart
// from the rest: every text reads as strtod and strtoll read it, to the bit.
TEST(ReadLeading, ReadsEveryTextAsTheCLibraryDoes)
{
    const char* const texts[] = { "120.050000", "30.6598213", "0.1", "2.675", "-0", "-0.0", "-0.5", "5.", "007", "-12",
        "1e5", "+3", " 2", "0x10", "inf", "nan", "12abc", "1.2.3", "-", ".5", "-.5", "1.7976931348623157e308",
        "123456789012345678901234567890.5", "0.00000000000000000000000000000001", "9007199254740993",
        "99999999999999999999", "-2147483649", "2147483647", "4294967296" };
    for (const char* text : texts) {
        const double real = std::strtod(text, nullptr);
        const double read = ReadLeadingReal(text);
        EXPECT_EQ(std::memcmp(&read, &real, sizeof real), 0) << text << " " << read << " " << real;
        const long long whole = std::strtoll(text, nullptr, 10);
        EXPECT_EQ(ReadLeadingLong(text), whole) << text;
        EXPECT_EQ(ReadLeadingInt(text), static_cast<int>(std::clamp<long long>(whole, INT_MIN, INT_MAX))) << text;
    }
}

// Each text as the four readings give it: the real, the long long, the int
// kept within its range and the int that is 0 beyond it.
struct ReadingCase {
    const char* text;
    double real;
    long long whole;
    int clamped;
    int orZero;
};

void PrintTo(const ReadingCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class Readings : public ::testing::TestWithParam<ReadingCase> { };

TEST_P(Readings, AgreeUpToTheRangeOfTheirType)
{
    const ReadingCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ReadLeadingReal(c.text), c.real);
    EXPECT_EQ(ReadLeadingLong(c.text), c.whole);
    EXPECT_EQ(ReadLeadingInt(c.text), c.clamped);
    EXPECT_EQ(ReadLeadingIntOrZero(c.text), c.orZero);
}

const ReadingCase kReadingCases[] = {
    // No number: empty, a word or a unit, a sign alone, two signs, white
    // space alone.
    { "", 0, 0, 0, 0 },
    { "abc", 0, 0, 0, 0 },
    { "km", 0, 0, 0, 0 },
    { "-", 0, 0, 0, 0 },
    { "+-3", 0, 0, 0, 0 },
    { " \t\r\n", 0, 0, 0, 0 },
    // Every kind of C white space before the number is skipped; a full-width
    // blank is no white space.
    { " 12x", 12, 12, 12, 12 },
    { " 12abc", 12, 12, 12, 12 },
    { " \t\n\v\f\r12", 12, 12, 12, 12 },
    { "　5", 0, 0, 0, 0 },
    // A sign, leading zeros, a unit or a Chinese word after the number.
    { "0", 0, 0, 0, 0 },
    { "40", 40, 40, 40, 40 },
    { "+5", 5, 5, 5, 5 },
    { "  +3", 3, 3, 3, 3 },
    { "-3", -3, -3, -3, -3 },
    { "-0", 0, 0, 0, 0 },
    { "007", 7, 7, 7, 7 },
    { "2x", 2, 2, 2, 2 },
    { "42abc", 42, 42, 42, 42 },
    { "12.5km", 12.5, 12, 12, 12 },
    { "  -2.25km", -2.25, -2, -2, -2 },
    { "8方", 8, 8, 8, 8 },
    { " 8 9", 8, 8, 8, 8 },
    // A fraction or an exponent ends a whole number; hexadecimal is read as a
    // real only.
    { "1.5", 1.5, 1, 1, 1 },
    { "2.5", 2.5, 2, 2, 2 },
    { "+7.25", 7.25, 7, 7, 7 },
    { "0.5", 0.5, 0, 0, 0 },
    { "-0.5", -0.5, 0, 0, 0 },
    { "1e5", 1e5, 1, 1, 1 },
    { "0x10", 16, 0, 0, 0 },
    // The ends of int, and beyond them.
    { "2147483647", 2147483647.0, 2147483647, INT_MAX, INT_MAX },
    { "2147483648", 2147483648.0, 2147483648LL, INT_MAX, 0 },
    { "-2147483648", -2147483648.0, -2147483648LL, INT_MIN, INT_MIN },
    { "-2147483649", -2147483649.0, -2147483649LL, INT_MIN, 0 },
    { "99999999999", 99999999999.0, 99999999999LL, INT_MAX, 0 },
    { "-99999999999", -99999999999.0, -99999999999LL, INT_MIN, 0 },
    { "99999999999999", 99999999999999.0, 99999999999999LL, INT_MAX, 0 },
    { "-99999999999999", -99999999999999.0, -99999999999999LL, INT_MIN, 0 },
    { "99999999999999999999", 1e20, LLONG_MAX, INT_MAX, 0 },
    { "-99999999999999999999", -1e20, LLONG_MIN, INT_MIN, 0 },
};

INSTANTIATE_TEST_SUITE_P(
    Table, Readings, ::testing::ValuesIn(kReadingCases), [](const ::testing::TestParamInfo<ReadingCase>& info) {
        return casename::Numbered(info.index, casename::Words(info.param.text));
    });

// A user's locale that writes a decimal comma does not change the reading.
TEST(ReadLeading, TheUsersLocaleIsNotUsed)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* const commaLocales[] = { "de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8" };
    const char* set = nullptr;
    for (const char* name : commaLocales)
        if ((set = std::setlocale(LC_ALL, name)))
            break;
    if (!set)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const double real = ReadLeadingReal(" 2.5 km");
    const double real2 = ReadLeadingReal("2,5");
    const long long whole = ReadLeadingLong("1.000");
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_DOUBLE_EQ(real, 2.5);
    EXPECT_DOUBLE_EQ(real2, 2);
    EXPECT_EQ(whole, 1);
}

} // namespace
