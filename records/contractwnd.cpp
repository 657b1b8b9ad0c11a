#include "records/contractwnd.h"

#include "app/records.h"
#include "kit/combobox.h"
#include "kit/treectrl.h"
#include "res/resource.h"

CContractWnd::CContractWnd() = default;

CContractWnd::~CContractWnd() = default;

void CContractWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_GONGCHENG;
}

void CContractWnd::FillSiteCombo()
{
    auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_GX_JBXX_GDMC);
    if (!pCombo)
        return;
    pCombo->ResetContent();
    for (const MarkerRecord* p = g_pMarkerHead; p; p = p->next)
        if (p->flag == "1")
            pCombo->AddString(p->name);
}

CTreeCtrl* CContractWnd::ContractTree() const
{
    return GetDlgItemAs<CTreeCtrl>(IDC_TREECTRL_GONGCHENG_LIST);
}
