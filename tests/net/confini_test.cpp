// conf.ini: reading, writing in place, and the remembered password.
#include "app/net/confini.h"
#include "app/net/protectedpassword.h"
#include "app/support/logs.h"
#include "kit/testresponder.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class ConfIni : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.path().toStdString() + "/conf.ini";
    }
    QTemporaryDir m_dir;
    std::string m_path;
};

TEST_F(ConfIni, ReadsValuesWhole)
{
    WriteFile(m_path,
        "[other]\r\nuser=wrong\r\n"
        "[login]\r\nuser = 调度员一号\r\nserver=192.168.1.100\r\n"
        "pass=abcdefghijklmnopqrstuvwxyz0123456789\r\n"
        "boxname=商砼车调度管理\nPort=9000\r\n; user=comment\r\n"
        "empty=\r\n");
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        { "user", "调度员一号" },
        { "server", "192.168.1.100" },
        { "pass", "abcdefghijklmnopqrstuvwxyz0123456789" }, // longer than 19: read whole
        { "boxname", "商砼车调度管理" }, // an LF line end
        { "port", "9000" }, // the key's case does not matter
        { "empty", "" },
        { "missing", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadConfValue(m_path, "login", c.key), c.value) << c.key;
    EXPECT_EQ(ReadConfValue(m_path, "nosuch", "user"), "");
    EXPECT_EQ(ReadConfValue(m_dir.path().toStdString() + "/none.ini", "login", "user"), "");
}

TEST_F(ConfIni, WritesInPlaceAndKeepsTheRest)
{
    WriteFile(m_path, "; settings\n[login]\nuser=old\nport=9000\n\n[print]\nlayout=1\n");
    ASSERT_TRUE(WriteConfValue(m_path, "login", "user", "新用户"));
    ASSERT_TRUE(WriteConfValue(m_path, "login", "server1", "10.0.0.1"));
    ASSERT_TRUE(WriteConfValue(m_path, "print", "copies", "2"));
    EXPECT_EQ(ReadFile(m_path),
        "; "
        "settings\r\n[login]\r\nuser=新用户\r\nport=9000\r\nserver1=10.0.0.1\r\n\r\n[print]\r\nlayout=1\r\ncopies="
        "2\r\n");
}

// A byte order mark before the first line is kept by a write; a second one
// after it is part of the line and must not become the file's mark.
TEST_F(ConfIni, WriteKeepsTheByteOrderMark)
{
    struct Case {
        const char* file;
        const char* written;
    };
    const Case cases[] = {
        { "\xEF\xBB\xBF[login]\r\nuser=old\r\n", "\xEF\xBB\xBF[login]\r\nuser=new\r\n" },
        { "\xEF\xBB\xBF\xEF\xBB\xBF[login]\r\nuser=old\r\n",
            "\xEF\xBB\xBF\xEF\xBB\xBF[login]\r\nuser=old\r\n[login]\r\nuser=new\r\n" },
    };
    for (const Case& c : cases) {
        WriteFile(m_path, c.file);
        ASSERT_TRUE(WriteConfValue(m_path, "login", "user", "new"));
        EXPECT_EQ(ReadFile(m_path), c.written);
        EXPECT_EQ(ReadConfValue(m_path, "login", "user"), "new");
    }
}

TEST_F(ConfIni, WritesANewFile)
{
    ASSERT_TRUE(WriteConfValue(m_path, "login", "user", "demo"));
    ASSERT_TRUE(WriteConfValue(m_path, "login", "server", "127.0.0.1"));
    EXPECT_EQ(ReadFile(m_path), "[login]\r\nuser=demo\r\nserver=127.0.0.1\r\n");
}

// A save replaces the file through a temporary file of its own: the file
// keeps its mode, and a link left where an older client put its temporary
// file is neither followed nor in the way.
TEST_F(ConfIni, SaveKeepsTheModeAndFollowsNoLink)
{
    const std::string target = m_dir.path().toStdString() + "/target";
    WriteFile(target, "keep");
    ASSERT_EQ(::symlink(target.c_str(), (m_path + ".tmp").c_str()), 0);
    for (const mode_t mode : { 0600, 0640, 0664 }) {
        WriteFile(m_path, "[login]\r\nuser=old\r\n");
        ASSERT_EQ(::chmod(m_path.c_str(), mode), 0);
        ASSERT_TRUE(WriteConfValue(m_path, "login", "user", "new"));
        struct stat st { };
        ASSERT_EQ(::lstat(m_path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(ReadFile(m_path), "[login]\r\nuser=new\r\n");
    }
    EXPECT_EQ(ReadFile(target), "keep");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::System).size(), 3); // no temporary file left
}

TEST_F(ConfIni, PagePortIs89UnlessAPortIsGiven)
{
    // A bad value goes to the trace log beside the executable.
    kit::TestResponder& responder = *kit::TestResponder::Get();
    const std::string exeFolder = responder.ExeFolder();
    responder.SetExeFolder(m_dir.path().toStdString());
    EXPECT_EQ(ReadPagePort(m_path), 89); // no file
    struct Case {
        const char* line;
        int port;
    };
    const Case cases[] = {
        { "", 89 }, // an existing conf.ini without the key
        { "pageport=\r\n", 89 },
        { "pageport=40123\r\n", 40123 },
        { "PagePort = 8089 \r\n", 8089 },
        { "pageport=65535\r\n", 65535 },
        { "pageport=0\r\n", 89 },
        { "pageport=65536\r\n", 89 },
        { "pageport=-80\r\n", 89 },
        { "pageport=80x\r\n", 89 },
        { "pageport=99999999999999999999\r\n", 89 },
    };
    for (const Case& c : cases) {
        WriteFile(m_path, std::string("[login]\r\nserver=127.0.0.1\r\n") + c.line + "[other]\r\npageport=1\r\n");
        EXPECT_EQ(ReadPagePort(m_path), c.port) << c.line;
    }
    responder.SetExeFolder(exeFolder);
}

// Each test has a configuration folder of its own, so that no other test
// (of this or another program) finds or removes its key file.
class Password : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }
    void TearDown() override
    {
        if (m_oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
};

TEST_F(Password, ProtectedFormRoundTrips)
{
    for (const std::string& plain :
        std::vector<std::string> { "demo", "", "密码 with = and \"quotes\"", std::string(60, 'x') }) {
        const std::string stored = ProtectPassword(plain);
        ASSERT_EQ(stored.rfind("sbox1:", 0), 0u);
        EXPECT_EQ(stored.find(plain.empty() ? std::string("\x01") : plain), std::string::npos);
        EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(UnprotectPassword(stored), plain);
    }
    // Two protections of the same password differ (a fresh nonce each time).
    EXPECT_NE(ProtectPassword("demo"), ProtectPassword("demo"));
}

TEST_F(Password, KeyFileIsTheUsersOnly)
{
    ProtectPassword("demo");
    struct stat st { };
    ASSERT_EQ(::stat(PasswordKeyPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Password, KeyMadeAtTheSameMomentIsOneKey)
{
    // Clients that make the key together all use the one written first:
    // whatever each protected reads back with the key that stays.
    ASSERT_EQ(PasswordKeyPath().rfind(m_config.path().toStdString(), 0), 0u);
    std::vector<std::string> stored(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < stored.size(); ++i)
        threads.emplace_back([&stored, i] { stored[i] = ProtectPassword("pw" + std::to_string(i)); });
    for (std::thread& t : threads)
        t.join();
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(UnprotectPassword(stored[i]), "pw" + std::to_string(i)) << i;
}

TEST_F(Password, PlainOrDamagedValues)
{
    // A value written by an older client in plain text is the password.
    EXPECT_EQ(UnprotectPassword("oldpass"), "oldpass");
    const std::string stored = ProtectPassword("demo");
    std::string damaged = stored;
    damaged[damaged.size() - 2] = damaged[damaged.size() - 2] == 'A' ? 'B' : 'A';
    EXPECT_EQ(UnprotectPassword(damaged), "");
    EXPECT_EQ(UnprotectPassword("sbox1:!!"), "");
    // Another key (a lost or another user's key file) cannot read it.
    std::remove(PasswordKeyPath().c_str());
    EXPECT_EQ(UnprotectPassword(stored), "");
}

// A key file that cannot be read as a key, or that others can read, is not
// used: it is traced and replaced by a new key, and what the old one
// protected is asked for again.
TEST_F(Password, UnusableKeyFileIsReplaced)
{
    QTemporaryDir exeFolder;
    kit::TestResponder::Get()->SetExeFolder(exeFolder.path().toStdString());
    const std::string path = PasswordKeyPath();
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* traced;
    };
    const Case cases[] = {
        { "too short", [&] { std::ofstream(path, std::ios::trunc) << "short"; }, "not used: not a key" },
        { "too long", [&] { std::ofstream(path, std::ios::app) << "more"; }, "not used: not a key" },
        { "readable by others", [&] { ::chmod(path.c_str(), 0644); }, "not used: readable by others" },
        { "a link",
            [&] {
                std::remove(path.c_str());
                ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0);
            },
            "not read:" },
    };
    for (const Case& c : cases) {
        const std::string before = ProtectPassword("demo");
        ASSERT_FALSE(before.empty()) << c.name;
        c.spoil();
        EXPECT_EQ(UnprotectPassword(before), "") << c.name;
        const std::string stored = ProtectPassword("demo");
        EXPECT_FALSE(stored.empty()) << c.name;
        EXPECT_EQ(UnprotectPassword(stored), "demo") << c.name;
        struct stat st { };
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << c.name;
        EXPECT_EQ(st.st_size, 32) << c.name;
        FlushLogs();
        std::ifstream in(TraceLogPath(), std::ios::binary);
        const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(trace.find("password key " + path + " " + c.traced), std::string::npos) << c.name;
        EXPECT_NE(trace.find("a new key is made"), std::string::npos) << c.name;
        std::ofstream(TraceLogPath(), std::ios::trunc).close();
    }
    kit::TestResponder::Get()->Reset();
}

} // namespace
