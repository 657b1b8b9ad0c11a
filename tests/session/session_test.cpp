// The session looks after itself: the reload over a loaded plant, the lost
// server and the new login, a heartbeat failure under a modal window, and
// the close of the window while logged in.
#include "common/boardfixture.h"
#include "common/loginsession.h"

#include "app/clientapp.h"
#include "app/loginwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "dispatch/boardlinks.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/listctrl.h"
#include "records/customersearchwnd.h"
#include "res/resource.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>

using namespace std::chrono_literals;

namespace {

int CountMarkers()
{
    int n = 0;
    for (const MarkerRecord* m = g_pMarkerHead; m; m = m->next)
        ++n;
    return n;
}

class Session : public LoginSession {
protected:
    // Waits until the client's push socket has seen the server go.
    bool WaitSocketLost()
    {
        return m_sim->WaitUntil(
            [] { return !g_pPushSocket || g_pPushSocket->state() != QAbstractSocket::ConnectedState; }, 5000ms);
    }
    bool LoggedInWithBoard()
    {
        return !g_strKey.empty() && g_pTaskHead && g_pTaskHead->card && m_pMain->CurPage() == 5;
    }
};

TEST_F(Session, ReloadUpdatesRecordsInPlaceAndAddsOnlyWhatIsNew)
{
    ASSERT_TRUE(LogIn(boardfixture::Make()));
    ASSERT_NE(g_pCustomerHead, nullptr);
    const std::string number = g_pCustomerHead->number.str();
    const std::string oldAddr = g_pCustomerHead->addr.str();
    auto* pList = m_pMain->m_pCustomerSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN);
    ASSERT_NE(pList, nullptr);
    const int nRows = pList->GetItemCount();
    const int nMarkers = CountMarkers();

    // A task that lost its card; an icon on its way; a marker renamed; a
    // customer moved; a new task.
    TaskRecord* lost = FindTask(g_pTaskHead, boardfixture::kTask3);
    ASSERT_NE(lost, nullptr);
    lost->card = nullptr;
    CMyStatic* moving = nullptr;
    for (TaskRecord* t = g_pTaskHead; t && !moving; t = t->next)
        if (t->card && !t->card->m_vecIcons.empty())
            moving = t->card->m_vecIcons.front();
    ASSERT_NE(moving, nullptr);
    moving->m_nPhase = 1;
    moving->m_nProgress = 37;
    const MarkerRecord* plant = g_pMarkerHead;
    const std::string markerId = plant->id.str();
    m_sim->EditFixture([&](sim::Fixture& f) {
        for (sim::Customer& c : f.customers)
            if (c.number == number)
                c.addr = "新地址88号";
        for (sim::Marker& m : f.markers)
            if (std::to_string(m.id) == markerId)
                m.name = "改名厂区";
        sim::Task t = f.tasks.front();
        t.bianhao = "20261216777";
        f.tasks.push_back(t);
    });

    // At 60 cards a new task gets nothing.
    const int nCount = m_pMain->State().nTaskCount;
    m_pMain->State().nTaskCount = 60;
    m_pMain->ReloadAllData();
    EXPECT_EQ(FindTask(g_pTaskHead, "20261216777"), nullptr);
    m_pMain->State().nTaskCount = nCount;

    m_pMain->ReloadAllData();
    const CustomerRecord* c = FindCustomer(g_pCustomerHead, number);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->addr.str(), "新地址88号");
    EXPECT_EQ(pList->GetItemCount(), nRows); // the list shows what it showed
    bool oldRowKept = false;
    for (int row = 0; row < pList->GetItemCount(); ++row)
        oldRowKept
            = oldRowKept || (pList->GetItemText(row, 0) == "KH" + number && pList->GetItemText(row, 4) == oldAddr);
    EXPECT_TRUE(oldRowKept);
    const TaskRecord* added = FindTask(g_pTaskHead, "20261216777");
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(added->card);
    EXPECT_FALSE(added->card->isVisible());
    // The task of an unknown plant area, which the full load left out, is
    // new to the reload too (it is kept, with a trace line).
    EXPECT_NE(FindTask(g_pTaskHead, boardfixture::kTaskNoPlant), nullptr);
    EXPECT_EQ(m_pMain->State().nTaskCount, nCount + 2);
    lost = FindTask(g_pTaskHead, boardfixture::kTask3);
    ASSERT_NE(lost, nullptr);
    ASSERT_TRUE(lost->card);
    EXPECT_EQ(moving->m_nPhase, 1);
    EXPECT_EQ(moving->m_nProgress, 37);
    EXPECT_EQ(CountMarkers(), nMarkers);
    const MarkerRecord* renamed = FindMarker(markerId, true);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->name.str(), "改名厂区");

    // The board's refresh button reloads too.
    m_sim->ClearRequests();
    m_pMain->m_pDispatchBoard->SendCommand(IDC_BTN_QUORLEN_SUB_REFRESH);
    EXPECT_EQ(m_sim->HttpRequests("alldata").size(), 1u);

    // Logged out, the reload and its timer post nothing.
    m_pMain->OnLogout();
    ASSERT_TRUE(g_strKey.empty());
    m_sim->ClearRequests();
    m_pMain->ReloadAllData();
    m_pMain->OnTimer(CMainWnd::kReloadTimer);
    EXPECT_TRUE(m_sim->HttpRequests("alldata").empty());
    EXPECT_TRUE(m_pMain->HasTimer(CMainWnd::kReloadTimer));
}

// Timer 6 over the loaded board: on every plant-ERP task the finished icons
// leave the card up to the first one still on a trip; the receipt goes for
// each ERP task with trips, an empty card and the age of the receipt
// minutes, and again at the next turn while the task is still listed.
TEST_F(Session, ReceiptTimerClearsFinishedIconsAndReceiptsErpTasksOfAge)
{
    sim::Fixture fixture = boardfixture::Make();
    for (sim::Task& t : fixture.tasks) {
        if (t.bianhao == boardfixture::kTask4)
            t.remark = "ERP";
        if (t.bianhao == boardfixture::kTask6) {
            t.remark = "ERP";
            t.q_time = "2026-12-16 08:01:00"; // a minute younger than the others
        }
    }
    ASSERT_TRUE(LogIn(std::move(fixture)));
    ASSERT_TRUE(m_sim->WaitUntil([&] { return LoggedInWithBoard(); }, 5000ms));
    ASSERT_TRUE(m_pMain->HasTimer(CMainWnd::kReceiptTimer));
    ASSERT_EQ(m_pMain->Settings().nReceiptMinutes, 40);

    // Trucks whose trips have ended (phase 0), and one still on its way.
    const auto card = [](const std::string& task) { return FindTask(g_pTaskHead, task)->card.get(); };
    const auto place = [&](const std::string& task, const std::string& vehicle, int phase) {
        CMyStatic* icon = card(task)->FindVehicleIcon(vehicle);
        if (!icon)
            icon = card(task)->AddVehicleIcon(*FindVehicle(vehicle));
        ASSERT_NE(icon, nullptr) << task << " " << vehicle;
        icon->m_nPhase = phase;
    };
    place(boardfixture::kTask2, "107", 0); // ERP, 40 minutes: only finished trucks
    place(boardfixture::kTask2, "108", 0);
    place(boardfixture::kTask4, "106", 0); // ERP: finished, on its way, finished
    place(boardfixture::kTask4, "109", 1);
    place(boardfixture::kTask4, "110", 0);
    place(boardfixture::kTask6, "104", 0); // ERP, 39 minutes: only finished trucks
    place(boardfixture::kTask6, "111", 0);
    place(boardfixture::kTask7, "101", 0); // not ERP
    const auto icons = [&](const std::string& task) {
        std::vector<std::string> ids;
        for (const auto& icon : card(task)->m_vecIcons)
            ids.push_back(icon->m_strVehicleId);
        return ids;
    };
    const std::vector<std::string> task7Icons = icons(boardfixture::kTask7);
    ASSERT_EQ(icons(boardfixture::kTask4), (std::vector<std::string> { "106", "109", "110" }));

    const std::size_t nBoxes = m_responder->Boxes().size();
    m_responder->SetClock(QDateTime(QDate(2026, 12, 16), QTime(8, 40)).toSecsSinceEpoch());
    m_sim->ClearRequests();
    m_pMain->OnTimer(CMainWnd::kReceiptTimer);

    EXPECT_TRUE(icons(boardfixture::kTask2).empty());
    EXPECT_EQ(icons(boardfixture::kTask4), (std::vector<std::string> { "109", "110" }));
    EXPECT_TRUE(icons(boardfixture::kTask6).empty());
    EXPECT_EQ(icons(boardfixture::kTask7), task7Icons);
    const auto receipted = [&] {
        std::vector<std::string> tasks;
        for (const sim::Request& r : m_sim->HttpRequests("task_concrte", "2"))
            tasks.push_back(r.json["body"]["rwd_ID"].asString());
        return tasks;
    };
    EXPECT_EQ(receipted(), (std::vector<std::string> { boardfixture::kTask2 }));
    const std::vector<sim::Request> sent = m_sim->HttpRequests("task_concrte", "2");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/Tarnel/vehiclescheduleAction.action");
    EXPECT_EQ(sent[0].json["key"].asString(), m_sim->SessionKey());
    EXPECT_EQ(sent[0].json["header"]["type"].asString(), "quorlen");
    EXPECT_EQ(sent[0].json["body"]["creater"].asString(), "demo");
    EXPECT_EQ(sent[0].json["body"]["PID"].asString(), "1");
    EXPECT_EQ(sent[0].json["body"]["userType"].asString(), "1");
    EXPECT_TRUE(m_pMain->HasTimer(CMainWnd::kReceiptTimer));

    // A minute later the younger task is of age too; the first one, still
    // listed, goes again (list order: numbers descending).
    m_responder->AdvanceClock(60);
    m_sim->ClearRequests();
    m_pMain->OnTimer(CMainWnd::kReceiptTimer);
    EXPECT_EQ(receipted(), (std::vector<std::string> { boardfixture::kTask6, boardfixture::kTask2 }));
    EXPECT_EQ(icons(boardfixture::kTask4), (std::vector<std::string> { "109", "110" }));
    EXPECT_EQ(m_responder->Boxes().size(), nBoxes); // nothing is shown either way
}

TEST_F(Session, LostServerLogsOutQuietlyAndLogsInAgainWhenItIsBack)
{
    ASSERT_TRUE(LogIn(boardfixture::Make()));
    ASSERT_TRUE(m_sim->WaitUntil([&] { return LoggedInWithBoard(); }, 5000ms));
    ASSERT_TRUE(m_pMain->HasTimer(CMainWnd::kHeartbeatTimer));
    m_pMain->OnTimer(CMainWnd::kHeartbeatTimer);
    EXPECT_TRUE(m_sim->WaitUntil([&] { return m_sim->HeartbeatCount() == 1; }, 5000ms));

    const std::size_t nBoxes = m_responder->Boxes().size();
    m_sim->Stop();
    ASSERT_TRUE(WaitSocketLost());
    m_pMain->OnTimer(CMainWnd::kHeartbeatTimer);
    EXPECT_TRUE(g_strKey.empty());
    EXPECT_EQ(m_pMain->CurPage(), 6);
    EXPECT_TRUE(m_pMain->m_pLoginWnd->isVisible());
    EXPECT_EQ(g_pTaskHead, nullptr);
    EXPECT_FALSE(m_pMain->HasTimer(CMainWnd::kHeartbeatTimer));
    EXPECT_TRUE(m_pMain->HasTimer(CMainWnd::kReloginTimer));
    // The login page says why, and that it logs in again.
    const auto status = [&] { return m_pMain->m_pLoginWnd->GetDlgItemText(IDC_STA_LOGIN_ERROR); };
    EXPECT_EQ(status(), CLoginWnd::kReconnectingText);
    // The new login while the server is away fails without a box, and the
    // page goes on saying so.
    m_pMain->OnTimer(CMainWnd::kReloginTimer);
    EXPECT_TRUE(m_pMain->HasTimer(CMainWnd::kReloginTimer));
    EXPECT_EQ(m_responder->Boxes().size(), nBoxes);
    EXPECT_EQ(status(), CLoginWnd::kReconnectingText);

    // The server is back on the same ports: the next turn logs in.
    ASSERT_TRUE(m_sim->Start());
    m_sim->ClearRequests();
    m_pMain->OnTimer(CMainWnd::kReloginTimer);
    ASSERT_TRUE(m_sim->WaitForPush("1008", 10000ms).has_value());
    EXPECT_TRUE(m_sim->WaitUntil([&] { return LoggedInWithBoard(); }, 5000ms));
    EXPECT_FALSE(m_pMain->HasTimer(CMainWnd::kReloginTimer));
    EXPECT_TRUE(m_pMain->HasTimer(CMainWnd::kHeartbeatTimer));
    EXPECT_EQ(m_responder->Boxes().size(), nBoxes);
}

// While a post blocks the windows, they show the busy cursor; it is gone
// once the reply is in.
TEST_F(Session, BusyCursorWhileAPostWaits)
{
    std::atomic<int> nPosts { 0 };
    std::atomic<int> nBusy { 0 };
    ASSERT_TRUE(StartServer(boardfixture::Make()));
    m_sim->SetRequestListener([&](const sim::Request& r) {
        if (r.kind != sim::Request::Kind::Http || r.method != "POST")
            return;
        // The windows' thread is blocked in the post meanwhile.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        ++nPosts;
        if (cursor && cursor->shape() == Qt::WaitCursor)
            ++nBusy;
    });
    PressLogin();
    ASSERT_TRUE(m_sim->WaitForPush("1008", 10000ms).has_value());
    ASSERT_TRUE(m_sim->WaitUntil([&] { return LoggedInWithBoard(); }, 5000ms));
    m_sim->SetRequestListener(nullptr);
    EXPECT_GT(nPosts.load(), 0);
    EXPECT_EQ(nBusy.load(), nPosts.load());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A link gone dead without a word is noticed by the system within 90 s of
// its last byte: an idle socket probes and gives up, and a heartbeat (sent
// at most 30 s after the last byte) left unacknowledged gives up too; the
// socket then fails and the client is told at once.
TEST_F(Session, PushSocketFindsADeadLinkWithin90Seconds)
{
    ASSERT_TRUE(LogIn(boardfixture::Make()));
    ASSERT_TRUE(m_sim->WaitUntil([&] { return LoggedInWithBoard(); }, 5000ms));
    ASSERT_TRUE(g_pPushSocket);
    const int fd = static_cast<int>(g_pPushSocket->socketDescriptor());
    const auto option = [fd](int level, int name) {
        int value = -1;
        socklen_t len = sizeof value;
        EXPECT_EQ(::getsockopt(fd, level, name, &value, &len), 0);
        return value;
    };
    EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    const int idle = option(IPPROTO_TCP, TCP_KEEPIDLE);
    const int interval = option(IPPROTO_TCP, TCP_KEEPINTVL);
    const int probes = option(IPPROTO_TCP, TCP_KEEPCNT);
    const int unacknowledgedMs = option(IPPROTO_TCP, TCP_USER_TIMEOUT);
    ASSERT_GT(idle, 0);
    ASSERT_GT(interval, 0);
    ASSERT_GT(probes, 0);
    ASSERT_GT(unacknowledgedMs, 0);
    constexpr int kHeartbeatSeconds = 30;
    EXPECT_LE(idle + interval * probes, 90);
    EXPECT_LE(kHeartbeatSeconds + (unacknowledgedMs + 999) / 1000, 90);
}

TEST_F(Session, HeartbeatFailureUnderTheDispatchWindowWaitsForItToClose)
{
    ASSERT_TRUE(LogIn(boardfixture::Make()));
    ASSERT_TRUE(m_sim->WaitUntil([&] { return LoggedInWithBoard(); }, 5000ms));
    bool bSeenInside = false;
    m_responder->QueueModal([&](CUIWnd& dlg) {
        auto* pList = dlg.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_QUORLEN_CAR_TABLE);
        const int nRows = pList ? pList->GetItemCount() : -1;
        m_sim->ClosePushConnections();
        if (WaitSocketLost())
            m_pMain->OnTimer(CMainWnd::kHeartbeatTimer);
        // Nothing the window shows or its caller uses has gone.
        bSeenInside = nRows > 0 && !g_strKey.empty() && g_pTaskHead != nullptr && pList->GetItemCount() == nRows;
        dlg.EndDialog(IDCANCEL);
    });
    VehicleDispatchChoice choice;
    choice.strPlate = "x";
    EXPECT_FALSE(RunVehicleDispatch(m_pMain, m_pMain->m_pDispatchBoard->Records(), choice));
    EXPECT_TRUE(bSeenInside);
    // Once the window is closed, the logout runs.
    EXPECT_TRUE(m_sim->WaitUntil([] { return g_strKey.empty() && !g_pTaskHead; }, 5000ms));
    EXPECT_TRUE(m_pMain->HasTimer(CMainWnd::kReloginTimer));
}

TEST_F(Session, CloseWhileLoggedInTellsTheServerFirst)
{
    for (const bool bRefused : { false, true }) {
        SCOPED_TRACE(bRefused ? "refused" : "accepted");
        if (m_pMain) {
            theApp.ExitInstance();
            m_sim->Stop();
        }
        ASSERT_TRUE(LogIn(boardfixture::Make()));
        if (bRefused)
            m_sim->ScriptHttp("login", "2", sim::HttpReply::Refusal("会话不存在"));
        std::atomic<bool> bPagesAtLogout { false };
        CMainWnd* pMain = m_pMain;
        m_sim->SetRequestListener([&bPagesAtLogout, pMain](const sim::Request& r) {
            // The client waits for this reply: its pages are as they are.
            if (r.obj == "login" && r.dotype == "2")
                bPagesAtLogout = pMain->m_pDispatchBoard != nullptr;
        });
        m_sim->ClearRequests();
        const std::size_t nBoxes = m_responder->Boxes().size();
        m_pMain->close();
        m_sim->SetRequestListener(nullptr);
        EXPECT_TRUE(bPagesAtLogout);
        EXPECT_EQ(m_pMain->m_pDispatchBoard, nullptr);
        EXPECT_TRUE(m_sim->WaitForPush("1001", 5000ms).has_value());
        EXPECT_TRUE(g_strKey.empty());
        EXPECT_EQ(g_pPushSocket.data(), nullptr);
        EXPECT_EQ(g_pTaskHead, nullptr);
        EXPECT_EQ(m_responder->Boxes().size(), nBoxes);
    }
}

TEST_F(Session, RefusedLogoutKeepsTheSession)
{
    ASSERT_TRUE(LogIn(boardfixture::Make()));
    m_sim->ScriptHttp("login", "2", sim::HttpReply::Refusal("稍后再试"));
    m_pMain->SendCommand(IDC_BTN_LOGIN_LOGOUT);
    ASSERT_FALSE(m_responder->Boxes().empty());
    EXPECT_EQ(m_responder->Boxes().back().text, "错误信息：稍后再试");
    EXPECT_FALSE(g_strKey.empty());
    EXPECT_NE(g_pPushSocket.data(), nullptr);
    EXPECT_NE(g_pTaskHead, nullptr);
    // Pressed again, the logout goes through.
    m_pMain->OnLogout();
    EXPECT_TRUE(g_strKey.empty());
    EXPECT_EQ(g_pTaskHead, nullptr);
}

} // namespace
