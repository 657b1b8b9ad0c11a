#include "records/tasksheetwnd.h"

#include "app/records.h"
#include "kit/combobox.h"
#include "kit/treectrl.h"
#include "res/resource.h"

CTaskSheetWnd::CTaskSheetWnd() = default;

CTaskSheetWnd::~CTaskSheetWnd() = default;

void CTaskSheetWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WORKORDER;
}

void CTaskSheetWnd::FillPlantCombo()
{
    auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_RWD_JBXX_CQ);
    if (!pCombo)
        return;
    pCombo->ResetContent();
    for (const MarkerRecord* p = g_pMarkerHead; p; p = p->next)
        if (p->flag == "0")
            pCombo->AddString(p->name);
}

CTreeCtrl* CTaskSheetWnd::TaskTree() const
{
    return GetDlgItemAs<CTreeCtrl>(IDC_TREECTRL_WORKORDER_LIST);
}
