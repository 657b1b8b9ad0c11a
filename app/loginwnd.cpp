#include "app/loginwnd.h"

#include "res/resource.h"

CLoginWnd::CLoginWnd(CMainWnd* pMainWnd) : m_pMainWnd(pMainWnd) {}

CLoginWnd::~CLoginWnd() = default;

void CLoginWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_LOGIN;
}
