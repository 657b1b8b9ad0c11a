// The two readings of a number in the simulated server: the number a text
// begins with, and a text that is a number and nothing else.
#include "sim/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Runs each sample text through three readings and compares them with the table: the leading
// number as a double, the whole text as an int, and whether a number begins the text at all. The
// rows are picked so that the readings part from each other. Two plain tests after the table cover
// overflow and the wider result types.
struct NumberCase {
    const char* name;
    std::string text;
    double leading; // LeadingNumber
    std::optional<int> whole; // WholeNumber<int>
    bool begins; // NumberAtStart finds one
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumberCases : public ::testing::TestWithParam<NumberCase> { };

TEST_P(NumberCases, ReadsBothWays)
{
    const NumberCase& c = GetParam();
    EXPECT_DOUBLE_EQ(sim::LeadingNumber(c.text), c.leading);
    EXPECT_EQ(sim::WholeNumber<int>(c.text), c.whole);
    // Tells "0" from "abc": both give a leading value of 0, but a number begins only the first.
    EXPECT_EQ(sim::NumberAtStart(c.text).has_value(), c.begins);
}

// "99999999999" fits a double but not an int, so its leading value is kept while the whole reading
// is empty.
INSTANTIATE_TEST_SUITE_P(Texts, NumberCases,
    ::testing::Values(NumberCase { "Integer", "12", 12, 12, true }, NumberCase { "Negative", "-3", -3, -3, true },
        NumberCase { "Decimal", "12.5", 12.5, std::nullopt, true },
        NumberCase { "Blanks", " \t8", 8, std::nullopt, true }, NumberCase { "Unit", "8方", 8, std::nullopt, true },
        NumberCase { "Empty", "", 0, std::nullopt, false }, NumberCase { "OnlyBlanks", "  ", 0, std::nullopt, false },
        NumberCase { "Word", "abc", 0, std::nullopt, false }, NumberCase { "Zero", "0", 0, 0, true },
        NumberCase { "BeyondInt", "99999999999", 99999999999, std::nullopt, true },
        NumberCase { "Plus", "+5", 0, std::nullopt, false }),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST(Numbers, LeadingIntegerBeyondIntReadsZero)
{
    EXPECT_EQ(sim::LeadingInteger(" 42t"), 42);
    // Overflow gives 0, neither a clamped nor a wrapped value.
    EXPECT_EQ(sim::LeadingInteger("99999999999"), 0);
}

TEST(Numbers, WholeNumberOfEachType)
{
    EXPECT_EQ(sim::WholeNumber<long long>("20261216001"), 20261216001LL);
    EXPECT_EQ(sim::WholeNumber<double>("104.06"), 104.06);
    // A single trailing blank is enough to refuse the whole text.
    EXPECT_FALSE(sim::WholeNumber<double>("104.06 "));
    EXPECT_FALSE(sim::WholeNumber<long long>("HT2026001"));
}

} // namespace
