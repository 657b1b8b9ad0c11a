/*
 * Starts the client against the simulated server's small plant and finds the windows its tests
 * look at. The class is no test fixture itself, so its user calls StartSmallPlant, then
 * LogInToSmallPlant, and StopSmallPlant at the end. The two finders read the live record list and
 * the main window, so they belong between login and stop.
 */
#include "smallplantsession.h"

#include "app/loginwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/browserrecorder.h"
#include "res/resource.h"

#include <QStandardPaths>

#include <chrono>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;

void SmallPlantSession::StartSmallPlant()
{
    QStandardPaths::setTestModeEnabled(true);
    ASSERT_TRUE(m_dir.isValid());
    responder().Reset();
    responder().SetExeFolder(m_dir.path().toStdString());
    kit::BrowserRecorder::Install().Reset();
    FreeAllRecords();
    m_sim = std::make_unique<sim::SimServer>(sim::Fixture::SmallPlant());
    ASSERT_TRUE(m_sim->Start());
    m_sim->SetAccount("demo", "demo");
    std::ostringstream conf;
    conf << "[login]\r\nuser=demo\r\npass=demo\r\nserver=127.0.0.1\r\nport=" << m_sim->PushPort()
         << "\r\nport1=" << m_sim->HttpPort() << "\r\nboxname=调度\r\n";
    std::ofstream(m_dir.path().toStdString() + "/conf.ini", std::ios::binary) << conf.str();
}

void SmallPlantSession::StopSmallPlant()
{
    responder().SetRealLoops(false);
    DeletePushSocket();
    g_strKey.clear();
    theApp.ExitInstance();
    FreeAllRecords();
    // Null when StartSmallPlant ended at its folder assertion, before the server was made.
    if (m_sim)
        m_sim->Stop();
    kit::BrowserRecorder::Uninstall();
    g_strCreater.clear();
    g_strPID.clear();
    g_strUserType.clear();
    g_strUserId.clear();
    g_strBoxName.clear();
    responder().Reset();
    QStandardPaths::setTestModeEnabled(false);
}

bool SmallPlantSession::LogInToSmallPlant()
{
    // Checked first, because the next line reaches the login page through the main window.
    if (!theApp.InitInstance())
        return false;
    Main()->m_pLoginWnd->SendCommand(IDC_BTN_LOGIN_SUBMIT);
    return m_sim->WaitForPush("1008", 10000ms).has_value();
}

// The card is borrowed from its task record, so don't keep it past FreeAllRecords. Null for an
// unknown task number and for a task that has no card.
CTaskCardWnd* SmallPlantSession::CardOf(const std::string& taskNo)
{
    TaskRecord* pTask = FindTask(g_pTaskHead, taskNo);
    return pTask ? pTask->card.get() : nullptr;
}

// Searches the icons one by one; null when none carries the vehicle's id.
CMyStatic* SmallPlantSession::StripIconOf(const std::string& vehicleId)
{
    for (CMyStatic* pIcon : Main()->m_pCarState->Icons())
        if (pIcon->m_strVehicleId == vehicleId)
            return pIcon;
    return nullptr;
}
