#include "app/support/buildinfo.h"
#include "app/support/crashdump.h"
#include "app/support/logs.h"
#include "kit/testresponder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <iterator>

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

} // namespace

// A frame of the program's own with a name of its own (the test program, like
// the client, exports its functions' names).
[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void CrashDumpTestNamedFrame(volatile int* where)
{
    *where = 1;
}

namespace {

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

// A crash with the lines of a batch damaged: by a fault elsewhere, by an
// abort, or by a fault inside the logging call itself.
enum class DamagedCrash { Fault, Abort, FaultWhileLogging };

[[noreturn]] void CrashWithDamagedBatch(const std::string& folder, DamagedCrash how)
{
    if (::chdir(folder.c_str()) != 0)
        std::_Exit(3);
    InstallCrashDumpFilter();
    const LogBatch batch;
    WriteTraceLog("waiting");
    DamagePendingLogsForTest();
    switch (how) {
    case DamagedCrash::Fault:
        StoreThroughNull();
        break;
    case DamagedCrash::Abort:
        std::raise(SIGABRT);
        break;
    case DamagedCrash::FaultWhileLogging:
        WriteTraceLog("one more");
        break;
    }
    std::_Exit(4);
}

// A report is whole when its backtrace is there, down to its last line.
void ExpectWholeReport(const std::string& dump, const std::string& signalLine)
{
    EXPECT_EQ(dump.rfind("Signal: ", 0), 0U) << dump;
    EXPECT_NE(dump.find(signalLine + "\nCode: "), std::string::npos) << dump;
    EXPECT_EQ(dump.find("Signal: ", 1), std::string::npos) << dump;
    const std::size_t frames = dump.find("\nBacktrace:\n");
    ASSERT_NE(frames, std::string::npos) << dump;
    EXPECT_NE(dump.find("test_support", frames), std::string::npos) << dump;
    EXPECT_EQ(dump.back(), '\n') << dump;
}

// Runs body in a child process and waits a bounded while for it to end: a
// child that hangs is killed, and the wait says so.
template <typename Body> int RunChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        std::_Exit(5);
    }
    int status = 0;
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return status;
        struct timespec pause {
            0, 100 * 1000 * 1000
        };
        ::nanosleep(&pause, nullptr);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "the crashing process did not end";
    return -1;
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

TEST_F(CrashDump, ReportNamesItsBuildAndTheProgramsFunctions)
{
    const std::string buildId = ProgramBuildId();
    ASSERT_EQ(buildId.size(), 40U) << buildId;
    EXPECT_EQ(buildId.find_first_not_of("0123456789abcdef"), std::string::npos) << buildId;
    ASSERT_EXIT(
        {
            if (::chdir(Folder().c_str()) != 0)
                std::_Exit(3);
            InstallCrashDumpFilter();
            volatile int* volatile nowhere = nullptr;
            CrashDumpTestNamedFrame(nowhere);
            std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const std::string dump = Dump();
    EXPECT_NE(dump.find("\nProgram: quorlen_web " + std::string(ProgramVersion()) + "\nBuild id: " + buildId + "\n"),
        std::string::npos)
        << dump;
    const std::size_t frames = dump.find("\nBacktrace:\n");
    ASSERT_NE(frames, std::string::npos) << dump;
    EXPECT_NE(dump.find("CrashDumpTestNamedFrame", frames), std::string::npos) << dump;
}

// The report goes to the first folder that takes it.
TEST_F(CrashDump, ReportGoesToTheSecondFolderWhenTheFirstCannotTakeIt)
{
    struct Case {
        const char* what;
        std::string first, second, written;
    };
    const std::string blocked = Folder() + "/a-file";
    ASSERT_TRUE(std::ofstream(blocked) << "x");
    ASSERT_EQ(::mkdir((Folder() + "/one").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((Folder() + "/two").c_str(), 0755), 0);
    const Case cases[] = {
        { "the first takes it", Folder() + "/one", Folder() + "/two", Folder() + "/one/Quorlen_web.dmp" },
        { "the first is no folder", blocked + "/sub", Folder() + "/two", Folder() + "/two/Quorlen_web.dmp" },
        { "the current folder first", "", Folder() + "/two", Folder() + "/Quorlen_web.dmp" },
        { "the current folder second", blocked, "", Folder() + "/Quorlen_web.dmp" },
    };
    for (const Case& c : cases) {
        for (const char* path : { "/one/Quorlen_web.dmp", "/two/Quorlen_web.dmp", "/Quorlen_web.dmp" })
            std::remove((Folder() + path).c_str());
        const int status = RunChild([&] {
            if (::chdir(Folder().c_str()) != 0)
                std::_Exit(3);
            InstallCrashDumpFilter();
            SetCrashDumpFolders(c.first, c.second);
            std::raise(SIGABRT);
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << c.what;
        EXPECT_NE(ReadFile(c.written).find("Signal: 6 (SIGABRT)"), std::string::npos) << c.what;
    }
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

TEST_F(CrashDump, LinesWaitingForTheLogsReachTheirFilesAfterTheReport)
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
    std::string expectedTrace
        = stamp + std::string(2048, 'x') + " ...(2097152 bytes)... " + std::string(1024, 'x') + "\r\n";
    std::string expectedInOut;
    for (int i = 0; i < 500; ++i) {
        expectedTrace += stamp + ("trace " + std::to_string(i)) + "\r\n";
        expectedInOut += stamp + ("inout " + std::to_string(i)) + "\r\n";
    }
    EXPECT_TRUE(trace == expectedTrace) << trace.size() << " bytes of " << expectedTrace.size();
    EXPECT_EQ(inout, expectedInOut);
    EXPECT_NE(Dump().find("Signal: 11 (SIGSEGV)"), std::string::npos);
}

// The report is written first and whole: a second fault, reading the lines
// that waited in a damaged batch, neither keeps it from being written nor
// truncates or overwrites it.
TEST_F(CrashDump, DamagedBatchStillLeavesTheWholeReport)
{
    struct Case {
        DamagedCrash how;
        const char* signalLine;
    };
    const Case cases[] = {
        { DamagedCrash::Fault, "Signal: 11 (SIGSEGV)" },
        { DamagedCrash::Abort, "Signal: 6 (SIGABRT)" }, // the second fault comes to the handler again
        { DamagedCrash::FaultWhileLogging, "Signal: 11 (SIGSEGV)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signalLine);
        std::remove((Folder() + "/Quorlen_web.dmp").c_str());
        ASSERT_EXIT(CrashWithDamagedBatch(Folder(), c.how), ::testing::KilledBySignal(SIGSEGV), "");
        ExpectWholeReport(Dump(), c.signalLine);
    }
}

// Only a regular file gets the report: a FIFO in its place, read by nobody
// or by somebody, does not keep the crashing process from ending, and a link
// is not followed.
TEST_F(CrashDump, ReportGoesOnlyIntoARegularFile)
{
    const std::string dump = Folder() + "/Quorlen_web.dmp";
    const std::string target = Folder() + "/target";
    enum Place { Fifo, ReadFifo, Link };
    for (Place place : { Fifo, ReadFifo, Link }) {
        SCOPED_TRACE(place);
        std::remove(dump.c_str());
        int reader = -1;
        if (place == Link) {
            std::ofstream(target) << "keep";
            ASSERT_EQ(::symlink(target.c_str(), dump.c_str()), 0);
        } else {
            ASSERT_EQ(::mkfifo(dump.c_str(), 0644), 0);
            if (place == ReadFifo)
                reader = ::open(dump.c_str(), O_RDONLY | O_NONBLOCK);
        }
        const int status = RunChild([&] { CrashIn(Folder(), SIGSEGV); });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
        if (reader >= 0) {
            char byte;
            EXPECT_LE(::read(reader, &byte, 1), 0);
            ::close(reader);
        }
        if (place == Link) {
            EXPECT_EQ(ReadFile(target), "keep");
        }
    }
}

} // namespace
