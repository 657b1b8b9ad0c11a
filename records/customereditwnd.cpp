#include "records/customereditwnd.h"

#include "res/resource.h"

CCustomerEditWnd::CCustomerEditWnd(CMainWnd* pMainWnd) : m_pMainWnd(pMainWnd) {}

CCustomerEditWnd::~CCustomerEditWnd() = default;

void CCustomerEditWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_USER_ADD;
}
