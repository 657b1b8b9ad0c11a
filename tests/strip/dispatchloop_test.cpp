// The dispatcher's main loop against the simulated server: log in, find an
// idle truck in the status strip, "派单" through the vehicle dispatch window,
// "派车成功", and the truck's icon appears on its task's card once the server
// has pushed the state change ("1014").
#include "app/clientapp.h"
#include "app/loginwnd.h"
#include "app/mainwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/browserrecorder.h"
#include "kit/listctrl.h"
#include "kit/testresponder.h"
#include "res/resource.h"
#include "sim/simserver.h"

#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;

// The idle truck and the task of the simulated plant.
const char kTruck[] = "103";
const char kTask[] = "20261216002";

class DispatchLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_dir.isValid());
        responder().Reset();
        responder().SetExeFolder(m_dir.path().toStdString());
        kit::BrowserRecorder::Install().Reset();
        FreeAllRecords();
        m_sim = std::make_unique<sim::SimServer>(sim::Fixture::Demo());
        ASSERT_TRUE(m_sim->Start());
        m_sim->SetAccount("demo", "demo");
        std::ostringstream conf;
        conf << "[login]\r\nuser=demo\r\npass=demo\r\nserver=127.0.0.1\r\nport=" << m_sim->PushPort()
             << "\r\nport1=" << m_sim->HttpPort() << "\r\nboxname=调度\r\n";
        std::ofstream(m_dir.path().toStdString() + "/conf.ini", std::ios::binary) << conf.str();
    }
    void TearDown() override
    {
        DeletePushSocket();
        g_strKey.clear();
        theApp.ExitInstance();
        FreeAllRecords();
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
    static kit::TestResponder& responder() { return *kit::TestResponder::Get(); }

    // Starts the client as the program does and logs in up to "1008".
    bool LogIn()
    {
        if (!theApp.InitInstance())
            return false;
        theApp.m_pMainWnd->m_pLoginWnd->SendCommand(IDC_BTN_LOGIN_SUBMIT);
        return m_sim->WaitForPush("1008", 10000ms).has_value();
    }

    CMyStatic* StripIconOf(const std::string& vehicleId)
    {
        for (CMyStatic* pIcon : theApp.m_pMainWnd->m_pCarState->Icons())
            if (pIcon->m_strVehicleId == vehicleId)
                return pIcon;
        return nullptr;
    }
    static CTaskCardWnd* CardOf(const std::string& taskNo)
    {
        TaskRecord* pTask = FindTask(g_pTaskHead, taskNo);
        return pTask ? pTask->card.get() : nullptr;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<sim::SimServer> m_sim;
};

TEST_F(DispatchLoop, IdleTruckFromTheStripLandsOnItsTasksCard)
{
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(m_sim->WaitUntil([&] { return CardOf(kTask) != nullptr; }, 10000ms));
    theApp.m_pMainWnd->OpenDispatchPage();
    ASSERT_TRUE(theApp.m_pMainWnd->m_pCarState->isVisible());
    ASSERT_EQ(CardOf(kTask)->FindVehicleIcon(kTruck), nullptr) << "the truck is on no card yet";

    // The truck waits in the strip's idle-at-plant group.
    ASSERT_TRUE(theApp.m_pMainWnd->m_pCarState->IsDlgButtonChecked(IDC_RAD_QUORLEN_CAR_ZT_ZCKX));
    QPointer<CMyStatic> pIcon = StripIconOf(kTruck);
    ASSERT_TRUE(pIcon) << "the idle truck has an icon in the strip";

    responder().QueueMenuChoice("派单");
    bool bPicked = false;
    responder().QueueModal([&](CUIWnd& wnd) {
        EXPECT_EQ(wnd.GetDlgItemText(IDC_EDT_QUORLEN_PANDAN_BIANHAO), "03");
        auto* pTasks = wnd.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_QUORLEN_CAR_TABLE);
        ASSERT_NE(pTasks, nullptr);
        for (int i = 0; i < pTasks->GetItemCount(); ++i) {
            if (pTasks->GetItemText(i, 0) == std::string("RWD") + kTask) {
                QTest::mouseClick(pTasks->viewport(), Qt::LeftButton, {}, pTasks->GetSubItemRect(i, 1).center());
                bPicked = true;
            }
        }
        EXPECT_EQ(wnd.GetDlgItemText(IDC_EDT_rwdID), kTask);
        wnd.SetDlgItemText(IDC_EDT_fangliang, "9");
        QTest::mouseClick(wnd.GetDlgItem(IDC_BTN_QUORLEN_PAICHE_BUTTON), Qt::LeftButton);
    });
    // The dispatch that the menu starts may replace the icon; the release
    // goes only to an icon that is still there.
    QTest::mousePress(pIcon.data(), Qt::RightButton, {}, QPoint(11, 11));
    if (pIcon)
        QTest::mouseRelease(pIcon.data(), Qt::RightButton, {}, QPoint(11, 11));
    ASSERT_TRUE(bPicked);

    // The request reached the server, which took it.
    const auto dispatch = m_sim->WaitForHttp("yunshuguanli", "1");
    ASSERT_TRUE(dispatch);
    const Json::Value& body = dispatch->json["body"];
    EXPECT_EQ(body["rwdID"].asString(), kTask);
    EXPECT_EQ(body["carID"].asString(), kTruck);
    EXPECT_EQ(body["fangliang"].asString(), "9");
    EXPECT_EQ(dispatch->json["key"].asString(), m_sim->SessionKey());
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "派车成功" }));

    // "1014", the state fetch, and the truck is on the task's card.
    ASSERT_TRUE(m_sim->WaitForHttp("StateData"));
    ASSERT_TRUE(m_sim->WaitUntil([&] { return CardOf(kTask) && CardOf(kTask)->FindVehicleIcon(kTruck); }, 10000ms));
    const VehicleRecord* pTruck = FindVehicle(kTruck);
    ASSERT_NE(pTruck, nullptr);
    EXPECT_EQ(pTruck->state, "执行中");
    EXPECT_EQ(pTruck->rwdID, kTask);
    // It has left the idle group of the strip; the old strip icon is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pIcon.isNull(); }, 5000));
    EXPECT_EQ(StripIconOf(kTruck), nullptr);
}

} // namespace
