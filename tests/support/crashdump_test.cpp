#include "app/support/crashdump.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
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

}  // namespace
