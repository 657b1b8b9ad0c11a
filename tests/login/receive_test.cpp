// The receive path of the main window: whole messages handed to their
// handlers, one message that cannot be handled skipping only itself.
#include "app/mainwnd.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "app/support/logs.h"
#include "dispatch/alarmwnd.h"
#include "kit/gbk.h"
#include "kit/testresponder.h"
#include "res/resource.h"
#include "sim/simserver.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Receive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        kit::TestResponder::Get()->Reset();
        kit::TestResponder::Get()->SetExeFolder(m_dir.path().toStdString());
        ASSERT_TRUE(m_sim.Start());
        m_pMain = std::make_unique<CMainWnd>();
        ASSERT_TRUE(m_pMain->CreateTopLevel("Quorlen_web"));
        auto* pSocket = NewPushSocket(*m_pMain);
        ASSERT_TRUE(pSocket->Connect(m_sim.Host(), m_sim.PushPort()));
        g_pPushSocket = pSocket;
        ASSERT_TRUE(m_sim.WaitForPushConnection());
    }
    void TearDown() override
    {
        DeletePushSocket();
        m_pMain.reset();
        g_strUserId.clear();
        kit::TestResponder::Get()->Reset();
    }
    std::string PopupText() const { return m_pMain->m_pAlarmWnd->GetDlgItemText(IDC_EDT_ALARM_INFO); }
    bool WaitFor(const std::function<bool()>& condition) { return m_sim.WaitUntil(condition, 5000ms); }

    QTemporaryDir m_dir;
    sim::SimServer m_sim;
    std::unique_ptr<CMainWnd> m_pMain;
};

TEST_F(Receive, LoginReplyOfAnotherCommandChangesNothing)
{
    // Then a refusal, in the same read, that shows the reply was read at all.
    const std::string other = R"({"header":{"cmd":"8000"},"body":{"cmd":"1002","result":"succeed","userid":9}})";
    const std::string refusal
        = R"({"header":{"cmd":"8000"},"body":{"cmd":"1000","result":"fail","text":"Login Failed - User Password Is Incorrect"}})";
    ASSERT_TRUE(m_sim.PushRaw(other + "\r\n" + refusal));
    ASSERT_TRUE(WaitFor([&] { return PopupText() == "用户名或密码错误"; }));
    EXPECT_TRUE(g_strUserId.empty());
    EXPECT_FALSE(m_pMain->HasTimer(CMainWnd::kHeartbeatTimer));
}

TEST_F(Receive, AMessageThatCannotBeHandledSkipsOnlyItself)
{
    // A text member that is an object, an unknown code, a message with no
    // header, text that is no JSON, a member nested deeper than the reader
    // allows: each is skipped and the next one handled.
    const std::string bad = R"({"header":{"cmd":"8000"},"body":{"cmd":"1000","result":"fail","text":{"a":"}"}}})";
    const std::string unknown = R"({"header":{"cmd":"4242"},"body":{}})";
    const std::string noHeader = R"({"body":{"cmd":"1000"}})";
    const std::string broken = R"({"header":{"cmd":"8000"},"body":{"cmd":"1000",}})";
    const std::string deep
        = R"({"header":{"cmd":"8000"},"body":{"text":)" + std::string(5000, '[') + std::string(5000, ']') + "}}";
    const std::string refusal
        = kit::Utf8ToGbk(R"({"header":{"cmd":"8000"},"body":{"cmd":"1000","result":"fail","text":"账号已停用"}})");
    ASSERT_TRUE(m_sim.PushRaw(bad + unknown + noHeader + broken + deep + refusal));
    ASSERT_TRUE(WaitFor([&] { return PopupText() == "账号已停用"; }));
    EXPECT_TRUE(m_pMain->State().strLastMessage.empty());
}

TEST_F(Receive, AMessageSplitAcrossReadsIsHandledWhole)
{
    const std::string refusal = kit::Utf8ToGbk(
        R"({"header":{"cmd":"8000"},"body":{"cmd":"1000","result":"fail","text":"该用户已在别处登录了"}})");
    const std::size_t cut = refusal.find("\xB8\xC3") + 1; // inside a GBK character
    ASSERT_TRUE(m_sim.PushRaw(refusal.substr(0, cut)));
    // The client has read the first part (its trace line) before the rest is sent.
    const std::string traced = "  " + std::to_string(cut) + ":{";
    ASSERT_TRUE(WaitFor([&] { return ReadFile(TraceLogPath()).find(traced) != std::string::npos; }));
    ASSERT_TRUE(m_sim.PushRaw(refusal.substr(cut)));
    ASSERT_TRUE(WaitFor([&] { return PopupText() == "该用户已在别处登录了"; }));
}

} // namespace
