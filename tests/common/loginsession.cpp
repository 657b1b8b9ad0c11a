/*
 * Runs the client against a simulated server, with a temporary folder standing as the executable's
 * folder. SetUp redirects the paths and empties the record lists; LogIn then chains StartServer,
 * which writes conf.ini, and PressLogin, which opens the client and submits its login page. The
 * login state lives in globals that outlast a test, so TearDown clears them again.
 */
#include "loginsession.h"
#include "app/support/logs.h"

#include "app/clientapp.h"
#include "app/loginwnd.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "res/resource.h"

#include <QStandardPaths>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;

void LoginSession::SetUp()
{
    QStandardPaths::setTestModeEnabled(true);
    ASSERT_TRUE(m_dir.isValid());
    m_folder = m_dir.path().toStdString();
    m_responder = kit::TestResponder::Get();
    m_responder->Reset();
    m_responder->SetExeFolder(m_folder);
    FreeAllRecords();
}

void LoginSession::TearDown()
{
    DeletePushSocket();
    g_strKey.clear();
    theApp.ExitInstance();
    m_pMain = nullptr;
    FreeAllRecords();
    if (m_sim)
        m_sim->Stop();
    g_strCreater.clear();
    g_strPID.clear();
    g_strUserType.clear();
    g_strUserId.clear();
    g_strBoxName.clear();
    m_responder->Reset();
    QStandardPaths::setTestModeEnabled(false);
}

bool LoginSession::LogIn(sim::Fixture fixture)
{
    if (!StartServer(std::move(fixture)))
        return false;
    // A failed assertion in PressLogin ends that function alone; the wait below still runs, up to
    // its ten seconds.
    PressLogin();
    return m_sim->WaitForPush("1008", 10000ms).has_value();
}

bool LoginSession::StartServer(sim::Fixture fixture)
{
    m_sim = std::make_unique<sim::SimServer>(std::move(fixture));
    if (!m_sim->Start())
        return false;
    m_sim->SetAccount("demo", "demo");
    // The ports are asked of the started server, so conf.ini is written after Start and before the
    // client opens.
    std::ostringstream conf;
    conf << "[login]\r\nuser=demo\r\npass=demo\r\nserver=127.0.0.1\r\nport=" << m_sim->PushPort()
         << "\r\nport1=" << m_sim->HttpPort() << "\r\nboxname=调度\r\nrow=2\r\ncolumn=3\r\n";
    std::ofstream(m_folder + "/conf.ini", std::ios::binary) << conf.str();
    return true;
}

void LoginSession::PressLogin()
{
    // Started as the program starts, so that every page finds the main
    // window where the program keeps it.
    ASSERT_TRUE(theApp.InitInstance());
    m_pMain = theApp.m_pMainWnd;
    m_pMain->m_pLoginWnd->SendCommand(IDC_BTN_LOGIN_SUBMIT);
}

// Flushes first, so that lines still buffered reach the files, then joins the .txt files lying
// directly in the folder, in no particular order.
std::string LoginSession::TraceText() const
{
    std::string all;
    FlushLogs();
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        all += ss.str();
    }
    return all;
}
