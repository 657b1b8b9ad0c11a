// The login against the simulated server: the socket login ("1000"), its
// answer ("8000"), the HTTP login, the session values and "1008"; and every
// way it can fail, each with its message and nothing left half done.
#include "app/loginwnd.h"
#include "app/mainwnd.h"
#include "app/net/confini.h"
#include "app/net/mysocket.h"
#include "app/net/protectedpassword.h"
#include "app/net/session.h"
#include "dispatch/alarmwnd.h"
#include "kit/testresponder.h"
#include "kit/treectrl.h"
#include "records/carmanagewnd.h"
#include "res/resource.h"
#include "sim/simserver.h"

#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// Reads in binary so that line ends stay as they were written. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Joins the contents of every regular file under the folder, subfolders included, so that one
// search can show that a text was written nowhere. The order of the files is not fixed.
std::string ReadDir(const std::string& dir)
{
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            all += ReadFile(entry.path().string());
    return all;
}

// A loopback port that refuses connections.
int LocalPortNobodyListensOn()
{
    QTcpServer probe;
    // With no port named the system picks a free one. The probe closes when the function returns,
    // which leaves a port number with no listener behind it.
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Gives each test its own folder, simulated server and account. A test writes conf.ini, opens the
// main window, presses the button and then waits on the server or on the window's state. The
// session values are globals, so they have to be cleared between tests.
class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Moves Qt's standard paths to test locations, so a run does not touch the user's own
        // files. The switch holds for the whole process, which is why TearDown turns it off again.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path().toStdString();
        m_responder = kit::TestResponder::Get();
        m_responder->Reset();
        m_responder->SetExeFolder(m_folder);
        m_sim = std::make_unique<sim::SimServer>();
        ASSERT_TRUE(m_sim->Start());
        m_sim->SetAccount("demo", "demo");
    }
    void TearDown() override
    {
        if (m_pMain) {
            // The socket is tied to the main window, so it is deleted while the window still
            // exists; the window goes next and the server last.
            DeletePushSocket();
            g_strKey.clear();
            delete m_pMain;
        }
        m_sim->Stop();
        // These outlive the window. A key left over from one test would break the next one that
        // expects to be logged out.
        g_strKey.clear();
        g_strCreater.clear();
        g_strPID.clear();
        g_strUserType.clear();
        g_strUserId.clear();
        g_strBoxName.clear();
        m_responder->Reset();
        QStandardPaths::setTestModeEnabled(false);
    }

    // A pushPort of 0 stands for the simulated server's own port, and withPort = false leaves the
    // port line out altogether. The server must be running by now, since its ports are written
    // into the file.
    void WriteConf(bool withPort = true, int pushPort = 0)
    {
        std::ostringstream conf;
        conf << "[login]\r\nuser=demo\r\npass=demo\r\nserver=127.0.0.1\r\n";
        if (withPort)
            conf << "port=" << (pushPort ? pushPort : m_sim->PushPort()) << "\r\n";
        conf << "port1=" << m_sim->HttpPort() << "\r\nboxname=调度\r\nhuidantime=15\r\nrow=3\r\n";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a window reads it. An earlier conf.ini is replaced.
        std::ofstream(m_folder + "/conf.ini", std::ios::binary) << conf.str();
    }

    CLoginWnd& OpenMainWindow()
    {
        m_pMain = new CMainWnd;
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(m_pMain->CreateTopLevel("Quorlen_web"));
        return *m_pMain->m_pLoginWnd;
    }

    void Press(CLoginWnd& login) { login.SendCommand(IDC_BTN_LOGIN_SUBMIT); }
    bool ButtonEnabled(CLoginWnd& login) { return login.GetDlgItem(IDC_BTN_LOGIN_SUBMIT)->isEnabled(); }
    bool WaitFor(const std::function<bool()>& condition) { return m_sim->WaitUntil(condition, 5000ms); }
    std::vector<std::string> Boxes() { return m_responder->BoxTexts(); }

    QTemporaryDir m_dir;
    std::string m_folder;
    kit::TestResponder* m_responder = nullptr;
    std::unique_ptr<sim::SimServer> m_sim;
    CMainWnd* m_pMain = nullptr;
};

TEST_F(Login, SocketLoginThenHttpLoginThenReady)
{
    WriteConf();
    CLoginWnd& login = OpenMainWindow();
    EXPECT_EQ(login.GetDlgItemText(IDC_EDT_LOGIN_USER), "demo");
    EXPECT_EQ(login.GetDlgItemText(IDC_EDT_LOGIN_PASSWORD), "demo");
    EXPECT_EQ(login.GetDlgItemText(IDC_EDT_LONG_SERVER), "127.0.0.1");
    Press(login);

    const auto hello = m_sim->WaitForPush("1000");
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->json["body"]["name"].asString(), "demo");
    EXPECT_EQ(hello->json["body"]["pass"].asString(), "demo");
    EXPECT_EQ(hello->json["body"]["ver"].asString(), "4.6936");
    EXPECT_EQ(hello->json["body"]["type"].asString(), "json_dispatch");

    const auto ready = m_sim->WaitForPush("1008");
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->json["body"]["client"].asString(), "true");
    // The HTTP login came between them, without the session members.
    const auto http = m_sim->WaitForHttp("login", "1");
    ASSERT_TRUE(http);
    // The sequence numbers put socket messages and HTTP requests in one order: "1000", then the
    // HTTP login, then "1008".
    EXPECT_LT(hello->seq, http->seq);
    EXPECT_LT(http->seq, ready->seq);
    EXPECT_EQ(http->json["body"]["pass"].asString(), "demo");
    EXPECT_FALSE(http->json.isMember("key"));
    EXPECT_FALSE(http->json["body"].isMember("creater"));

    EXPECT_EQ(g_strKey, m_sim->SessionKey());
    // Without this check, two empty keys would pass the comparison above.
    EXPECT_FALSE(g_strKey.empty());
    EXPECT_EQ(g_strUserId, "7");
    EXPECT_EQ(g_strPID, "1");
    EXPECT_EQ(g_strUserType, "1");
    EXPECT_EQ(g_strBoxName, "调度");
    EXPECT_EQ(
        g_strClientUrl, "http://127.0.0.1:" + std::to_string(m_sim->HttpPort()) + "/Tarnel/ClientManagerAction.action");
    EXPECT_EQ(g_strScheduleUrl,
        "http://127.0.0.1:" + std::to_string(m_sim->HttpPort()) + "/Tarnel/vehiclescheduleAction.action");
    // conf.ini sets huidantime=15 and row=3 but no reload time, so the 5 on the next line is the
    // value used when none is given.
    EXPECT_EQ(m_pMain->Settings().nReceiptMinutes, 15);
    EXPECT_EQ(m_pMain->Settings().nReloadMinutes, 5);
    EXPECT_EQ(m_pMain->Settings().nRows, 3);
    EXPECT_TRUE(ButtonEnabled(login));
    EXPECT_TRUE(m_pMain->HasTimer(CMainWnd::kHeartbeatTimer));
    EXPECT_EQ(m_pMain->GetDlgItemText(IDC_STA_LOGIN_H_USERNAME), "demo");
    // The vehicle tree starts again from the user's item, the groups pushed
    // after "1008" going under it.
    ASSERT_TRUE(m_pMain->m_pCarManage->m_hRootItem);
    CTreeCtrl* pTree = m_pMain->m_pCarManage->Tree();
    EXPECT_EQ(pTree->GetItemText(m_pMain->m_pCarManage->m_hRootItem), "demo");
    EXPECT_EQ(pTree->GetChildItem(TVI_ROOT), m_pMain->m_pCarManage->m_hRootItem);
    EXPECT_TRUE(Boxes().empty());

    // conf.ini now holds the password protected, and no log holds it.
    const std::string stored = ReadConfValue(m_folder + "/conf.ini", "login", "pass");
    // rfind with position 0 can match only at the very start, so this tests for the prefix. The
    // next line checks that the stored value still turns back into the password.
    EXPECT_EQ(stored.rfind("sbox1:", 0), 0u);
    EXPECT_EQ(UnprotectPassword(stored), "demo");
    // WriteConf writes no server1, so the value found here was stored by the login.
    EXPECT_EQ(ReadConfValue(m_folder + "/conf.ini", "login", "server1"), "127.0.0.1");
    // The folder holds conf.ini as well as the logs, and its user name is also "demo". A search
    // for the bare word would therefore match, so the next one looks for it as the last value of a
    // JSON object.
    const std::string logs = ReadDir(m_folder);
    EXPECT_EQ(logs.find("\"demo\"\r\n}"), std::string::npos);
    EXPECT_EQ(logs.find(g_strKey), std::string::npos);
}

// One way for the login to fail. The script, if there is one, prepares the server before the
// window opens. A null popup or box means that the test does not look at it, not that it must be
// absent.
struct FailureCase {
    const char* name;
    std::function<void(sim::SimServer&)> script;
    bool withPort;
    bool stopServer;
    const char* popup; // the alarm pop-up's text, or null
    const char* box; // the message box, or null
};

// GoogleTest finds this by its name and the argument's namespace, and prints the case's name
// instead of the bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoginFailure : public Login, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(LoginFailure, ShowsItsMessageAndLeavesNothingHalfDone)
{
    const FailureCase& c = GetParam();
    if (c.script)
        c.script(*m_sim);
    WriteConf(c.withPort);
    // Stopped only after conf.ini has been written with its ports, so the client tries an address
    // where the server has gone.
    if (c.stopServer)
        m_sim->Stop();
    CLoginWnd& login = OpenMainWindow();
    Press(login);
    // The enabled button marks the end of the attempt, whichever step failed; the checks below
    // rely on that.
    ASSERT_TRUE(WaitFor([&] { return ButtonEnabled(login); }));
    if (c.box) {
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back(), c.box);
        EXPECT_EQ(m_responder->Boxes().back().caption, "调度");
    }
    if (c.popup) {
        EXPECT_EQ(m_pMain->m_pAlarmWnd->GetDlgItemText(IDC_EDT_ALARM_INFO), c.popup);
    }
    auto* error = qobject_cast<QLabel*>(login.GetDlgItem(IDC_STA_LOGIN_ERROR));
    ASSERT_NE(error, nullptr);
    // With QLabel's default format, text that looks like rich text is rendered, so the <font>
    // reply of RefusalHoldsMarkup would lose its tags.
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    // Logged out: no key, no socket, the login page with the menu disabled.
    EXPECT_TRUE(g_strKey.empty());
    EXPECT_FALSE(g_pPushSocket);
    EXPECT_EQ(m_pMain->CurPage(), 6);
    EXPECT_FALSE(m_pMain->GetDlgItem(IDC_RAD_MENU_JIANKONG)->isEnabled());
    // "1008" would have been sent before the button came back.
    EXPECT_TRUE(m_sim->PushMessages("1008").empty());
    // conf.ini is searched too, but there the password stands as pass=demo, which this JSON form
    // does not match.
    EXPECT_EQ(ReadDir(m_folder).find("\"pass\" : \"demo\""), std::string::npos);
}

// Refusals of the socket login show in the alarm pop-up; a failed HTTP login or connection shows a
// message box. The last argument names each test after its case, so the names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Login, LoginFailure,
    ::testing::Values(FailureCase { "Refused", [](sim::SimServer& s) { s.ScriptLoginRefusal("账号已停用"); }, true,
                          false, "账号已停用", nullptr },
        FailureCase { "WrongPassword", [](sim::SimServer& s) { s.SetAccount("demo", "other"); }, true, false,
            "用户名或密码错误", nullptr },
        FailureCase { "LoggedInElsewhere",
            [](sim::SimServer& s) { s.ScriptLoginRefusal("Login Failed - User Name Is Logined Already"); }, true, false,
            "该用户已在别处登录", nullptr },
        FailureCase { "HttpLoginRefused",
            [](sim::SimServer& s) {
                // The HTTP status is 200 and only the body says failure, so the client has to read
                // the result from the body. The box shows "IServer" followed by the server's msg.
                s.ScriptHttp("login", "1",
                    sim::HttpReply::Status(
                        200, R"({"result":"failure","body":{"result":"failure","msg":"密码已过期"}})"));
            },
            true, false, nullptr, "IServer密码已过期" },
        // The server's text shown as it is written, on the page and in the box.
        FailureCase { "RefusalHoldsMarkup",
            [](sim::SimServer& s) {
                s.ScriptHttp("login", "1",
                    sim::HttpReply::Status(200,
                        R"({"result":"failure","body":{"result":"failure","msg":"<font size=7 color=red>过期</font>"}})"));
            },
            true, false, nullptr, "IServer<font size=7 color=red>过期</font>" },
        FailureCase { "HttpLoginFails",
            [](sim::SimServer& s) { s.ScriptHttp("login", "1", sim::HttpReply::Status(500)); }, true, false, nullptr,
            "服务器异常，请稍后再试！" },
        FailureCase { "NoPort", nullptr, false, false, nullptr, "连接服务器失败！" },
        FailureCase { "ServerDown", nullptr, true, true, nullptr, "连接服务器失败！" }),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(Login, NoAnswerToTheSocketLogin)
{
    m_sim->ScriptLoginSilence();
    WriteConf();
    CLoginWnd& login = OpenMainWindow();
    Press(login);
    ASSERT_TRUE(m_sim->WaitForPush("1000"));
    // While the answer is outstanding the button stays disabled and the socket stays open; the
    // timeout has to undo both.
    EXPECT_FALSE(ButtonEnabled(login));
    ASSERT_TRUE(g_pPushSocket);
    // The page gives up when its 30 s timer expires (run here at once).
    EXPECT_TRUE(login.HasTimer(1));
    login.OnLoginReplyTimeout();
    EXPECT_EQ(Boxes().back(), "连接服务器失败！");
    EXPECT_EQ(login.GetDlgItemText(IDC_STA_LOGIN_ERROR), "连接服务器失败！");
    EXPECT_TRUE(ButtonEnabled(login));
    EXPECT_FALSE(g_pPushSocket);
    EXPECT_FALSE(login.HasTimer(1));
    // A late answer finds no socket to log in on.
    EXPECT_TRUE(WaitFor([&] { return m_sim->PushConnections().empty(); }));
}

TEST_F(Login, ReconnectingShowsNoBoxAndEndsWithASocketLogin)
{
    // The refused connection that gives a box in the ServerDown case must stay silent once
    // bReconnect is set.
    WriteConf(true, LocalPortNobodyListensOn());
    CLoginWnd& login = OpenMainWindow();
    m_pMain->State().bReconnect = true;
    Press(login);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(ButtonEnabled(login));

    // The file changes while the window is open, so the second press succeeds only if it reads the
    // port again. That login then clears bReconnect.
    WriteConf();
    Press(login);
    ASSERT_TRUE(m_sim->WaitForPush("1008"));
    EXPECT_FALSE(m_pMain->State().bReconnect);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Login, EmptyFieldsAreRefusedBeforeConnecting)
{
    WriteConf();
    CLoginWnd& login = OpenMainWindow();
    struct Case {
        const char* server;
        const char* user;
        const char* password;
        const char* box;
    };
    // Each row empties one field and sets all three, so the blank of the row before is filled
    // again and only one message can apply.
    for (const Case& c :
        { Case { "", "demo", "demo", "服务器地址不能为空！" }, Case { "127.0.0.1", "", "demo", "用户名不能为空！" },
            Case { "127.0.0.1", "demo", "", "登陆密码不能为空！" } }) {
        login.SetDlgItemText(IDC_EDT_LONG_SERVER, c.server);
        login.SetDlgItemText(IDC_EDT_LOGIN_USER, c.user);
        login.SetDlgItemText(IDC_EDT_LOGIN_PASSWORD, c.password);
        Press(login);
        EXPECT_EQ(Boxes().back(), c.box);
        EXPECT_TRUE(ButtonEnabled(login));
    }
    EXPECT_FALSE(g_pPushSocket);
    // No "1000" may have reached the server: the fields are checked before a socket is made.
    EXPECT_TRUE(m_sim->PushMessages("1000").empty());
    // The settings were read all the same.
    EXPECT_EQ(m_pMain->Settings().nReceiptMinutes, 15);
}

} // namespace
