#include "records/customersearchwnd.h"

#include "app/records.h"
#include "kit/combobox.h"
#include "kit/listctrl.h"
#include "res/resource.h"

CCustomerSearchWnd::CCustomerSearchWnd() = default;

CCustomerSearchWnd::~CCustomerSearchWnd() = default;

void CCustomerSearchWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_USER_SEARCH;
}

int CCustomerSearchWnd::OnCreate()
{
    if (auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN)) {
        static const struct {
            const char* pszHeading;
            int nWidth;
        } kColumns[] = {
            {"客户编号", 130}, {"客户名称", 80}, {"客户类型", 60}, {"所属城市", 60}, {"地址", 100},
            {"是否回单结算", 90}, {"结算方式", 80}, {"邮编", 80}, {"信誉额度", 80}, {"传真", 80},
            {"联系人", 60}, {"联系人电话", 80}, {"联系人手机", 80}, {"联系人职务", 60}, {"联系人邮箱", 80},
            {"负责人", 60}, {"负责人电话", 80}, {"负责人手机", 80}, {"备注", 80},
        };
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        int nColumn = 0;
        for (const auto& c : kColumns)
            pList->InsertColumn(nColumn++, c.pszHeading, LVCFMT_LEFT, c.nWidth);
    }
    return 0;
}

void CCustomerSearchWnd::FillNameCombo()
{
    auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_USER_SEARCH_KHMC);
    if (!pCombo)
        return;
    pCombo->ResetContent();
    pCombo->AddString("所有");
    for (const CustomerRecord* p = g_pCustomerHead; p; p = p->next)
        pCombo->AddString(p->information.name);
}
