#include "records/drivereditwnd.h"

#include "res/resource.h"

CDriverEditWnd::CDriverEditWnd() = default;

CDriverEditWnd::~CDriverEditWnd() = default;

void CDriverEditWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_JIASHIYUAN_ADD;
}

void CDriverEditWnd::FillVehicleCombo() {}
