// The start-up of an installed client: its conf.ini made from the template
// under the user's configuration folder, a folder it cannot write said once
// in a box, and the trace files kept for conf.ini's number of days.
#include "app/clientapp.h"
#include "app/filewarnings.h"
#include "app/mainwnd.h"
#include "app/net/confini.h"
#include "app/support/filefolders.h"
#include "app/support/logs.h"
#include "common/localtime.h"
#include "common/scopedenv.h"
#include "common/testfiles.h"
#include "kit/testresponder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testfiles::LocalTime;
using testfiles::ReadFile;
using testfiles::ScopedEnv;
using testfiles::WriteFile;

class InstalledStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path().toStdString();
        kit::TestResponder::Get()->Reset();
        // "<prefix>/bin" is not there to write in, even for root.
        m_exe = m_root + "/prefix/bin";
        WriteFile(
            m_root + "/prefix/share/quorlen_web/conf.ini", "[login]\r\nboxname=demo box\r\n[log]\r\nTraceDays=2\r\n");
        kit::TestResponder::Get()->SetExeFolder(m_exe);
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        FlushLogs();
        kit::TestResponder::Get()->Reset();
    }
    // The boxes shown once the program's loop has run.
    std::vector<std::string> BoxesAfterStart()
    {
        // None may come: a second at most.
        static_cast<void>(QTest::qWaitFor([] { return !kit::TestResponder::Get()->Boxes().empty(); }, 1000));
        return kit::TestResponder::Get()->BoxTexts();
    }

    QTemporaryDir m_dir;
    std::string m_root, m_exe;
};

TEST_F(InstalledStart, MakesConfIniFromTheTemplateAndRemovesOldTraceFiles)
{
    const ScopedEnv config("XDG_CONFIG_HOME", m_root + "/config");
    const ScopedEnv state("XDG_STATE_HOME", m_root + "/state");
    const std::string logs = m_root + "/state/Quorlen_web";
    // Now is 2024-05-10 12:30: with TraceDays=2, files of hours that ended
    // before 2024-05-08 12:30 go.
    kit::TestResponder::Get()->SetClock(LocalTime(2024, 5, 10, 12, 30));
    for (const char* name : { "2024_05_08_10.txt", "2024_05_08_12.txt", "2024_05_09_20.txt" })
        WriteFile(logs + '/' + name, "old\r\n");
    WriteFile(logs + "/InOutLog/2024_04_01.txt", "in\r\n");

    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_EQ(ConfIniPath(), m_root + "/config/Quorlen_web/conf.ini");
    EXPECT_EQ(ReadFile(ConfIniPath()), "[login]\r\nboxname=demo box\r\n[log]\r\nTraceDays=2\r\n");
    EXPECT_EQ(theApp.m_pMainWnd->ConfPath(), ConfIniPath());
    EXPECT_FALSE(std::filesystem::exists(logs + "/2024_05_08_10.txt"));
    EXPECT_TRUE(std::filesystem::exists(logs + "/2024_05_08_12.txt"));
    EXPECT_TRUE(std::filesystem::exists(logs + "/2024_05_09_20.txt"));
    EXPECT_TRUE(std::filesystem::exists(logs + "/InOutLog/2024_04_01.txt"));
    // The trimming is in the trace log, which is in the state folder.
    FlushLogs();
    EXPECT_NE(ReadFile(TraceLogPath()).find("removed 1 trace files older than 2 days"), std::string::npos);
    EXPECT_EQ(TraceLogPath().rfind(logs + '/', 0), 0U);
    // A day later the next trimming takes what has grown old meanwhile.
    kit::TestResponder::Get()->AdvanceClock(24 * 3600);
    RemoveOldTraceLogs();
    EXPECT_FALSE(std::filesystem::exists(logs + "/2024_05_08_12.txt"));
    EXPECT_TRUE(std::filesystem::exists(logs + "/2024_05_09_20.txt"));
    EXPECT_TRUE(BoxesAfterStart().empty());
}

// Folders that cannot be made: said in one box, and not again at the next
// start of the same process.
TEST_F(InstalledStart, FoldersThatCannotBeWrittenAreSaidOnceInABox)
{
    WriteFile(m_root + "/blocked", "a file where the folders would be");
    const ScopedEnv config("XDG_CONFIG_HOME", m_root + "/blocked/config");
    const ScopedEnv state("XDG_STATE_HOME", m_root + "/blocked/state");
    ASSERT_TRUE(theApp.InitInstance());
    const std::vector<std::string> boxes = BoxesAfterStart();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].find(m_root + "/blocked/config/Quorlen_web/conf.ini: "), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(m_root + "/blocked/state/Quorlen_web: "), std::string::npos) << boxes[0];
    theApp.ExitInstance();
    ASSERT_TRUE(theApp.InitInstance());
    // A box would come at the loop's next turn: once a turn queued after it
    // has come, it would have been shown.
    bool turned = false;
    QTimer::singleShot(0, [&turned] { turned = true; });
    ASSERT_TRUE(QTest::qWaitFor([&turned] { return turned; }, 5000));
    EXPECT_EQ(kit::TestResponder::Get()->Boxes().size(), 1U);
}

// Each file is said once: a box and a line on standard error for what was
// not said before, nothing for what was.
TEST(FileWarnings, EachFileIsSaidOnce)
{
    kit::TestResponder::Get()->Reset();
    struct Case {
        std::vector<std::string> files;
        bool said;
        std::vector<std::string> inBox, notInBox;
    };
    const Case cases[] = {
        { { "/a/conf.ini: Permission denied" }, true, { "/a/conf.ini: Permission denied" }, {} },
        { { "/a/conf.ini: 无法保存用户和密码" }, false, {}, {} },
        { { "/a/conf.ini: Permission denied", "/b/logs: Read-only file system" }, true,
            { "/b/logs: Read-only file system" }, { "/a/conf.ini" } },
        { {}, false, {}, {} },
    };
    std::size_t boxes = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(SayUnwritableFiles(nullptr, c.files), c.said) << i;
        const std::string err = ::testing::internal::GetCapturedStderr();
        const auto& shown = kit::TestResponder::Get()->BoxTexts();
        ASSERT_EQ(shown.size(), boxes + (c.said ? 1 : 0)) << i;
        boxes = shown.size();
        if (!c.said) {
            EXPECT_TRUE(err.empty()) << i << ": " << err;
            continue;
        }
        for (const std::string& text : c.inBox) {
            EXPECT_NE(shown.back().find(text), std::string::npos) << i << ": " << shown.back();
            EXPECT_NE(err.find(text), std::string::npos) << i << ": " << err;
        }
        for (const std::string& text : c.notInBox)
            EXPECT_EQ(shown.back().find(text), std::string::npos) << i << ": " << shown.back();
    }
    kit::TestResponder::Get()->Reset();
}

} // namespace
