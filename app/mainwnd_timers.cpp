// The main window's timers: the heartbeat and the new login after a lost
// connection, the alarm pop-up, the status strip, the automatic receipts and
// the reload.

#include "app/mainwnd.h"

#include "app/loginwnd.h"
#include "app/model/records.h"
#include "app/model/sessionrules.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "app/support/logs.h"
#include "dispatch/alarmwnd.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/taskcardwnd.h"
#include "kit/seams.h"
#include "res/resource.h"
#include "rules/boardrequests.h"

#include <string>
#include <vector>

namespace {

constexpr int kReloginMs = 10000;
constexpr int kStripMs = 180000;
constexpr int kMonitorMs = 10000;
constexpr int kReceiptMs = 300000;

// Sends the receipt of every finished plant-ERP task (from pFirst on) that is
// old enough, after clearing its card of finished icons.
void AutoReceiptTasks(TaskRecord* pFirst, int nReceiptMinutes)
{
    const QDateTime now = kit::NowDateTime();
    // The numbers first: nothing is held across the posts.
    std::vector<std::string> due;
    for (TaskRecord* t = pFirst; t; t = t->next) {
        if (t->remark != "ERP")
            continue;
        const int minutes = AgeMinutes(t->startTime.msecsTo(now));
        const bool bIconsLeft = t->card && t->card->ClearFinishedIcons();
        if (AutoReceiptDue(t->remark, t->altime, bIconsLeft, minutes, nReceiptMinutes))
            due.push_back(t->bianhao.str());
    }
    // The server's change notices take the receipted tasks away; until then
    // each is sent again at the next turn. Nothing is shown either way.
    for (const std::string& number : due)
        net::Post(g_strScheduleUrl, boardreq::ReceiptRequest(number));
}

} // namespace

void CMainWnd::OnTimer(int id)
{
    switch (id) {
    case kHeartbeatTimer:
        if (g_pPushSocket && !g_pPushSocket->Send(m_strHeartbeat))
            OnPushLinkLost("heartbeat failed");
        break;
    case kUnusedTimer:
        KillTimer(kUnusedTimer);
        break;
    case kAlarmPopupTimer:
        KillTimer(kAlarmPopupTimer);
        if (m_pAlarmWnd && m_pAlarmWnd->IsCreated())
            m_pAlarmWnd->ShowWindow(SW_HIDE);
        break;
    case kReloginTimer:
        KillTimer(kReloginTimer);
        if (!m_state.bReconnect)
            break;
        SetTimer(kReloginTimer, kReloginMs);
        // The logout of the lost session has not run yet (a modal window is
        // open): the next turn tries.
        if (m_logoutWhenNoModal.Waiting() || m_resetWhenNoModal.Waiting() || kit::ModalDepth() > 0 || !m_pLoginWnd)
            break;
        m_pLoginWnd->LoginAgain();
        break;
    case kStripTimer:
        KillTimer(kStripTimer);
        if (m_pCarState && m_pCarState->IsCreated())
            m_pCarState->RefreshIcons();
        SetTimer(kStripTimer, kStripMs);
        break;
    case kMonitorTimer:
        KillTimer(kMonitorTimer);
        SetTimer(kMonitorTimer, kMonitorMs);
        break;
    case kReceiptTimer:
        KillTimer(kReceiptTimer);
        AutoReceiptTasks(g_pTaskHead, m_settings.nReceiptMinutes);
        SetTimer(kReceiptTimer, kReceiptMs);
        break;
    case kQuietTimer:
        m_quietNotice.Update();
        break;
    case kReloadTimer:
        KillTimer(kReloadTimer);
        // Logged out there is nothing to reload (nor a board to lay out).
        if (!g_strKey.empty()) {
            ReloadAllData();
            if (m_pDispatchBoard && m_pDispatchBoard->IsCreated())
                m_pDispatchBoard->RelayoutCards();
        }
        if (const int ms = ReloadPeriodMs(m_settings.nReloadMinutes); ms > 0)
            SetTimer(kReloadTimer, ms);
        break;
    default:
        CUIWnd::OnTimer(id);
        break;
    }
}

void CMainWnd::OnPushLinkLost(const std::string& why)
{
    WriteTraceLog("push link lost: " + why);
    if (m_bClosing)
        return;
    // Logged out by then (a manual logout, a failed login): nothing to
    // come back to.
    if (g_strKey.empty()) {
        DeletePushSocket();
        return;
    }
    // The page the dispatcher was on, for the new login to come back to.
    if (m_nCurPage != 6) {
        m_nPageBeforeLost = m_nCurPage;
        m_nSubPageBeforeLost = m_nRecordsSubPage;
    }
    KillTimer(kHeartbeatTimer);
    m_state.bReconnect = true;
    m_bQuietLogout = true;
    OnLogout();
    if (m_pLoginWnd)
        m_pLoginWnd->ShowError(std::string());
    SetTimer(kReloginTimer, kReloginMs);
}
