#include "app/mainwnd.h"

#include "res/resource.h"

#include <QCoreApplication>

CMainWnd::CMainWnd() = default;

CMainWnd::~CMainWnd() = default;

void CMainWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_MAIN;
}

int CMainWnd::OnCreate()
{
    if (InitControls() != 0)
        return -1;
    SetDlgItemText(IDC_STA_VER, "Ver2.0");
    for (int id : {IDC_RAD_MENU_USER, IDC_RAD_MENU_HETONG, IDC_RAD_MENU_XIELIAO, IDC_RAD_MENU_RENWUDAN,
                   IDC_RAD_MENU_QUORLEN, IDC_RAD_MENU_JIANKONG, IDC_RAD_REPORT, IDC_BTN_LOGIN_LOGOUT})
        EnableDlgItem(id, false);
    return 0;
}

int CMainWnd::InitControls()
{
    EnableDlgItem(IDC_CHK_MAX, false);
    return 0;
}

void CMainWnd::OnClose()
{
    OnDestroy();
    QCoreApplication::quit();
}
