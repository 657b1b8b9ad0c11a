#include "records/carmanagewnd.h"

#include "res/resource.h"

CCarManageWnd::CCarManageWnd() = default;

CCarManageWnd::~CCarManageWnd() = default;

void CCarManageWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_CAR_MANAGE;
}
