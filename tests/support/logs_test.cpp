// The three text logs: files by hour and day, folders, line format.
#include "app/support/logs.h"
#include "common/localtime.h"
#include "common/scopedenv.h"
#include "common/testfiles.h"
#include "kit/testresponder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using testfiles::LocalTime;
using testfiles::ReadFile;

class Logs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path().toStdString();
        kit::TestResponder::Get()->SetExeFolder(m_folder);
    }
    void TearDown() override { kit::TestResponder::Get()->Reset(); }
    void SetClock(std::time_t t) { kit::TestResponder::Get()->SetClock(t); }

    QTemporaryDir m_dir;
    std::string m_folder;
};

// A long text (a pushed chunk, a reply) keeps its start, its size and its
// end on its trace line, cut between characters; a text of up to 4096 bytes
// is written whole, with its head or without.
TEST_F(Logs, LongTraceTextIsCut)
{
    SetClock(LocalTime(2024, 5, 1, 7, 0, 0));
    const std::string stamp = "2024-05-01 07:00:00  ";
    // 中 is three bytes: the cut at 2048 falls inside one of them.
    const std::string start = std::string(2047, 'a') + "中";
    const std::string end = "中" + std::string(1023, 'z');
    const std::string middle(1 << 20, 'm');
    struct Case {
        std::string head, text, line;
    };
    const Case cases[] = {
        { "", std::string(4096, 'w'), std::string(4096, 'w') },
        { "12:", std::string(4093, 'w'), "12:" + std::string(4093, 'w') },
        { "", start + middle + end,
            std::string(2047, 'a') + " ...(" + std::to_string(start.size() + middle.size() + end.size()) + " bytes)... "
                + std::string(1023, 'z') },
        { "30719:", start + middle + end,
            "30719:" + std::string(2042, 'a') + " ...(" + std::to_string(6 + start.size() + middle.size() + end.size())
                + " bytes)... " + std::string(1023, 'z') },
    };
    for (const Case& c : cases) {
        std::ofstream(m_folder + "/2024_05_01_07.txt", std::ios::trunc).close();
        if (c.head.empty())
            WriteTraceLog(c.text);
        else
            WriteTraceLog(c.head, c.text);
        FlushLogs();
        EXPECT_EQ(ReadFile(m_folder + "/2024_05_01_07.txt"), stamp + c.line + "\r\n") << c.head << c.text.size();
    }
}

TEST_F(Logs, TraceRollsOverByHour)
{
    SetClock(LocalTime(2024, 5, 1, 7, 59, 59));
    WriteTraceLog("first");
    SetClock(LocalTime(2024, 5, 1, 8, 0, 0));
    WriteTraceLog("second");
    WriteTraceLog("");
    EXPECT_EQ(ReadFile(m_folder + "/2024_05_01_07.txt"), "2024-05-01 07:59:59  first\r\n");
    EXPECT_EQ(ReadFile(m_folder + "/2024_05_01_08.txt"), "2024-05-01 08:00:00  second\r\n2024-05-01 08:00:00  \r\n");
    EXPECT_EQ(TraceLogPath(), m_folder + "/2024_05_01_08.txt");
}

TEST_F(Logs, DailyLogsRollOverAtMidnightAndMakeTheirFolders)
{
    struct Case {
        void (*write)(const std::string&);
        const char* folder;
    };
    for (const Case& c : { Case { &WriteInOutLog, "InOutLog" }, Case { &WriteAlarmLog, "AlarmLog" } }) {
        SetClock(LocalTime(2024, 12, 31, 23, 59, 59));
        c.write("R1:到达工地");
        SetClock(LocalTime(2025, 1, 1, 0, 0, 1));
        c.write("京A123(7),运行,35,某路");
        EXPECT_EQ(ReadFile(m_folder + "/" + c.folder + "/2024_12_31.txt"), "2024-12-31 23:59:59  R1:到达工地\r\n");
        EXPECT_EQ(
            ReadFile(m_folder + "/" + c.folder + "/2025_01_01.txt"), "2025-01-01 00:00:01  京A123(7),运行,35,某路\r\n");
        EXPECT_EQ(LogFileForDay(c.folder, 2024, 12, 31), m_folder + "/" + c.folder + "/2024_12_31.txt");
    }
    EXPECT_EQ(InOutLogPath(), m_folder + "/InOutLog/2025_01_01.txt");
    EXPECT_EQ(AlarmLogPath(), m_folder + "/AlarmLog/2025_01_01.txt");
}

TEST_F(Logs, LinesFromSeveralThreadsStayWhole)
{
    SetClock(LocalTime(2024, 5, 1, 9, 0, 0));
    const std::string text(300, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                WriteInOutLog(text);
        });
    for (std::thread& t : threads)
        t.join();
    const std::string expectedLine = "2024-05-01 09:00:00  " + text + "\r\n";
    std::string all = ReadFile(m_folder + "/InOutLog/2024_05_01.txt");
    std::string expected;
    for (int i = 0; i < 400; ++i)
        expected += expectedLine;
    EXPECT_EQ(all, expected);
}

// A program folder that is not there is no folder to write in: the logs go
// under XDG_STATE_HOME (here the test's own). The trace log makes no folder,
// so the line is lost, and the file it was for is named on standard error.
TEST_F(Logs, MissingLogFolderLosesTheLineAndSaysSo)
{
    const testfiles::ScopedEnv state("XDG_STATE_HOME", m_folder + "/state");
    kit::TestResponder::Get()->SetExeFolder(m_folder + "/missing/deeper");
    SetClock(LocalTime(2024, 5, 1, 9, 0, 0));
    ::testing::internal::CaptureStderr();
    WriteTraceLog("lost"); // the trace log makes no folder
    FlushLogs();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string file = m_folder + "/state/Quorlen_web/2024_05_01_09.txt";
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(ReadFile(m_folder + "/missing/deeper/2024_05_01_09.txt").empty());
    EXPECT_NE(err.find("log file not written: " + file), std::string::npos) << err;
}

} // namespace

namespace {

// A log file taken away between two lines (deleted, or moved aside as one
// moves a full log) is made again for the next line; the one moved aside
// keeps only its own lines.
TEST_F(Logs, AFileTakenAwayIsMadeAgain)
{
    SetClock(LocalTime(2024, 5, 1, 9, 0, 0));
    const std::string trace = m_folder + "/2024_05_01_09.txt";
    const std::string alarm = m_folder + "/AlarmLog/2024_05_01.txt";
    WriteTraceLog("one");
    WriteAlarmLog("one");
    ASSERT_EQ(std::rename(trace.c_str(), (trace + ".old").c_str()), 0);
    ASSERT_EQ(std::remove(alarm.c_str()), 0);
    WriteTraceLog("two");
    WriteAlarmLog("two");
    EXPECT_EQ(ReadFile(trace + ".old"), "2024-05-01 09:00:00  one\r\n");
    EXPECT_EQ(ReadFile(trace), "2024-05-01 09:00:00  two\r\n");
    EXPECT_EQ(ReadFile(alarm), "2024-05-01 09:00:00  two\r\n");
}

// The lines of a batch go to their files on the logs' own thread, handed
// over when the last batch ends (or as a long batch goes on); a line written
// outside any batch comes after them, and FlushLogs waits for them.
TEST_F(Logs, BatchedLinesKeepTheirOrder)
{
    SetClock(LocalTime(2024, 5, 1, 9, 0, 0));
    const std::string stamp = "2024-05-01 09:00:00  ";
    const std::string trace = m_folder + "/2024_05_01_09.txt";
    const std::string alarm = m_folder + "/AlarmLog/2024_05_01.txt";
    // More than a hand-over's worth of lines, so a long batch is cut.
    const std::string text(200, 'b');
    std::string expected;
    WriteTraceLog("before");
    expected += stamp + "before\r\n";
    {
        const LogBatch outer;
        for (int i = 0; i < 8000; ++i) {
            const LogBatch inner;
            WriteTraceLog(std::to_string(i) + ":", text);
            expected += stamp + std::to_string(i) + ":" + text + "\r\n";
            if (i == 4000)
                WriteAlarmLog("alarm");
        }
    }
    WriteTraceLog("after");
    expected += stamp + "after\r\n";
    EXPECT_EQ(ReadFile(trace), expected);
    EXPECT_EQ(ReadFile(alarm), stamp + "alarm\r\n");

    // The buffers of the lines written are filled again by the next batches,
    // shorter lines than before among them.
    {
        const LogBatch batch;
        for (int i = 0; i < 6000; ++i) {
            WriteTraceLog("again " + std::to_string(i));
            expected += stamp + "again " + std::to_string(i) + "\r\n";
        }
        // A long line (trace lines are cut, in/out lines are not).
        WriteInOutLog(std::string(3 << 20, 'c'));
    }
    {
        const LogBatch batch;
        WriteTraceLog("last");
        WriteInOutLog("last");
    }
    FlushLogs();
    EXPECT_EQ(ReadFile(trace), expected + stamp + "last\r\n");
    EXPECT_EQ(ReadFile(m_folder + "/InOutLog/2024_05_01.txt"),
        stamp + std::string(3 << 20, 'c') + "\r\n" + stamp + "last\r\n");
}

// A log file's place taken by a link is not followed (its target keeps what
// it held), and one taken by a FIFO gets nothing: the lines are lost, in a
// batch or not.
TEST_F(Logs, ALinkOrAFifoInALogsPlaceGetsNoLine)
{
    SetClock(LocalTime(2024, 5, 1, 9, 0, 0));
    struct Log {
        void (*write)(const std::string&);
        std::string path;
    };
    const Log logs[] = {
        { [](const std::string& text) { WriteTraceLog(text); }, m_folder + "/2024_05_01_09.txt" },
        { &WriteInOutLog, m_folder + "/InOutLog/2024_05_01.txt" },
        { &WriteAlarmLog, m_folder + "/AlarmLog/2024_05_01.txt" },
    };
    const std::string target = m_folder + "/target";
    std::filesystem::create_directories(m_folder + "/InOutLog");
    std::filesystem::create_directories(m_folder + "/AlarmLog");
    for (const Log& log : logs) {
        for (const bool link : { true, false }) {
            SCOPED_TRACE(log.path + (link ? " link" : " fifo"));
            std::remove(log.path.c_str());
            int reader = -1;
            if (link) {
                std::ofstream(target) << "keep";
                ASSERT_EQ(::symlink(target.c_str(), log.path.c_str()), 0);
            } else {
                ASSERT_EQ(::mkfifo(log.path.c_str(), 0644), 0);
                reader = ::open(log.path.c_str(), O_RDONLY | O_NONBLOCK);
                ASSERT_GE(reader, 0);
            }
            log.write("alone");
            {
                const LogBatch batch;
                log.write("in a batch");
            }
            FlushLogs();
            struct stat st { };
            ASSERT_EQ(::lstat(log.path.c_str(), &st), 0);
            if (link) {
                EXPECT_TRUE(S_ISLNK(st.st_mode));
                EXPECT_EQ(ReadFile(target), "keep");
            } else {
                char byte;
                EXPECT_LE(::read(reader, &byte, 1), 0);
                ::close(reader);
            }
        }
    }
}

} // namespace

namespace {

// A daily log's folder that is a link to another folder is not followed;
// a log file that cannot be written (a link, a FIFO, a folder in its way) is
// said once, on standard error and in the trace log.
TEST_F(Logs, ARefusedLogFileIsSaidOnceAndNoLinkedFolderIsFollowed)
{
    SetClock(LocalTime(2024, 5, 1, 9, 0, 0));
    struct Case {
        const char* name;
        void (*write)(const std::string&);
        const char* sub;
        bool folderLink;
    };
    const Case cases[] = {
        { "in/out folder a link", &WriteInOutLog, "InOutLog", true },
        { "alarm folder a link", &WriteAlarmLog, "AlarmLog", true },
        { "in/out file a FIFO", &WriteInOutLog, "InOutLog", false },
        { "alarm file a link", &WriteAlarmLog, "AlarmLog", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir exe;
        ASSERT_TRUE(exe.isValid());
        const std::string folder = exe.path().toStdString();
        kit::TestResponder::Get()->SetExeFolder(folder);
        const std::string elsewhere = folder + "/elsewhere";
        std::filesystem::create_directories(elsewhere);
        const std::string file = folder + "/" + c.sub + "/2024_05_01.txt";
        if (c.folderLink) {
            ASSERT_EQ(::symlink(elsewhere.c_str(), (folder + "/" + c.sub).c_str()), 0);
        } else {
            std::filesystem::create_directories(folder + "/" + c.sub);
            if (std::string(c.sub) == "InOutLog")
                ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
            else
                ASSERT_EQ(::symlink((elsewhere + "/target").c_str(), file.c_str()), 0);
        }
        ::testing::internal::CaptureStderr();
        c.write("first");
        {
            const LogBatch batch;
            c.write("second");
        }
        FlushLogs();
        c.write("third");
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Nothing went through the link.
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
        const std::string said = "log file not written: " + file;
        ASSERT_NE(err.find(said), std::string::npos) << err;
        EXPECT_EQ(err.find(said, err.find(said) + 1), std::string::npos) << err;
        const std::string trace = ReadFile(folder + "/2024_05_01_09.txt");
        ASSERT_NE(trace.find(said), std::string::npos);
        EXPECT_EQ(trace.find(said, trace.find(said) + 1), std::string::npos);
        kit::TestResponder::Get()->SetExeFolder(m_folder);
    }
}

} // namespace
