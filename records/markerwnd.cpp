#include "records/markerwnd.h"

#include "res/resource.h"

CMarkerWnd::CMarkerWnd() = default;

CMarkerWnd::~CMarkerWnd() = default;

void CMarkerWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_XIELIAO;
}
