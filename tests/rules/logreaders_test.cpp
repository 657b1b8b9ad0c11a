// The alarm and in/out log readers, as tables.
#include "app/support/logs.h"
#include "rules/logreaders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(AlarmLine, ColumnsOfALoggedAlarm)
{
    struct Case {
        const char* line;
        AlarmRow row;
    };
    const Case cases[] = {
        // The plate with its number keeps its leading blank; the second state
        // word is the first with "报警".
        { "2026-12-16 08:01:02  川A10001(01),ACC开 超速报警 GPS定位,85,一号厂区南门",
            { "2026-12-16 08:01:02", " 川A10001(01)", "超速报警", "85", "一号厂区南门" } },
        // None with "报警": the last word; one word is the type whatever it says.
        { "2026-12-16 08:01:03  川A1(02),ACC开 GPS定位,0,工地",
            { "2026-12-16 08:01:03", " 川A1(02)", "GPS定位", "0", "工地" } },
        { "2026-12-16 08:01:04  川A1(02), ACC开 ,0,工地",
            { "2026-12-16 08:01:04", " 川A1(02)", "ACC开", "0", "工地" } },
        // A place with commas is cut at its first comma.
        { "2026-12-16 08:01:05  川A1(02),断电报警,3,成都市,武侯区,某路",
            { "2026-12-16 08:01:05", " 川A1(02)", "断电报警", "3", "成都市" } },
        // An empty speed leaves the place where it is.
        { "2026-12-16 08:01:14  浙A1(08),超速报警,,滨江路",
            { "2026-12-16 08:01:14", " 浙A1(08)", "超速报警", "", "滨江路" } },
        { "2026-12-16 08:01:15  浙A1(08),超速报警,1.2.3,y",
            { "2026-12-16 08:01:15", " 浙A1(08)", "超速报警", "1.2.3", "y" } },
        // A missing delimiter: the rest goes to that column, the others stay empty.
        { "2026-12-16 08:01:06  川A1(02),超速报警", { "2026-12-16 08:01:06", " 川A1(02)", "超速报警", "", "" } },
        { "2026-12-16 08:01:07  川A1(02)", { "2026-12-16 08:01:07", " 川A1(02)", "", "", "" } },
        { "garbage", { "garbage ", "", "", "", "" } },
        { "", { " ", "", "", "", "" } },
        // Blanks around the line are trimmed first.
        { "  2026-12-16 08:01:08  川A1(02),超速报警,9,x  ",
            { "2026-12-16 08:01:08", " 川A1(02)", "超速报警", "9", "x" } },
    };
    for (const Case& c : cases) {
        const AlarmRow row = ParseAlarmLine(c.line);
        EXPECT_EQ(row.strTime, c.row.strTime) << c.line;
        EXPECT_EQ(row.strVehicle, c.row.strVehicle) << c.line;
        EXPECT_EQ(row.strType, c.row.strType) << c.line;
        EXPECT_EQ(row.strSpeed, c.row.strSpeed) << c.line;
        EXPECT_EQ(row.strPosition, c.row.strPosition) << c.line;
    }
}

// The alarm list reads back the columns of each alarm as the position
// handling writes it, whatever the state words, the speed and the place hold.
TEST(AlarmLine, ReadsBackWhatTheWriterWrote)
{
    struct Case {
        const char* states;
        const char* speed;
        const char* place;
        const char* type;
        const char* shownPlace;
    };
    const Case cases[] = {
        // State words separated by commas, as the terminal sends several.
        { "ACC点火,超速报警", "30", "杭州市,滨江区", "超速报警", "杭州市" },
        { "ACC点火,GPS定位,紧急报警 断电报警", "12.5", "江南大道", "紧急报警", "江南大道" },
        // An empty or non-numeric speed, state words that read as numbers.
        { "ACC点火,超速报警", "", "滨江路", "超速报警", "滨江路" },
        { "5,超速报警", "", "x", "超速报警", "x" },
        { "ACC点火,7", "--", "江南大道", "7", "江南大道" },
        { "超速报警", "", "", "超速报警", "" },
    };
    for (const Case& c : cases) {
        const std::string line = "2026-12-16 08:01:10  " + AlarmLogText("浙A12345", "08", c.states, c.speed, c.place);
        const AlarmRow row = ParseAlarmLine(line);
        EXPECT_EQ(row.strTime, "2026-12-16 08:01:10") << line;
        EXPECT_EQ(row.strVehicle, " 浙A12345(08)") << line;
        EXPECT_EQ(row.strType, c.type) << line;
        EXPECT_EQ(row.strSpeed, c.speed) << line;
        EXPECT_EQ(row.strPosition, c.shownPlace) << line;
    }
}

TEST(ReportLine, ModesAndFilters)
{
    const std::string line = "2026-12-16 08:00:00  20261216001:川A10001到达工地";
    struct Case {
        std::string line;
        int mode;
        std::string filter;
        bool kept;
    };
    const Case cases[] = {
        { line, 0, "川A10001", true },
        { line, 0, "川A10009", false },
        { line, 0, "", false },
        { line, 1, "20261216001", true },
        { line, 1, "20261216002", false },
        { line, 1, "", false },
        { line, 2, "", true },
        { line, 2, "nothing", true },
        { "   ", 2, "", false },
        // At the first character only: not kept.
        { "川A1 x", 0, "川A1", false },
        // A task number that holds the plate text is kept by the vehicle report.
        { "2026-12-16 08:00:00  20261216001:到达", 0, "1216", true },
    };
    for (const Case& c : cases) {
        const auto row = ParseReportLine(c.line, c.mode, c.filter);
        EXPECT_EQ(row.has_value(), c.kept) << c.line << " / " << c.filter;
    }
    const auto row = ParseReportLine(line + "\t ", 2, "");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->strTime, "2026-12-16 08:00:00");
    EXPECT_EQ(row->strContent, " 20261216001:川A10001到达工地");
}

TEST(LogFile, LinesOfAnyLengthWithTheirEndsStripped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("log.txt").toStdString();
    const std::string longLine(5000, 'x');
    std::ofstream(path, std::ios::binary) << "a\r\n" << longLine << "\r\nb\nc\r\n\r\nlast";
    EXPECT_EQ(ReadLogLines(path), (std::vector<std::string> { "a", longLine, "b", "c", "", "last" }));
    EXPECT_TRUE(ReadLogLines(dir.filePath("missing.txt").toStdString()).empty());
}

} // namespace
