#include "records/managetoolbarwnd.h"

#include "res/resource.h"

CManageToolbarWnd::CManageToolbarWnd() = default;

CManageToolbarWnd::~CManageToolbarWnd() = default;

void CManageToolbarWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_USER_OP;
}
