#include "app/support/crashdump.h"
#include "app/support/logs.h"
#include "kit/testresponder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A store through a null pointer: a real fault, which the sanitizer build's
// null check would otherwise stop before it happens. The pointer itself is
// volatile, so that no optimiser knows it is null and drops the store.
__attribute__((no_sanitize("undefined"))) void StoreThroughNull()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

[[noreturn]] void CrashIn(const std::string& folder, int signal)
{
    if (::chdir(folder.c_str()) != 0)
        std::_Exit(3);
    InstallCrashDumpFilter();
    if (signal == SIGSEGV)
        StoreThroughNull();
    std::raise(signal);
    std::_Exit(4);
}

// Lines of the trace and the in/out log written inside a batch, the first
// one long enough to be handed to the logs' thread at once, then a fault
// inside the batch.
[[noreturn]] void CrashInBatch(const std::string& folder, const std::string& longLine, int count)
{
    if (::chdir(folder.c_str()) != 0)
        std::_Exit(3);
    InstallCrashDumpFilter();
    const LogBatch batch;
    WriteTraceLog(longLine);
    for (int i = 0; i < count; ++i) {
        WriteTraceLog("trace " + std::to_string(i));
        WriteInOutLog("inout " + std::to_string(i));
    }
    StoreThroughNull();
    std::_Exit(4);
}

class CrashDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The child is forked where it crashes and so writes into this
        // fixture's folder; it touches nothing but the file system.
        GTEST_FLAG_SET(death_test_style, "fast");
        ASSERT_TRUE(m_folder.isValid());
    }
    std::string Folder() const { return m_folder.path().toStdString(); }
    std::string Dump() const { return ReadFile(Folder() + "/Quorlen_web.dmp"); }

    QTemporaryDir m_folder;
};

TEST_F(CrashDump, FaultWritesTheReportInTheCurrentFolder)
{
    ASSERT_EXIT(CrashIn(Folder(), SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "");
    const std::string dump = Dump();
    EXPECT_NE(dump.find("Signal: 11 (SIGSEGV)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Address: 0x0\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Backtrace:\n"), std::string::npos) << dump;
    // The frames name the program's own file.
    EXPECT_NE(dump.find("test_support"), std::string::npos) << dump;
}

TEST_F(CrashDump, NextCrashReplacesTheReport)
{
    ASSERT_EXIT(CrashIn(Folder(), SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "");
    ASSERT_EXIT(CrashIn(Folder(), SIGABRT), ::testing::KilledBySignal(SIGABRT), "");
    const std::string dump = Dump();
    EXPECT_NE(dump.find("Signal: 6 (SIGABRT)"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("SIGSEGV"), std::string::npos) << dump;
}

TEST_F(CrashDump, UnwritableReportStillEndsTheProcessByItsSignal)
{
    ASSERT_EQ(::mkdir((Folder() + "/Quorlen_web.dmp").c_str(), 0755), 0);
    ASSERT_EXIT(CrashIn(Folder(), SIGFPE), ::testing::KilledBySignal(SIGFPE), "");
}

TEST_F(CrashDump, LinesWaitingForTheLogsReachTheirFilesBeforeTheReport)
{
    const std::time_t now = 1714546800;
    kit::TestResponder::Get()->SetExeFolder(Folder());
    kit::TestResponder::Get()->SetClock(now);
    char stamp[32];
    std::tm tm {};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S  ", &tm);
    const std::string longLine(2 << 20, 'x');
    ASSERT_EXIT(CrashInBatch(Folder(), longLine, 500), ::testing::KilledBySignal(SIGSEGV), "");
    const std::string trace = ReadFile(TraceLogPath());
    const std::string inout = ReadFile(InOutLogPath());
    kit::TestResponder::Get()->Reset();

    // Every line, in order.
    // (a long trace line keeps its start, its size and its end)
    std::string expectedTrace = stamp + std::string(2048, 'x') + " ...(2097152 bytes)... " + std::string(1024, 'x') + "\r\n";
    std::string expectedInOut;
    for (int i = 0; i < 500; ++i) {
        expectedTrace += stamp + ("trace " + std::to_string(i)) + "\r\n";
        expectedInOut += stamp + ("inout " + std::to_string(i)) + "\r\n";
    }
    EXPECT_TRUE(trace == expectedTrace) << trace.size() << " bytes of " << expectedTrace.size();
    EXPECT_EQ(inout, expectedInOut);
    EXPECT_NE(Dump().find("Signal: 11 (SIGSEGV)"), std::string::npos);
}

}  // namespace
