/*
 * Lets the user pick one contract from a table and hands its texts back in public strings.
 * OnCreate sets up the columns, and FillList walks the contract list, joining each contract with
 * its site and customer. OnSearch and OnRefresh empty the table before filling it, because
 * FillList only adds rows. OnSelect copies the marked row out cell by cell, so kColumns, FillList
 * and OnSelect must keep the same column order.
 */
#include "records/contractpickdlg.h"

#include "app/model/records.h"
#include "app/support/textutil.h"
#include "kit/dataexchange.h"
#include "kit/listctrl.h"
#include "res/resource.h"
#include "rules/recordrules.h"

#include <vector>

namespace {
const char* const kColumns[]
    = { "工程合同编号", "工程合同名称", "工地名称", "合同类别", "状态", "客户名称", "联系人", "联系电话", "手机" };
} // namespace

CContractPickDlg::CContractPickDlg()
{
    OnCommand(IDC_BTN_RWD_GCHT_CHAXUN, &CContractPickDlg::OnSearch);
    OnCommand(IDC_BTN_RWD_GCHTSHUXIN, &CContractPickDlg::OnRefresh);
    OnCommand(IDC_BTN_RWD_GCHT_SELECT, &CContractPickDlg::OnSelect);
    OnCommand(IDC_BTN_RWD_CHAXUN_CLOSE, &CContractPickDlg::OnCloseBox);
}

CContractPickDlg::~CContractPickDlg() = default;

void CContractPickDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_RWD_XZGCHT;
}

int CContractPickDlg::OnCreate()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCHT_TABLE);
    if (!pList)
        return -1;
    pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    pList->SetSingleSelection(true);
    int nColumn = 0;
    for (const char* heading : kColumns) {
        pList->InsertColumn(nColumn, heading, LVCFMT_LEFT, nColumn == 0 ? 100 : 150);
        ++nColumn;
    }
    // The number and the two telephone numbers.
    pList->SetWholeColumns({ 0, 7, 8 });
    FillList();
    return 0;
}

void CContractPickDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_EDT_RWD_GCHT_XUANZE, m_strSearch);
}

// Does not clear the table: a second call alone would put its rows above the first set. A contract
// whose site or customer is not found still gets its row, with those cells left empty.
void CContractPickDlg::FillList(const std::string& filter)
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCHT_TABLE);
    if (!pList)
        return;
    std::vector<std::vector<std::string>> rows;
    for (const ContractRecord* c = m_pRecords->Contracts(); c; c = c->next) {
        if (!recordrules::ContainsText(c->ht_name, filter))
            continue;
        const MarkerRecord* site = m_pRecords->FindMarker(c->gd_id, true);
        const CustomerRecord* k = m_pRecords->FindCustomer(c->kh_num);
        rows.push_back({ "HT" + c->bianhao, c->ht_name, site ? site->name.str() : std::string(), c->type, c->state,
            k ? k->information.name.str() : std::string(), k ? k->linkman.name.str() : std::string(),
            k ? k->linkman.Tel.str() : std::string(), k ? k->linkman.mobile.str() : std::string() });
    }
    // Each row above the ones before it: the newest contract first.
    std::vector<std::vector<std::string>> newestFirst(rows.rbegin(), rows.rend());
    // With contracts A, B, C in list order, rows holds A, B, C and the table shows C, B, A from
    // row 0 down.
    pList->InsertRows(0, newestFirst);
}

// Lists every contract again; the text in the search box is neither read nor cleared.
void CContractPickDlg::OnRefresh()
{
    if (auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCHT_TABLE))
        pList->DeleteAllItems();
    FillList();
}

void CContractPickDlg::OnSearch()
{
    // Brings the typed text into m_strSearch; without this the filter would be the text of an
    // earlier exchange.
    UpdateData(true);
    if (auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCHT_TABLE))
        pList->DeleteAllItems();
    FillList(m_strSearch);
}

void CContractPickDlg::OnSelect()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCHT_TABLE);
    const int nRow = pList ? pList->GetSelectionMark() : -1;
    // The mark is -1 when there is no table, so both ends of the range are checked before any cell
    // is read.
    if (nRow >= 0 && nRow < pList->GetItemCount()) {
        std::string number = pList->GetItemText(nRow, 0);
        SplitString(number, "HT");
        m_strContractNumber = number;
        // Matched to columns 1 to 8 by position: m_strContractName takes column 1 and m_strMobile
        // column 8. A new column needs its string at the same place here.
        std::string* results[] = { &m_strContractName, &m_strSiteName, &m_strContractType, &m_strState,
            &m_strCustomerName, &m_strLinkman, &m_strTel, &m_strMobile };
        int nColumn = 1;
        for (std::string* pResult : results)
            *pResult = pList->GetItemText(nRow, nColumn++);
    }
    EndDialog(IDOK);
}

void CContractPickDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
