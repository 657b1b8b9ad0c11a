#include "records/contractwnd.h"

#include "res/resource.h"

CContractWnd::CContractWnd() = default;

CContractWnd::~CContractWnd() = default;

void CContractWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_GONGCHENG;
}
