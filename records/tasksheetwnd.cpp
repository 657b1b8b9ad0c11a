#include "records/tasksheetwnd.h"

#include "res/resource.h"

CTaskSheetWnd::CTaskSheetWnd() = default;

CTaskSheetWnd::~CTaskSheetWnd() = default;

void CTaskSheetWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WORKORDER;
}
