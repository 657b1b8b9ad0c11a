/*
 * Keeps the client's driver rows and shows them in a list. The vector is the source and the list
 * control only its picture: RefillList shows all rows, a search the matching ones. AddRow adds a
 * line to the list but does not store the row, so its caller must also put the row into
 * m_vecDrivers, or the next refill loses it.
 */
#include "records/driversearchwnd.h"

#include "kit/dataexchange.h"
#include "kit/listctrl.h"
#include "res/resource.h"

CDriverSearchWnd::CDriverSearchWnd()
{
    OnCommand(IDC_BTN_JSY_SEARCH, &CDriverSearchWnd::OnSearch);
}

CDriverSearchWnd::~CDriverSearchWnd() = default;

void CDriverSearchWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_JIASHIYUAN_SEARCH;
}

int CDriverSearchWnd::OnCreate()
{
    m_imgList.Create(16, 16);
    m_imgList.Add(184);
    if (auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JSY_SEARCH_MAIN)) {
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        pList->SetImageList(&m_imgList);
        int nColumn = 0;
        for (const char* pszHeading : { "驾驶员编号", "姓名", "驾驶车辆", "身份证号", "驾驶证号" })
            pList->InsertColumn(nColumn++, pszHeading, LVCFMT_LEFT, 150);
        // The number, the vehicle (plate and number) and the two cards.
        pList->SetWholeColumns({ 0, 2, 3, 4 });
    }
    return 0;
}

void CDriverSearchWnd::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_EDT_JSY_SEARCH_NAME, m_filters.name);
    DDX_Text(dx, IDC_EDT_JSY_SEARCH_SHENFENZHENG, m_filters.bodyID);
    DDX_Text(dx, IDC_EDT_JSY_SEARCH_JSZ, m_filters.licenceNum);
}

void CDriverSearchWnd::AddRow(const DriverRecord& row)
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JSY_SEARCH_MAIN);
    if (!pList)
        return;
    // The line goes to the end, where a refill would also show a row pushed last; the filters are
    // not applied.
    pList->InsertRows(pList->GetItemCount(), { recordrules::DriverListRow(row) });
}

// The text needs its prefix: "JS12" can match, "12" cannot. The vector still owns the row, so the
// pointer is good only until that row is removed.
DriverRecord* CDriverSearchWnd::FindRow(const std::string& idText) const
{
    for (const auto& pRow : m_vecDrivers)
        if (pRow && pRow->id == idText)
            return pRow.get();
    return nullptr;
}

void CDriverSearchWnd::RefillList()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JSY_SEARCH_MAIN);
    CListCtrl::Place place;
    if (pList) {
        // Taken before the rows are deleted and restored once the new ones are in, so that the
        // refill keeps the clerk's place.
        place = pList->SavePlace();
        pList->DeleteAllItems();
    }
    std::vector<std::vector<std::string>> rows;
    for (const auto& pRow : m_vecDrivers) {
        if (!pRow)
            continue;
        // A row whose vehicle is not found keeps its last text. The texts are renewed even when
        // there is no list control.
        if (const VehicleRecord* pVehicle = m_pRecords->FindVehicle(pRow->vehicleID))
            pRow->vehicleText = recordrules::VehicleText(pVehicle->code, pVehicle->nb_ID);
        rows.push_back(recordrules::DriverListRow(*pRow));
    }
    if (pList) {
        pList->InsertRows(0, rows);
        pList->RestorePlace(place);
    }
}

void CDriverSearchWnd::OnSearch()
{
    UpdateData(true);
    if (auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JSY_SEARCH_MAIN)) {
        pList->DeleteAllItems();
        std::vector<std::vector<std::string>> rows;
        // Uses the vehicle texts as stored; only RefillList renews them. Matches stay in vector
        // order.
        for (const auto& pRow : m_vecDrivers)
            if (pRow && recordrules::DriverMatchesFilters(*pRow, m_filters))
                rows.push_back(recordrules::DriverListRow(*pRow));
        pList->InsertRows(0, rows);
    }
    UpdateData(false);
}
