// The receive path of the push connection: bytes from the socket, whole
// messages from the framer, one handler per message code.
#include "app/loginwnd.h"
#include "app/mainwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/pushmessages.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/taskcardwnd.h"
#include "kit/gbk.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "kit/treectrl.h"
#include "records/carmanagewnd.h"
#include "res/resource.h"

#include <QPointer>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace {

// One read of the socket.
constexpr int kReadChunk = 30720;

// The monitor page's rows set by the reports of a receive call are shown
// together when the call ends, as the cards are filled.
class HeldMonitorRows {
public:
    explicit HeldMonitorRows(CListCtrl* pList)
        : m_pList(pList)
    {
        if (m_pList)
            m_pList->HoldTextChanges();
    }
    ~HeldMonitorRows()
    {
        if (m_pList)
            m_pList->ReleaseTextChanges();
    }
    HeldMonitorRows(const HeldMonitorRows&) = delete;
    HeldMonitorRows& operator=(const HeldMonitorRows&) = delete;

private:
    QPointer<CListCtrl> m_pList;
};

} // namespace

const std::vector<std::pair<std::string, CMainWnd::PushHandler>>& CMainWnd::PushHandlers()
{
    static const std::vector<std::pair<std::string, PushHandler>> handlers = {
        { "8000", &CMainWnd::OnPushLoginReply },
        { "1009", &CMainWnd::OnPushGroup },
        { "1011", &CMainWnd::OnPushVehicle },
        { "1001", &CMainWnd::OnPushLogout },
        { "1007", &CMainWnd::OnPushPosition },
        { "1016", &CMainWnd::OnPushChangeNotices },
        { "1017", &CMainWnd::OnPushMarkerChanges },
        { "1014", &CMainWnd::OnPushStateChange },
    };
    return handlers;
}

void CMainWnd::ResetRecvBuffer()
{
    m_recvFramer.Reset();
}

CMySocket* CMainWnd::NewPushSocket()
{
    return new CMySocket(
        this, [this] { ProcessPushMessages(); },
        [this](CMySocket* pSocket) {
            // Only the session's own socket; one replaced meanwhile is
            // gone already.
            if (pSocket == g_pPushSocket.data())
                OnPushLinkLost("the server closed the push connection");
        });
}

void CMainWnd::ProcessPushMessages()
{
    if (!g_pPushSocket)
        return;
    // The many log lines of the messages go to the files together.
    const LogBatch logBatch;
    const HeldMonitorRows heldRows(m_pMonitorWnd ? m_pMonitorWnd->m_pInfoList : nullptr);
    // Everything that has arrived, a chunk at a time; each read writes the
    // chunk before it is looked at, so its room is not cleared first.
    const std::unique_ptr<char[]> chunk = std::make_unique_for_overwrite<char[]>(kReadChunk);
    std::string traced;
    for (;;) {
        if (!g_pPushSocket)
            break;
        const int n = g_pPushSocket->Receive(chunk.get(), kReadChunk);
        if (n <= 0)
            break;
        const std::string_view bytes(chunk.get(), static_cast<std::size_t>(n));
        kit::GbkToUtf8(bytes, traced);
        WriteTraceLog(std::to_string(n) + ":", traced);
        std::size_t dropped = 0;
        if (!m_recvFramer.Append(bytes, kit::Now(), &dropped))
            WriteTraceLog("push bytes dropped: " + std::to_string(dropped) + " bytes, a message over "
                + std::to_string(CPushFramer::kMaxBuffered) + " bytes");
        // A call from a nested loop inside a handler only buffers.
        if (m_bInReceive)
            continue;
        if (!HandleBufferedMessages())
            break;
    }
    if (!m_bInReceive)
        FillQueuedCards();
}

void CMainWnd::QueueCardFill(const std::string& taskNo)
{
    if (std::find(m_vecCardsToFill.begin(), m_vecCardsToFill.end(), taskNo) == m_vecCardsToFill.end())
        m_vecCardsToFill.push_back(taskNo);
}

void CMainWnd::FillQueuedCards()
{
    // The cards are looked up by task number: a message of the read may
    // have removed a task or its card.
    for (const std::string& taskNo : std::exchange(m_vecCardsToFill, {})) {
        TaskRecord* task = FindTask(g_pTaskHead, taskNo);
        if (task && task->card) {
            task->card->update();
            task->card->FillWhenSeen(task);
        }
    }
}

bool CMainWnd::HandleBufferedMessages()
{
    m_bInReceive = true;
    bool goOn = true;
    std::string text;
    while (goOn && m_recvFramer.Next(text))
        goOn = HandlePushMessage(std::move(text));
    m_bInReceive = false;
    return goOn;
}

bool CMainWnd::HandlePushMessage(std::string&& text)
{
    // The text's room goes back to the caller for the next message.
    m_strLastMessage.swap(text);
    Json::Value root;
    if (!ParseJson(m_strLastMessage, root) || !root.isObject()) {
        m_strLastMessage.clear();
        return true;
    }
    m_tLastMessage = kit::Now();
    if (m_bQuietShown)
        UpdateQuietNotice();
    bool goOn = true;
    try {
        const Json::Value& header = root["header"];
        const std::string code = JsonText(header, "cmd");
        WriteTraceLog("m_strdotype", code);
        for (const auto& [cmd, handler] : PushHandlers()) {
            if (cmd == code) {
                goOn = (this->*handler)(root["body"]);
                break;
            }
        }
    } catch (const std::exception& e) {
        // A message that cannot be handled skips only itself.
        WriteTraceLog(std::string("push message skipped: ") + e.what());
    }
    m_strLastMessage.clear();
    return goOn;
}

bool CMainWnd::OnPushLoginReply(const Json::Value& body)
{
    if (JsonText(body, "cmd") != "1000")
        return true;
    if (m_pLoginWnd)
        m_pLoginWnd->OnSocketLoginAnswered();
    if (JsonText(body, "result") != "succeed") {
        std::string text = JsonText(body, "text");
        if (m_pLoginWnd)
            m_pLoginWnd->EnableLoginButton(true);
        if (text == "Login Failed - User Password Is Incorrect")
            text = "用户名或密码错误";
        else if (text == "Login Failed - User Name Is Logined Already")
            text = "该用户已在别处登录";
        // A refused login's connection serves nothing any more; in the
        // middle of a session the text is shown and the session goes on.
        if (g_strKey.empty())
            DeletePushSocket();
        ShowAlarmPopup(text);
        return true;
    }

    m_bMonitorNavigated = false;
    m_bReportNavigated = false;
    // The new login after a lost link waits while this one runs; it goes on
    // when this one fails.
    KillTimer(kReloginTimer);
    SetTimer(kHeartbeatTimer, 30000);
    SetTimer(kStripTimer, 180000);
    SetTimer(kReceiptTimer, 300000);
    g_strUserId = std::to_string(JsonInt(body, "userid"));
    m_nTaskCount = 0;

    if (!m_pLoginWnd || !m_pLoginWnd->DoLogin()) {
        if (m_bReconnect)
            SetTimer(kReloginTimer, 10000);
        return false;
    }
    m_bReconnect = false;

    const std::string ready = MakeClientReadyMessage();
    WriteTraceLog(kit::GbkToUtf8(ready));
    if (g_pPushSocket)
        g_pPushSocket->Send(ready);

    SetDlgItemText(IDC_STA_LOGIN_H_USERNAME, m_pLoginWnd->m_strUser);

    // The groups and vehicles that follow go under the user's item.
    if (m_pCarManage) {
        if (CTreeCtrl* pTree = m_pCarManage->Tree()) {
            pTree->DeleteAllItems();
            m_pCarManage->m_hRootItem = pTree->InsertItem(m_pLoginWnd->m_strUser, 4, 4, TVI_ROOT);
            pTree->setFocus();
        }
    }
    return true;
}
