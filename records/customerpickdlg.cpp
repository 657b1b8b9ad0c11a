/*
 * Lets the clerk pick one customer from a modal list. The list is filled from the local records on
 * creation, on search and on refresh; selecting copies the marked row's texts into the result
 * members and closes the window. The results come from the cells, not from the records, so the
 * headings in OnCreate, the texts of CustomerPickRow and the order read in OnSelect must stay in
 * step.
 */
#include "records/customerpickdlg.h"

#include "app/model/records.h"
#include "app/net/session.h"
#include "kit/dataexchange.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "res/resource.h"
#include "rules/recordrules.h"

#include <algorithm>
#include <vector>

CCustomerPickDlg::CCustomerPickDlg()
{
    OnCommand(IDC_BTN_GONGCHENG_KEHU_XZ_CHAXUN, &CCustomerPickDlg::OnSearch);
    OnCommand(IDC_BTN_GONGCHENG_KEHU_XZ_SHUXIN, &CCustomerPickDlg::OnRefresh);
    OnCommand(IDC_BTN_GONGCHENG_KH_SELECT, &CCustomerPickDlg::OnSelect);
    OnCommand(IDC_BTN_RWD_CHAXUN_CLOSE, &CCustomerPickDlg::OnCloseBox);
}

CCustomerPickDlg::~CCustomerPickDlg() = default;

void CCustomerPickDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_GONGCHENG_KHXZ;
}

int CCustomerPickDlg::OnCreate()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_GONGCHENG_KEHU_TABLE);
    if (!pList)
        return -1;
    pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    pList->SetSingleSelection(true);
    pList->InsertColumn(0, "客户编号", LVCFMT_LEFT, 100);
    // Column 0 is already in place with its own width, so these seven headings take columns 1 to
    // 7.
    int nColumn = 1;
    for (const char* pszHeading :
        { "客户名称", "客户类型", "是否回单结算", "结算方式", "联系人", "联系人电话", "联系人手机" })
        pList->InsertColumn(nColumn++, pszHeading, LVCFMT_LEFT, 110);
    // The number and the two telephone numbers.
    pList->SetWholeColumns({ 0, 6, 7 });
    FillList({});
    return 0;
}

void CCustomerPickDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_EDT_GONGCHENG_KEHU_XUANZE, m_strSearchName);
}

void CCustomerPickDlg::FillList(const std::string& name)
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_GONGCHENG_KEHU_TABLE);
    if (!pList)
        return;
    pList->DeleteAllItems();
    // The rows are collected first and inserted in one call; records A, B, C are shown as C, B, A.
    std::vector<std::vector<std::string>> rows;
    for (const CustomerRecord* p = m_pRecords->Customers(); p; p = p->next)
        if (recordrules::ContainsText(p->information.name, name))
            rows.push_back(recordrules::CustomerPickRow(*p));
    // Each customer is put above the ones before it.
    std::reverse(rows.begin(), rows.end());
    pList->InsertRows(0, rows);
}

void CCustomerPickDlg::OnSearch()
{
    UpdateData(true);
    // FillList would take an empty text as every customer; here it is refused, and the full list
    // is left to the refresh button.
    if (m_strSearchName.empty()) {
        kit::MessageBox(this, "请先输入要查询的姓名", g_strBoxName, MB_OK);
        return;
    }
    FillList(m_strSearchName);
}

void CCustomerPickDlg::OnRefresh()
{
    // Reads the local records again without asking the server; the search text stays in its box.
    FillList({});
}

void CCustomerPickDlg::OnSelect()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_GONGCHENG_KEHU_TABLE);
    // The mark is checked against the row count before any cell is read. Without a valid row the
    // results keep their values and the window still closes with IDOK, so the caller has to look
    // at the number too.
    const int nRow = pList ? pList->GetSelectionMark() : -1;
    if (pList && nRow >= 0 && nRow < pList->GetItemCount()) {
        m_strNumber = recordrules::StripPrefix(pList->GetItemText(nRow, 0), "KH");
        // The position gives the column: the first entry takes column 1, the last column 7.
        std::string* results[]
            = { &m_strName, &m_strType, &m_strHuidan, &m_strJiesuan, &m_strLinkman, &m_strLinkTel, &m_strLinkMobile };
        int nColumn = 1;
        for (std::string* pResult : results)
            *pResult = pList->GetItemText(nRow, nColumn++);
    }
    EndDialog(IDOK);
}

void CCustomerPickDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
