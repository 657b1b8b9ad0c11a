// The session's push link never dies or goes stale without a word: a failed
// login reply in the middle of a session, a connection the server closes,
// a logout refused on the way to the new login, a server gone quiet and a
// full load that is refused.
#include "common/boardfixture.h"
#include "common/loginsession.h"

#include "app/clientapp.h"
#include "app/loginwnd.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "dispatch/alarmwnd.h"
#include "kit/listctrl.h"
#include "records/customersearchwnd.h"
#include "res/resource.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

using namespace std::chrono_literals;

namespace {

class Link : public LoginSession {
protected:
    bool LoggedInWithBoard() const
    {
        return !g_strKey.empty() && g_pPushSocket && g_pTaskHead && g_pTaskHead->card && m_pMain->CurPage() == 5;
    }
    bool LogInToBoard()
    {
        return LogIn(boardfixture::Make()) && m_sim->WaitUntil([&] { return LoggedInWithBoard(); }, 5000ms);
    }
    std::string LoginStatus() const { return m_pMain->m_pLoginWnd->GetDlgItemText(IDC_STA_LOGIN_ERROR); }
    // The client is on its way to a new login: logged out, timer 3 running.
    bool OnTheNewLoginRoad() const
    {
        return g_strKey.empty() && !g_pPushSocket && m_pMain->HasTimer(CMainWnd::kReloginTimer)
            && m_pMain->State().bReconnect && m_pMain->CurPage() == 6;
    }
    // Runs timer 3 as its expiry would, until a new session has announced
    // itself ("1008"), at most a few turns.
    bool LogsInAgain()
    {
        for (int turn = 0; turn < 3; ++turn) {
            if (!m_pMain->HasTimer(CMainWnd::kReloginTimer))
                return false;
            m_pMain->OnTimer(CMainWnd::kReloginTimer);
            if (m_sim->WaitForPush("1008", 5000ms).has_value())
                return m_sim->WaitUntil([&] { return !g_strKey.empty() && g_pPushSocket; }, 5000ms);
        }
        return false;
    }
    std::string QuietText() const { return m_pMain->GetDlgItemText(IDC_STA_LINK_QUIET); }
    bool QuietShown() const
    {
        const QWidget* w = m_pMain->GetDlgItem(IDC_STA_LINK_QUIET);
        return w && w->isVisibleTo(m_pMain);
    }
};

TEST_F(Link, LoginFailureInTheMiddleOfASessionIsShownAndTheLinkGoesOn)
{
    ASSERT_TRUE(LogInToBoard());
    CMySocket* const pSocket = g_pPushSocket.data();
    Json::Value body;
    body["cmd"] = "1000";
    body["result"] = "fail";
    body["text"] = "Login Failed - User Name Is Logined Already";
    ASSERT_TRUE(m_sim->Push("8000", body));
    ASSERT_TRUE(m_sim->WaitUntil(
        [&] { return m_pMain->m_pAlarmWnd->GetDlgItemText(IDC_EDT_ALARM_INFO) == "该用户已在别处登录"; }, 5000ms));
    // Still logged in on the same socket; the heartbeat goes out.
    EXPECT_EQ(g_pPushSocket.data(), pSocket);
    EXPECT_FALSE(g_strKey.empty());
    EXPECT_TRUE(m_pMain->HasTimer(CMainWnd::kHeartbeatTimer));
    const int nBefore = m_sim->HeartbeatCount();
    m_pMain->OnTimer(CMainWnd::kHeartbeatTimer);
    EXPECT_TRUE(m_sim->WaitUntil([&] { return m_sim->HeartbeatCount() == nBefore + 1; }, 5000ms));
    // The live data still come.
    ASSERT_NE(g_pVehicleHead, nullptr);
    const std::string id = g_pVehicleHead->id.str();
    m_sim->EditFixture([&](sim::Fixture& f) { f.FindVehicle(id)->gpstime = "2026-12-18 09:09:09"; });
    ASSERT_TRUE(m_sim->PushPosition(id));
    EXPECT_TRUE(m_sim->WaitUntil([&] { return g_pVehicleHead->gpstime.str() == "2026-12-18 09:09:09"; }, 5000ms));
}

// The roads that take the socket away while logged in; each leads to the
// new login at once, without a box, and the login comes back to the board.
struct LostCase {
    const char* name;
    std::function<void(sim::SimServer&)> lose;
    std::size_t boxes = 0; // the server's own logout says "注销成功"
};

void PrintTo(const LostCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkLost : public Link, public ::testing::WithParamInterface<LostCase> { };

TEST_P(LinkLost, StartsTheNewLoginAtOnceAndComesBackToTheBoard)
{
    ASSERT_TRUE(LogInToBoard());
    m_pMain->OpenDispatchPage();
    ASSERT_EQ(m_pMain->CurPage(), 4);
    const std::size_t nBoxes = m_responder->Boxes().size();
    m_sim->ClearRequests();
    GetParam().lose(*m_sim);
    // No heartbeat is run: the client finds out by itself.
    ASSERT_TRUE(m_sim->WaitUntil([&] { return OnTheNewLoginRoad(); }, 5000ms));
    EXPECT_EQ(LoginStatus(), CLoginWnd::kReconnectingText);
    EXPECT_EQ(g_pTaskHead, nullptr);
    EXPECT_FALSE(m_pMain->HasTimer(CMainWnd::kHeartbeatTimer));

    ASSERT_TRUE(LogsInAgain());
    EXPECT_TRUE(m_sim->WaitUntil([&] { return g_pTaskHead && g_pTaskHead->card; }, 5000ms));
    // Back where the dispatcher was, with no box on the way.
    EXPECT_EQ(m_pMain->CurPage(), 4);
    EXPECT_FALSE(m_pMain->HasTimer(CMainWnd::kReloginTimer));
    EXPECT_TRUE(m_pMain->HasTimer(CMainWnd::kHeartbeatTimer));
    EXPECT_EQ(m_responder->Boxes().size(), nBoxes + GetParam().boxes);
}

INSTANTIATE_TEST_SUITE_P(Link, LinkLost,
    ::testing::Values(LostCase { "ServerClosesTheConnection", [](sim::SimServer& s) { s.ClosePushConnections(); } },
        LostCase { "ServerClosesAndRefusesTheLogout",
            [](sim::SimServer& s) {
                s.ScriptHttp("login", "2", sim::HttpReply::Refusal("会话不存在"));
                s.ClosePushConnections();
            } },
        LostCase { "ServerClosesAndTheLogoutReplyIsNoJson",
            [](sim::SimServer& s) {
                s.ScriptHttp("login", "2", sim::HttpReply::Status(200, "<html>restarting</html>"));
                s.ClosePushConnections();
            } },
        LostCase {
            "ServerPushesItsLogout", [](sim::SimServer& s) { s.Push("1001", Json::Value(Json::objectValue)); }, 1 }),
    [](const ::testing::TestParamInfo<LostCase>& info) { return std::string(info.param.name); });

TEST_F(Link, HeartbeatFailureWithTheLogoutRefusedStillLogsInAgain)
{
    ASSERT_TRUE(LogInToBoard());
    const std::size_t nBoxes = m_responder->Boxes().size();
    m_sim->ScriptHttp("login", "2", sim::HttpReply::Refusal("会话不存在"));
    // The socket can take nothing more: the heartbeat fails.
    g_pPushSocket->Close();
    m_pMain->OnTimer(CMainWnd::kHeartbeatTimer);
    EXPECT_TRUE(OnTheNewLoginRoad());
    EXPECT_EQ(m_responder->Boxes().size(), nBoxes);
    EXPECT_NE(TraceText().find("logout refused: 会话不存在"), std::string::npos);
    ASSERT_TRUE(LogsInAgain());
}

TEST_F(Link, LoginByHandAfterALogoutOpensTheMonitorPage)
{
    ASSERT_TRUE(LogInToBoard());
    m_pMain->OpenDispatchPage();
    m_pMain->SendCommand(IDC_BTN_LOGIN_LOGOUT);
    ASSERT_TRUE(g_strKey.empty());
    m_sim->ClearRequests();
    m_pMain->m_pLoginWnd->SendCommand(IDC_BTN_LOGIN_SUBMIT);
    ASSERT_TRUE(m_sim->WaitForPush("1008", 10000ms).has_value());
    EXPECT_EQ(m_pMain->CurPage(), 5);
}

TEST_F(Link, QuietServerIsSaidBesideTheUserNameUntilTheNextMessage)
{
    ASSERT_TRUE(LogInToBoard());
    // The last message (the login's) came now, by the test's clock.
    const std::time_t start = m_pMain->State().tLastMessage;
    ASSERT_GT(start, 0);
    m_responder->SetClock(start + 119);
    m_pMain->OnTimer(CMainWnd::kQuietTimer);
    EXPECT_FALSE(QuietShown());

    struct Step {
        int seconds;
        const char* text;
    };
    const Step steps[] = { { 120, "服务器已 2 分钟无数据" }, { 179, "服务器已 2 分钟无数据" },
        { 180, "服务器已 3 分钟无数据" }, { 661, "服务器已 11 分钟无数据" } };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.seconds);
        m_responder->SetClock(start + s.seconds);
        m_pMain->OnTimer(CMainWnd::kQuietTimer);
        EXPECT_TRUE(QuietShown());
        EXPECT_EQ(QuietText(), s.text);
    }
    // Red, and said once in the trace log.
    EXPECT_NE(m_pMain->GetDlgItem(IDC_STA_LINK_QUIET)->styleSheet().indexOf("#d00000"), -1);
    const std::string trace = TraceText();
    const std::string line = "no pushed message for 120 s";
    ASSERT_NE(trace.find(line), std::string::npos);
    EXPECT_EQ(trace.find(line, trace.find(line) + 1), std::string::npos);
    EXPECT_EQ(trace.find("no pushed message for 1", trace.find(line) + 1), std::string::npos);

    // The next message takes the words away.
    ASSERT_TRUE(m_sim->PushPosition(g_pVehicleHead->id.str()));
    EXPECT_TRUE(m_sim->WaitUntil([&] { return !QuietShown(); }, 5000ms));
    m_pMain->OnTimer(CMainWnd::kQuietTimer);
    EXPECT_FALSE(QuietShown());
    // Logged out, a quiet link is nobody's business.
    m_responder->SetClock(start + 2000);
    m_pMain->OnLogout();
    m_pMain->OnTimer(CMainWnd::kQuietTimer);
    EXPECT_FALSE(QuietShown());
}

// A full load refused or unreadable fails the login: the page says why,
// nothing is left on any page, "1008" is not sent, and an automatic login
// tries again on its timer.
struct LoadCase {
    const char* name;
    const char* reply;
    const char* status;
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedLoad : public Link, public ::testing::WithParamInterface<LoadCase> { };

TEST_P(RefusedLoad, FailsTheLoginAndLeavesNothingLoaded)
{
    const LoadCase& c = GetParam();
    for (const bool bAutomatic : { false, true }) {
        SCOPED_TRACE(bAutomatic ? "automatic" : "by hand");
        if (!m_sim) {
            ASSERT_TRUE(StartServer(boardfixture::Make()));
        }
        if (!m_pMain) {
            ASSERT_TRUE(theApp.InitInstance());
            m_pMain = theApp.m_pMainWnd;
        }
        m_sim->ClearRequests();
        m_sim->ScriptHttp("alldata", "1", sim::HttpReply::Status(200, c.reply));
        m_pMain->State().bReconnect = bAutomatic;
        if (bAutomatic)
            m_pMain->m_pLoginWnd->LoginAgain();
        else
            m_pMain->m_pLoginWnd->SendCommand(IDC_BTN_LOGIN_SUBMIT);
        ASSERT_TRUE(m_sim->WaitForHttp("alldata", "1", 10000ms).has_value());
        ASSERT_TRUE(m_sim->WaitUntil(
            [&] { return m_pMain->m_pLoginWnd->GetDlgItem(IDC_BTN_LOGIN_SUBMIT)->isEnabled(); }, 5000ms));
        EXPECT_EQ(LoginStatus(), c.status);
        EXPECT_TRUE(g_strKey.empty());
        EXPECT_FALSE(g_pPushSocket);
        EXPECT_EQ(m_pMain->CurPage(), 6);
        EXPECT_EQ(g_pTaskHead, nullptr);
        EXPECT_EQ(g_pCustomerHead, nullptr);
        auto* pList = m_pMain->m_pCustomerSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN);
        ASSERT_NE(pList, nullptr);
        EXPECT_EQ(pList->GetItemCount(), 0);
        EXPECT_TRUE(m_sim->PushMessages("1008").empty());
        EXPECT_EQ(m_pMain->HasTimer(CMainWnd::kReloginTimer), bAutomatic);
        if (bAutomatic) {
            // The next turn, with the server itself again, logs in.
            m_sim->ClearScripts();
            ASSERT_TRUE(LogsInAgain());
            EXPECT_TRUE(m_sim->WaitUntil([&] { return g_pTaskHead != nullptr; }, 5000ms));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Link, RefusedLoad,
    ::testing::Values(LoadCase { "SessionGone", R"({"result":"failed","msg":"会话已失效"})", "会话已失效" },
        LoadCase { "RefusedInItsBody", R"({"header":{"type":"quorlen"},"body":{"result":"failure","msg":"稍后再试"}})",
            "稍后再试" },
        LoadCase { "RefusedWithoutMsg", R"({"result":"failure"})", "服务器拒绝加载数据，请稍后再试！" },
        LoadCase { "NoJson", "<html>502 Bad Gateway</html>\r\n", "服务器数据无法读取，请稍后再试！" }),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// A login that the client makes by itself after a lost link shows no box
// whatever fails: an unattended desk goes on trying on its timer.
struct AutoFailCase {
    const char* name;
    const char* obj;
    sim::HttpReply reply;
};

void PrintTo(const AutoFailCase& c, std::ostream* os)
{
    *os << c.name;
}

class AutomaticLoginFails : public Link, public ::testing::WithParamInterface<AutoFailCase> { };

TEST_P(AutomaticLoginFails, ShowsNoBoxAndTriesAgain)
{
    ASSERT_TRUE(LogInToBoard());
    m_sim->ClosePushConnections();
    ASSERT_TRUE(m_sim->WaitUntil([&] { return OnTheNewLoginRoad(); }, 5000ms));
    const std::size_t nBoxes = m_responder->Boxes().size();
    m_sim->ClearRequests();
    m_sim->ScriptHttp(GetParam().obj, "1", GetParam().reply);
    m_pMain->OnTimer(CMainWnd::kReloginTimer);
    ASSERT_TRUE(m_sim->WaitForHttp(GetParam().obj, "1", 10000ms).has_value());
    ASSERT_TRUE(m_sim->WaitUntil([&] { return OnTheNewLoginRoad(); }, 5000ms));
    EXPECT_EQ(m_responder->Boxes().size(), nBoxes);
    EXPECT_TRUE(m_sim->PushMessages("1008").empty());
    // The next turn, with the server itself again, logs in.
    ASSERT_TRUE(LogsInAgain());
    EXPECT_EQ(m_responder->Boxes().size(), nBoxes);
}

INSTANTIATE_TEST_SUITE_P(Link, AutomaticLoginFails,
    ::testing::Values(
        AutoFailCase { "HttpLoginRefused", "login",
            sim::HttpReply::Status(200, R"({"result":"failure","body":{"result":"failure","msg":"稍后"}})") },
        AutoFailCase { "HttpLoginFails", "login", sim::HttpReply::Status(500) },
        AutoFailCase { "FullLoadFails", "alldata", sim::HttpReply::Status(500) },
        AutoFailCase {
            "FullLoadRefused", "alldata", sim::HttpReply::Status(200, R"({"result":"failed","msg":"会话已失效"})") }),
    [](const ::testing::TestParamInfo<AutoFailCase>& info) { return std::string(info.param.name); });

} // namespace
