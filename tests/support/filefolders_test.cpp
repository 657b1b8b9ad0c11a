// Where the program's files live: beside a writable program, under the
// user's XDG folders otherwise; the first conf.ini from the template; the
// files that cannot be written.
#include "app/support/filefolders.h"
#include "app/support/logs.h"
#include "common/scopedenv.h"
#include "common/testfiles.h"
#include "kit/testresponder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using testfiles::ReadFile;
using testfiles::ScopedEnv;
using testfiles::WriteFile;

struct FolderCase {
    const char* name;
    bool writable;
    const char* xdgConfig;
    const char* xdgState;
    const char* home;
    std::string conf, logs;
    bool portable;
};

class ChooseFolders : public ::testing::TestWithParam<FolderCase> { };

TEST_P(ChooseFolders, FollowsTheRule)
{
    const FolderCase& c = GetParam();
    const FileFolders f = ChooseFileFolders("/opt/q/bin", c.writable, c.xdgConfig, c.xdgState, c.home);
    EXPECT_EQ(f.conf, c.conf);
    EXPECT_EQ(f.logs, c.logs);
    EXPECT_EQ(f.portable, c.portable);
}

INSTANTIATE_TEST_SUITE_P(Rule, ChooseFolders,
    ::testing::Values(FolderCase { "WritableProgramFolderIsPortable", true, "/x/config", "/x/state", "/home/u",
                          "/opt/q/bin", "/opt/q/bin", true },
        FolderCase { "ReadOnlyProgramUsesXdgFolders", false, "/x/config", "/x/state", "/home/u",
            "/x/config/Quorlen_web", "/x/state/Quorlen_web", false },
        FolderCase { "UnsetXdgFallsBackUnderHome", false, nullptr, nullptr, "/home/u", "/home/u/.config/Quorlen_web",
            "/home/u/.local/state/Quorlen_web", false },
        FolderCase { "EmptyXdgFallsBackUnderHome", false, "", "", "/home/u/", "/home/u/.config/Quorlen_web",
            "/home/u/.local/state/Quorlen_web", false },
        FolderCase { "RelativeXdgIsIgnored", false, "conf", "./state", "/home/u", "/home/u/.config/Quorlen_web",
            "/home/u/.local/state/Quorlen_web", false }),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

class InstalledFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path().toStdString();
        // An installed program: "<prefix>/bin" that is not there to write in
        // (the test may run as root, for whom every folder is writable).
        m_exe = m_root + "/prefix/bin";
        m_template = m_root + "/prefix/share/quorlen_web/conf.ini";
        WriteFile(m_template, "[login]\r\nuser=\r\n");
        m_folders = ChooseFileFolders(m_exe, false, (m_root + "/config").c_str(), (m_root + "/state").c_str(), "/");
    }
    void TearDown() override { kit::TestResponder::Get()->Reset(); }

    QTemporaryDir m_dir;
    std::string m_root, m_exe, m_template;
    FileFolders m_folders;
};

TEST_F(InstalledFolders, FirstStartMakesTheFoldersAndConfIniFromTheTemplate)
{
    EXPECT_EQ(ConfTemplatePath(m_exe), m_template);
    EXPECT_TRUE(PrepareFileFolders(m_folders, m_exe).empty());
    EXPECT_EQ(ReadFile(m_root + "/config/Quorlen_web/conf.ini"), "[login]\r\nuser=\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/state/Quorlen_web"));
    // A conf.ini of the user's own is kept as it is.
    WriteFile(m_root + "/config/Quorlen_web/conf.ini", "[login]\r\nuser=demo\r\n");
    EXPECT_TRUE(PrepareFileFolders(m_folders, m_exe).empty());
    EXPECT_EQ(ReadFile(m_root + "/config/Quorlen_web/conf.ini"), "[login]\r\nuser=demo\r\n");
}

// What cannot be written is named with its reason; a folder that cannot be
// made (a file stands in its place) is the same as one that cannot be
// written, for root too.
TEST_F(InstalledFolders, FilesThatCannotBeWrittenAreNamed)
{
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::vector<std::string> named;
    };
    const std::string conf = m_root + "/config/Quorlen_web";
    const std::string logs = m_root + "/state/Quorlen_web";
    const Case cases[] = {
        { "the conf folder is a file", [&] { WriteFile(conf, "x"); }, { conf + "/conf.ini" } },
        { "conf.ini is a folder", [&] { std::filesystem::create_directories(conf + "/conf.ini"); },
            { conf + "/conf.ini" } },
        { "the log folder is a file", [&] { WriteFile(logs, "x"); }, { logs } },
        { "both",
            [&] {
                WriteFile(conf, "x");
                WriteFile(logs, "x");
            },
            { conf + "/conf.ini", logs } },
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_root + "/config");
        std::filesystem::remove_all(m_root + "/state");
        c.spoil();
        const std::vector<std::string> said = PrepareFileFolders(m_folders, m_exe);
        ASSERT_EQ(said.size(), c.named.size()) << c.what;
        for (std::size_t i = 0; i < said.size(); ++i) {
            EXPECT_EQ(said[i].rfind(c.named[i] + ": ", 0), 0U) << c.what << ": " << said[i];
            EXPECT_GT(said[i].size(), c.named[i].size() + 2) << c.what << ": no reason in " << said[i];
        }
    }
}

// The logs and conf.ini of a program whose folder cannot be written go to
// the XDG folders of the environment.
TEST_F(InstalledFolders, LogsAndConfIniOfTheRunningProgramFollowTheEnvironment)
{
    const ScopedEnv config("XDG_CONFIG_HOME", m_root + "/config");
    const ScopedEnv state("XDG_STATE_HOME", m_root + "/state");
    kit::TestResponder::Get()->SetExeFolder(m_exe);
    ASSERT_TRUE(PrepareFileFolders(ProgramFileFolders(), m_exe).empty());
    EXPECT_EQ(ProgramConfFolder(), m_root + "/config/Quorlen_web");
    WriteTraceLog("into the state folder");
    WriteInOutLog("in and out");
    FlushLogs();
    EXPECT_EQ(TraceLogPath().rfind(m_root + "/state/Quorlen_web/", 0), 0U) << TraceLogPath();
    EXPECT_NE(ReadFile(TraceLogPath()).find("into the state folder"), std::string::npos);
    EXPECT_EQ(InOutLogPath().rfind(m_root + "/state/Quorlen_web/InOutLog/", 0), 0U) << InOutLogPath();
    EXPECT_NE(ReadFile(InOutLogPath()).find("in and out"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_exe));
    // A writable program folder is used again as soon as it is the folder.
    const std::string portable = m_root + "/portable";
    std::filesystem::create_directories(portable);
    kit::TestResponder::Get()->SetExeFolder(portable);
    EXPECT_EQ(ProgramLogFolder(), portable);
    EXPECT_EQ(ProgramConfFolder(), portable);
}

} // namespace
