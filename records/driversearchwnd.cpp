#include "records/driversearchwnd.h"

#include "res/resource.h"

CDriverSearchWnd::CDriverSearchWnd() = default;

CDriverSearchWnd::~CDriverSearchWnd() = default;

void CDriverSearchWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_JIASHIYUAN_SEARCH;
}

void CDriverSearchWnd::RefillList() {}
