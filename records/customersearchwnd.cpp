#include "records/customersearchwnd.h"

#include "res/resource.h"

CCustomerSearchWnd::CCustomerSearchWnd() = default;

CCustomerSearchWnd::~CCustomerSearchWnd() = default;

void CCustomerSearchWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_USER_SEARCH;
}
