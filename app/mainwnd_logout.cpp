// The logout of the main window, the way back to the logged-out state and
// the end of the window.
#include "app/loginwnd.h"
#include "app/mainwnd.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/pushmessages.h"
#include "app/net/session.h"
#include "app/session/poster.h"
#include "app/session/sessionreplies.h"
#include "app/support/logs.h"
#include "dispatch/alarmwnd.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/newreportwnd.h"
#include "kit/combobox.h"
#include "kit/gbk.h"
#include "kit/seams.h"
#include "records/carmanagewnd.h"
#include "records/contractwnd.h"
#include "records/customereditwnd.h"
#include "records/customersearchwnd.h"
#include "records/drivereditwnd.h"
#include "records/driversearchwnd.h"
#include "records/managetoolbarwnd.h"
#include "records/markerwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

#include <utility>

void CMainWnd::OnLogout()
{
    // A modal window or box may still use the records and pages: the logout
    // waits until the last one has closed.
    if (!m_bClosing && kit::ModalDepth() > 0) {
        m_logoutWhenNoModal.WhenNoModal(this);
        return;
    }
    // A logout that the client makes by itself (a lost link, a failed load)
    // shows no box: a desk nobody watches must go on to its new login.
    const bool bQuiet = std::exchange(m_bQuietLogout, false);
    m_nCurPage = 6;
    ShowPage(-1, -1);
    SetDlgItemText(IDC_STA_LOGIN_H_USERNAME, std::string());
    if (m_pLoginWnd)
        m_pLoginWnd->ShowError(std::string());

    if (!g_strKey.empty()) {
        const session::LogoutReply reply
            = session::PostLogout(session::ServerPoster(), m_pLoginWnd ? m_pLoginWnd->m_strUser : std::string());
        if (reply.kind == session::LogoutReply::Refused) {
            if (bQuiet) {
                // The server that lost the link may not know the session any more.
                WriteTraceLog(
                    reply.bUnparsable ? std::string("logout reply not read") : "logout refused: " + reply.msg);
            } else if (m_bClosing) {
                // The window goes all the same: the socket is told and closed,
                // and the records are freed.
                WriteTraceLog("logout refused: " + reply.msg);
            } else {
                kit::MessageBox(this, "错误信息：" + reply.msg, g_strBoxName, MB_OK);
                return;
            }
        }
    }
    g_strKey.clear();

    if (g_pPushSocket) {
        const std::string notice = MakeLogoutMessage();
        g_pPushSocket->Send(notice);
        WriteTraceLog(kit::GbkToUtf8(notice));
        DeletePushSocket();
    }
    // No modal loop is open here: the reset runs at once.
    ResetAll();
    m_receiver.Reset();
    m_state.nAlarmSound = 0;
    m_quietNotice.Update();
}

void CMainWnd::ResetAll()
{
    if (!m_bClosing && kit::ModalDepth() > 0) {
        m_resetWhenNoModal.WhenNoModal(this);
        return;
    }
    EnableMenuButtons(*this, false);
    HideAllPages(*this);
    m_nCurPage = 6;
    if (m_pLoginWnd && m_pLoginWnd->IsCreated())
        m_pLoginWnd->ShowWindow(SW_SHOW);

    // Every record, each task's card with its task.
    FreeAllRecords();
    m_state.nTaskCount = 0;

    // The pages show the emptied lists.
    m_presenter.ClearCustomerForm();
    if (m_pContractWnd && m_pContractWnd->IsCreated())
        m_pContractWnd->ClearForm();
    if (m_pTaskSheet && m_pTaskSheet->IsCreated()) {
        m_pTaskSheet->ClearForm();
        m_pTaskSheet->LeaveQueryView();
    }
    if (m_pCarManage)
        m_pCarManage->ClearForm();
    if (m_pDriverEdit)
        m_pDriverEdit->ClearForm();
    if (m_pMarkerWnd)
        m_pMarkerWnd->ClearForm();
    m_presenter.RefillTaskTree();
    m_presenter.RefillContractTree();
    m_presenter.RefillCustomerList();
    m_presenter.RefillMonitorTree();
    if (m_pMarkerWnd)
        m_pMarkerWnd->OnRefresh();

    m_nRecordsSubPage = 1;
    m_state.strLastMessage.clear();
    // Refusals of the session that ended are not shown.
    m_presenter.DropRefusalBoxes();

    if (m_pDriverSearch) {
        FreeDriverRows(m_pDriverSearch->m_vecDrivers);
        if (m_pDriverSearch->IsCreated())
            m_pDriverSearch->RefillList();
    }
    if (m_pDispatchBoard) {
        if (auto* pCombo = m_pDispatchBoard->GetDlgItemAs<CComboBox>(IDC_CMB_CHANGQU)) {
            // Every plant area but the first entry, "全部厂区".
            for (int i = pCombo->GetCount() - 1; i >= 1; --i)
                pCombo->DeleteString(i);
        }
        m_pDispatchBoard->m_wndCards.m_strPlantFilter.clear();
    }
}

void CMainWnd::OnDestroy()
{
    if (m_bPagesDestroyed)
        return;
    // The session ends now, with the pages still there: the logout request
    // and "1001" reach the server before anything is destroyed.
    m_bClosing = true;
    for (int id = kHeartbeatTimer; id <= kReloadTimer; ++id)
        KillTimer(id);
    if (g_strKey.empty())
        ResetAll();
    else
        OnLogout();

    // The pages, in this order; their objects go with their windows.
    m_bPagesDestroyed = true;
    CUIWnd* const pages[] = { m_pDispatchBoard, m_pManageToolbar, m_pContractWnd, m_pMarkerWnd, m_pMonitorWnd,
        m_pCustomerEdit, m_pCustomerSearch, m_pCarState, m_pLoginWnd, m_pTaskSheet, m_pDriverEdit, m_pDriverSearch,
        m_pAlarmWnd, m_pCarManage, m_pReportWnd };
    for (CUIWnd* pPage : pages)
        if (pPage)
            pPage->DestroyWindow();
    m_pDispatchBoard = nullptr;
    m_pManageToolbar = nullptr;
    m_pContractWnd = nullptr;
    m_pMarkerWnd = nullptr;
    m_pMonitorWnd = nullptr;
    m_pCustomerEdit = nullptr;
    m_pCustomerSearch = nullptr;
    m_pCarState = nullptr;
    m_pLoginWnd = nullptr;
    m_pTaskSheet = nullptr;
    m_pDriverEdit = nullptr;
    m_pDriverSearch = nullptr;
    m_pAlarmWnd = nullptr;
    m_pCarManage = nullptr;
    m_pReportWnd = nullptr;
    // Nothing is shown on the pages that are gone.
    m_presenter.SetPages({});
    m_alarmPopup.SetPages(nullptr, nullptr, nullptr);
    m_recordActions.SetPages({});
    m_receiver.Reset();
    CUIWnd::OnDestroy();
}
