// The push connection of the main window: its socket, the table of message
// codes its receiver dispatches by, and the socket login's reply.
#include "app/loginwnd.h"
#include "app/mainwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/pushmessages.h"
#include "app/net/session.h"
#include "app/session/positionapplier.h"
#include "app/session/poster.h"
#include "app/session/sessionreplies.h"
#include "app/session/stateapplier.h"
#include "app/session/vehicleapplier.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "kit/gbk.h"
#include "kit/treectrl.h"
#include "records/carmanagewnd.h"
#include "res/resource.h"

std::vector<session::PushReceiver::Entry> MainPushTable(
    CMainWnd& wnd, Presenter& presenter, session::SessionState& state)
{
    // The windowed handlers show things themselves: what the call gathered
    // before them is shown first.
    const auto windowed = [&wnd](bool (CMainWnd::*handler)(const Json::Value&)) {
        return [&wnd, handler](const Json::Value& body, session::Change&) { return (wnd.*handler)(body); };
    };
    return {
        { "8000", windowed(&CMainWnd::OnPushLoginReply), true },
        { "1009", [](const Json::Value& body, session::Change& change) { return session::ApplyGroup(body, change); } },
        { "1011",
            [&state](const Json::Value& body, session::Change& change) {
                return session::ApplyVehicle(body, state.strLastMessage, change);
            } },
        { "1001", windowed(&CMainWnd::OnPushLogout), true },
        { "1007",
            [&state, &presenter](const Json::Value& body, session::Change& change) {
                return session::ApplyPosition(body, state.strLastMessage, session::ServerPoster(), presenter, change);
            } },
        { "1016", windowed(&CMainWnd::OnPushChangeNotices), true },
        { "1017", windowed(&CMainWnd::OnPushMarkerChanges), true },
        // A state change's icons are shown before the next message is read.
        { "1014",
            [&presenter](const Json::Value& body, session::Change& change) {
                return session::ApplyStateChangeMessage(body, session::ServerPoster(), presenter, change);
            },
            true },
    };
}

CMySocket* NewPushSocket(CMainWnd& wnd)
{
    return new CMySocket(
        &wnd, [&wnd] { wnd.ProcessPushMessages(); },
        [&wnd](CMySocket* pSocket) {
            // Only the session's own socket; one replaced meanwhile is
            // gone already.
            if (pSocket == g_pPushSocket.data())
                wnd.OnPushLinkLost("the server closed the push connection");
        });
}

void CMainWnd::RefillCustomerList()
{
    m_presenter.RefillCustomerList();
}

void CMainWnd::RefillContractTree()
{
    m_presenter.RefillContractTree();
}

void CMainWnd::RefillMonitorTree()
{
    m_presenter.RefillMonitorTree();
}

void CMainWnd::RefillTaskTree()
{
    m_presenter.RefillTaskTree();
}

void CMainWnd::ProcessPushMessages()
{
    if (!g_pPushSocket)
        return;
    // The many log lines of the messages go to the files together.
    const LogBatch logBatch;
    session::Change change;
    const auto read = [](char* room, int size) { return g_pPushSocket ? g_pPushSocket->Receive(room, size) : -1; };
    // A call from a nested loop inside a handler only buffers: the outer
    // call shows what it gathered.
    if (m_receiver.Receive(read, change))
        m_presenter.Show(change);
}

bool CMainWnd::OnPushLoginReply(const Json::Value& body)
{
    if (!session::AnswersSocketLogin(body))
        return true;
    if (m_pLoginWnd)
        m_pLoginWnd->OnSocketLoginAnswered();
    if (const std::optional<std::string> refusal = session::SocketLoginRefusal(body)) {
        if (m_pLoginWnd)
            m_pLoginWnd->EnableLoginButton(true);
        // A refused login's connection serves nothing any more; in the
        // middle of a session the text is shown and the session goes on.
        if (g_strKey.empty())
            DeletePushSocket();
        m_alarmPopup.ShowAlarmPopup(*refusal);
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
    g_strUserId = session::SocketLoginUserId(body);
    m_state.nTaskCount = 0;

    if (!m_pLoginWnd || !m_pLoginWnd->DoLogin()) {
        if (m_state.bReconnect)
            SetTimer(kReloginTimer, 10000);
        return false;
    }
    m_state.bReconnect = false;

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
