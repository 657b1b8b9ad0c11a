// The trim of the texts of replies, notices, conf.ini and log lines.
#include "app/support/textutil.h"
#include "common/casename.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace {

struct TrimCase {
    const char* text;
    std::string_view chars;
    const char* trimmed;
};

void PrintTo(const TrimCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class Trims : public ::testing::TestWithParam<TrimCase> { };

TEST_P(Trims, RemoveTheCharactersAtBothEndsOnly)
{
    const TrimCase& c = GetParam();
    EXPECT_EQ(TrimText(c.text, c.chars), c.trimmed);
}

const TrimCase kTrimCases[] = {
    // White space: a task number, a time, a notice's creator.
    { "  RWD0012 ", kWhiteSpace, "RWD0012" },
    { "\t\r\n2024-05-06 08:00:00\r\n", kWhiteSpace, "2024-05-06 08:00:00" },
    { "\v\fadmin\f\v", kWhiteSpace, "admin" },
    { "a  b", kWhiteSpace, "a  b" },
    { " 工地 一 ", kWhiteSpace, "工地 一" },
    { "　工地　", kWhiteSpace, "　工地　" }, // a full-width blank is no white space
    { " \t\r\n\v\f", kWhiteSpace, "" },
    { "", kWhiteSpace, "" },
    { "x", kWhiteSpace, "x" },
    // Blanks only (the log lines): a carriage return or line feed stays.
    { " \t2024-05-06 08:00:00  京A1234\r", kBlanks, "2024-05-06 08:00:00  京A1234\r" },
    { "\n 报警 \t", kBlanks, "\n 报警" },
    { "\t \t", kBlanks, "" },
};

INSTANTIATE_TEST_SUITE_P(
    Table, Trims, ::testing::ValuesIn(kTrimCases), [](const ::testing::TestParamInfo<TrimCase>& info) {
        return casename::Numbered(info.index, casename::Words(info.param.text));
    });

TEST(Trims, WhiteSpaceUnlessTold)
{
    EXPECT_EQ(TrimText("\r\n sent \f"), "sent");
}

} // namespace
