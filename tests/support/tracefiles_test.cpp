// The trace log's files are kept for a number of days; nothing else goes.
#include "app/support/tracefiles.h"
#include "common/localtime.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using testfiles::LocalTime;

TEST(TraceDays, FromTheKeysText)
{
    const std::pair<const char*, int> cases[] = { { "", 30 }, { "7", 7 }, { "1", 1 }, { "365", 365 }, { "0", 30 },
        { "-3", 30 }, { "abc", 30 }, { "30x", 30 }, { "9999999", 30 } };
    for (const auto& [text, days] : cases)
        EXPECT_EQ(TraceDaysFrom(text), days) << '"' << text << '"';
}

TEST(TraceFiles, OnlyTraceFilesOlderThanTheDaysGo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    // Now is 2024-05-31 12:30; 30 days back is 2024-05-01 12:30.
    const std::time_t now = LocalTime(2024, 5, 31, 12, 30);
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        { "2024_04_01_00.txt", true },
        { "2024_05_01_10.txt", true }, // its hour ended at 11:00
        { "2024_05_01_11.txt", true }, // ended at 12:00, before 12:30
        { "2024_05_01_12.txt", false }, // still running at 12:30 of that day
        { "2024_05_31_12.txt", false },
        { "2023_12_31_23.txt", true },
        // Not the trace log's files.
        { "2024_04_01_00.txt.bak", false },
        { "2024_04_01.txt", false },
        { "notes.txt", false },
        { "2024_13_01_00.txt", false },
        { "2024_04_01_0x.txt", false },
        { "conf.ini", false },
    };
    for (const Case& c : cases)
        std::ofstream(folder + '/' + c.name) << "line\r\n";
    // The in/out and alarm logs of old days stay; so does what a link in
    // the folder points at, and a folder with a trace file's name.
    std::filesystem::create_directories(folder + "/InOutLog");
    std::filesystem::create_directories(folder + "/AlarmLog");
    std::ofstream(folder + "/InOutLog/2024_04_01.txt") << "in\r\n";
    std::ofstream(folder + "/AlarmLog/2024_04_01_00.txt") << "alarm\r\n";
    std::filesystem::create_directories(folder + "/2024_04_02_00.txt");
    const std::string kept = folder + "/elsewhere.txt";
    std::ofstream(kept) << "x";
    ASSERT_EQ(::symlink(kept.c_str(), (folder + "/2024_04_03_00.txt").c_str()), 0);

    const std::vector<std::string> removed = RemoveOldTraceFiles(folder, 30, now);
    std::size_t expected = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(!std::filesystem::exists(folder + '/' + c.name), c.removed) << c.name;
        expected += c.removed ? 1 : 0;
    }
    EXPECT_EQ(removed.size(), expected);
    EXPECT_TRUE(std::filesystem::exists(folder + "/InOutLog/2024_04_01.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/AlarmLog/2024_04_01_00.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/2024_04_02_00.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/2024_04_03_00.txt"));
    EXPECT_TRUE(std::filesystem::exists(kept));

    // Fewer days take more; a missing folder is nothing to do.
    EXPECT_EQ(RemoveOldTraceFiles(folder, 1, now).size(), 1U);
    EXPECT_FALSE(std::filesystem::exists(folder + "/2024_05_01_12.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/2024_05_31_12.txt"));
    EXPECT_TRUE(RemoveOldTraceFiles(folder + "/missing", 30, now).empty());
}

} // namespace
