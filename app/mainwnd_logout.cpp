// The logout of the main window and the way back to the logged-out state.
#include "app/jsonutil.h"
#include "app/loginwnd.h"
#include "app/logs.h"
#include "app/mainwnd.h"
#include "app/mysocket.h"
#include "app/pushmessages.h"
#include "app/request.h"
#include "app/session.h"
#include "kit/gbk.h"
#include "kit/seams.h"
#include "res/resource.h"

void CMainWnd::OnLogout()
{
    m_nCurPage = 6;
    ShowPage(-1, -1);
    SetDlgItemText(IDC_STA_LOGIN_H_USERNAME, std::string());
    if (m_pLoginWnd) {
        m_pLoginWnd->m_strError.clear();
        m_pLoginWnd->SetDlgItemText(IDC_STA_LOGIN_ERROR, std::string());
    }

    if (!g_strKey.empty()) {
        Json::Value body;
        body["name"] = m_pLoginWnd ? m_pLoginWnd->m_strUser : std::string();
        body["msg"] = g_strKey;
        std::string reply;
        if (PostRequest(g_strClientUrl, MakeRequest("login", "2", body, 0), reply)) {
            Json::Value doc;
            ParseJson(reply, doc);
            try {
                if (JsonText(doc, "result") == "success") {
                    g_strKey = JsonText(doc, "msg");
                    g_strCreater = JsonText(doc, "creater");
                } else {
                    kit::MessageBox(this, "错误信息：" + JsonText(doc, "msg"), g_strBoxName, MB_OK);
                    return;
                }
            } catch (const std::exception& e) {
                WriteTraceLog(std::string("logout reply not read: ") + e.what());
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
    ResetAll();
    ResetRecvBuffer();
    m_bAlarmSound = 0;
}

void CMainWnd::ResetAll()
{
    EnableMenuButtons(false);
    HideAllPages();
    m_nCurPage = 6;
    if (m_pLoginWnd && m_pLoginWnd->IsCreated())
        m_pLoginWnd->ShowWindow(SW_SHOW);
    m_nRecordsSubPage = 1;
    m_strLastMessage.clear();
}
