#include "records/driversearchwnd.h"

#include "app/recordlookup.h"
#include "kit/listctrl.h"
#include "res/resource.h"

CDriverSearchWnd::CDriverSearchWnd() = default;

CDriverSearchWnd::~CDriverSearchWnd() = default;

void CDriverSearchWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_JIASHIYUAN_SEARCH;
}

int CDriverSearchWnd::OnCreate()
{
    if (auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JSY_SEARCH_MAIN)) {
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        int nColumn = 0;
        for (const char* pszHeading : {"驾驶员编号", "姓名", "驾驶车辆", "身份证号", "驾驶证号"})
            pList->InsertColumn(nColumn++, pszHeading, LVCFMT_LEFT, 150);
    }
    return 0;
}

void CDriverSearchWnd::AddRow(const DriverRecord& row)
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JSY_SEARCH_MAIN);
    if (!pList)
        return;
    const int nItem = pList->InsertItem(pList->GetItemCount(), row.id);
    pList->SetItemText(nItem, 1, row.name);
    pList->SetItemText(nItem, 2, row.vehicleText);
    pList->SetItemText(nItem, 3, row.bodyID);
    pList->SetItemText(nItem, 4, row.licenceNum);
}

void CDriverSearchWnd::RefillList()
{
    if (auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JSY_SEARCH_MAIN))
        pList->DeleteAllItems();
    for (const auto& pRow : m_vecDrivers) {
        if (!pRow)
            continue;
        // The label follows the vehicle's current plate and internal number.
        if (const VehicleRecord* pVehicle = FindVehicle(pRow->vehicleID))
            pRow->vehicleText = pVehicle->code + "(" + pVehicle->nb_ID + ")";
        AddRow(*pRow);
    }
}
