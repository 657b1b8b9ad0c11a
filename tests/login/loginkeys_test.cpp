// The login page by keyboard, with real key presses on the shown main
// window: it opens in its first empty field, Return or Enter in any field or
// on the button logs in, and Tab goes down the form.
#include "app/loginwnd.h"
#include "app/mainwnd.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "kit/testresponder.h"
#include "res/resource.h"
#include "sim/simserver.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace std::chrono_literals;

class LoginKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_dir.isValid());
        m_responder = kit::TestResponder::Get();
        m_responder->Reset();
        m_responder->SetExeFolder(m_dir.path().toStdString());
        m_sim = std::make_unique<sim::SimServer>();
        ASSERT_TRUE(m_sim->Start());
        m_sim->SetAccount("demo", "demo");
    }
    void TearDown() override
    {
        if (m_pMain) {
            DeletePushSocket();
            g_strKey.clear();
            delete m_pMain;
        }
        m_sim->Stop();
        g_strKey.clear();
        g_strBoxName.clear();
        m_responder->Reset();
        QStandardPaths::setTestModeEnabled(false);
    }

    // conf.ini with the remembered values given (an empty one left out).
    void WriteConf(const std::string& server, const std::string& user, const std::string& pass)
    {
        std::ostringstream conf;
        conf << "[login]\r\n";
        if (!user.empty())
            conf << "user=" << user << "\r\n";
        if (!pass.empty())
            conf << "pass=" << pass << "\r\n";
        if (!server.empty())
            conf << "server=" << server << "\r\n";
        conf << "port=" << m_sim->PushPort() << "\r\nport1=" << m_sim->HttpPort() << "\r\n";
        std::ofstream(m_dir.filePath("conf.ini").toStdString(), std::ios::binary) << conf.str();
    }

    // The main window shown and active, on its login page.
    CLoginWnd& ShowMainWindow()
    {
        m_pMain = new CMainWnd;
        EXPECT_TRUE(m_pMain->CreateTopLevel("Quorlen_web"));
        m_pMain->show();
        m_pMain->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_pMain));
        return *m_pMain->m_pLoginWnd;
    }

    static std::string FocusName()
    {
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : std::string("(none)");
    }

    QTemporaryDir m_dir;
    kit::TestResponder* m_responder = nullptr;
    std::unique_ptr<sim::SimServer> m_sim;
    CMainWnd* m_pMain = nullptr;
};

struct OpenCase {
    const char* what;
    const char* server;
    const char* user;
    const char* pass;
    const char* focus;
};

TEST_F(LoginKeys, OpensWithTheFocusInTheFirstEmptyField)
{
    const OpenCase cases[] = {
        { "nothing remembered", "", "", "", "IDC_EDT_LONG_SERVER" },
        { "the server only", "127.0.0.1", "", "", "IDC_EDT_LOGIN_USER" },
        { "a remembered user", "127.0.0.1", "demo", "", "IDC_EDT_LOGIN_PASSWORD" },
        { "user and password remembered", "127.0.0.1", "demo", "demo", "IDC_EDT_LOGIN_PASSWORD" },
        { "a user but no server", "", "demo", "", "IDC_EDT_LONG_SERVER" },
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteConf(c.server, c.user, c.pass);
        ShowMainWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return FocusName() == c.focus; }, 2000)) << FocusName();
        delete m_pMain;
        m_pMain = nullptr;
    }
}

struct ReturnCase {
    const char* where;
    int control;
    Qt::Key key;
};

void PrintTo(const ReturnCase& c, std::ostream* os)
{
    *os << c.where;
}

class LoginReturn : public LoginKeys, public ::testing::WithParamInterface<ReturnCase> { };

// Return (or the keypad's Enter) where the focus stands sends the socket
// login, as the button would.
TEST_P(LoginReturn, LogsIn)
{
    WriteConf("127.0.0.1", "demo", "demo");
    CLoginWnd& login = ShowMainWindow();
    QWidget* w = login.GetDlgItem(GetParam().control);
    ASSERT_NE(w, nullptr);
    w->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->hasFocus(); }, 2000));
    QTest::keyClick(w, GetParam().key);
    const auto hello = m_sim->WaitForPush("1000");
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->json["body"]["name"].asString(), "demo");
    ASSERT_TRUE(m_sim->WaitForPush("1008"));
    EXPECT_TRUE(m_responder->BoxTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Fields, LoginReturn,
    ::testing::Values(ReturnCase { "ReturnInTheServer", IDC_EDT_LONG_SERVER, Qt::Key_Return },
        ReturnCase { "ReturnInTheUser", IDC_EDT_LOGIN_USER, Qt::Key_Return },
        ReturnCase { "ReturnInThePassword", IDC_EDT_LOGIN_PASSWORD, Qt::Key_Return },
        ReturnCase { "EnterInThePassword", IDC_EDT_LOGIN_PASSWORD, Qt::Key_Enter },
        ReturnCase { "ReturnOnTheButton", IDC_BTN_LOGIN_SUBMIT, Qt::Key_Return }),
    [](const ::testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.where); });

// A second Return while the first login still connects starts no second one.
TEST_F(LoginKeys, ReturnWhileTheButtonIsDisabledDoesNothing)
{
    WriteConf("127.0.0.1", "demo", "demo");
    CLoginWnd& login = ShowMainWindow();
    login.EnableLoginButton(false);
    QWidget* pPassword = login.GetDlgItem(IDC_EDT_LOGIN_PASSWORD);
    pPassword->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pPassword, Qt::Key_Return);
    EXPECT_FALSE(m_sim->WaitForPush("1000", 300ms));
}

// Tab goes down the form, top to bottom, past the hidden site field, and
// every stop it reaches on its way round the window can be seen.
TEST_F(LoginKeys, TabGoesDownTheFormAndStopsOnlyWhereItCanBeSeen)
{
    WriteConf("", "", "");
    ShowMainWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FocusName() == "IDC_EDT_LONG_SERVER"; }, 2000));
    std::vector<std::string> stops;
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        stops.push_back(w->objectName().toStdString());
        if (stops.back() == "IDC_EDT_LONG_SERVER")
            break;
    }
    // Down the form, then the window's own buttons at its top right (each
    // drawn with its focus), and round to the first field.
    const std::vector<std::string> expected = { "IDC_EDT_LOGIN_USER", "IDC_EDT_LOGIN_PASSWORD", "IDC_BTN_LOGIN_SUBMIT",
        "IDC_BTN_SETTING", "IDC_BTN_MIN", "IDC_BTN_CLOSE", "IDC_EDT_LONG_SERVER" };
    EXPECT_EQ(stops, expected);
}

} // namespace
