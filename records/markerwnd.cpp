#include "records/markerwnd.h"

#include "kit/listctrl.h"
#include "res/resource.h"

CMarkerWnd::CMarkerWnd() = default;

CMarkerWnd::~CMarkerWnd() = default;

void CMarkerWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_XIELIAO;
}

int CMarkerWnd::OnCreate()
{
    if (auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_XLQY_LIST)) {
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        pList->InsertColumn(0, "编号", LVCFMT_LEFT, 70);
        pList->InsertColumn(1, "标注名称", LVCFMT_LEFT, 120);
        pList->InsertColumn(2, "属性", LVCFMT_LEFT, 60);
    }
    return 0;
}
