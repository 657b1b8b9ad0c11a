/*
 * Lists the customers that pass four filters: type, name, settlement method and city. Creation
 * sets up only the columns and the fixed combo entries; rows come with a search, and the name
 * combo is filled by a separate call once there are records. The filters exist twice: m_filters
 * takes the boxes' texts when a search pulls them in, while ShownFilters reads the boxes directly
 * and leaves m_filters alone. The records are read through a const pointer and never changed here.
 */
#include "records/customersearchwnd.h"

#include "app/model/loadapply.h"
#include "app/model/records.h"
#include "kit/combobox.h"
#include "kit/dataexchange.h"
#include "kit/listctrl.h"
#include "res/resource.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

CCustomerSearchWnd::CCustomerSearchWnd()
{
    OnCommand(IDC_BTN_USER_SEARCH, &CCustomerSearchWnd::OnSearch);
    OnNotify(IDC_LSTCTRL_USER_SEARCH_MAIN, NM_CLICK, &CCustomerSearchWnd::OnListClick);
}

CCustomerSearchWnd::~CCustomerSearchWnd() = default;

void CCustomerSearchWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_USER_SEARCH;
}

int CCustomerSearchWnd::OnCreate()
{
    // The list control is given the address of this image list, which is why it is a member and
    // not a local.
    m_imgList.Create(16, 16);
    m_imgList.Add(171);
    auto fill = [this](int id, std::initializer_list<const char*> items) {
        if (auto* pCombo = GetDlgItemAs<CComboBox>(id)) {
            pCombo->ResetContent();
            for (const char* item : items)
                pCombo->AddString(item);
            // The filter starts empty: it matches every customer.
            pCombo->SetCurSel(-1);
        }
    };
    fill(IDC_CMB_USER_SEARCH_KHLX, { "普通", "VIP" });
    fill(IDC_CMB_USER_SEARCH_JSFS, { "现付", "提付", "回单付", "月结" });
    if (auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN)) {
        // The order must match the texts that CustomerListRow returns. The column numbers given to
        // SetWholeColumns count from this table too, so a column put in at position 3 would move
        // the post code from 7 to 8 and all later ones with it.
        static const struct {
            const char* pszHeading;
            int nWidth;
        } kColumns[] = {
            { "客户编号", 130 },
            { "客户名称", 80 },
            { "客户类型", 60 },
            { "所属城市", 60 },
            { "地址", 100 },
            { "是否回单结算", 90 },
            { "结算方式", 80 },
            { "邮编", 80 },
            { "信誉额度", 80 },
            { "传真", 80 },
            { "联系人", 60 },
            { "联系人电话", 80 },
            { "联系人手机", 80 },
            { "联系人职务", 60 },
            { "联系人邮箱", 80 },
            { "负责人", 60 },
            { "负责人电话", 80 },
            { "负责人手机", 80 },
            { "备注", 80 },
        };
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        pList->SetImageList(&m_imgList);
        int nColumn = 0;
        for (const auto& c : kColumns)
            pList->InsertColumn(nColumn++, c.pszHeading, LVCFMT_LEFT, c.nWidth);
        // The number, post code, credit, fax and the telephone numbers.
        pList->SetWholeColumns({ 0, 7, 8, 9, 11, 12, 16, 17 });
    }
    return 0;
}

void CCustomerSearchWnd::DoDataExchange(CDataExchange& dx)
{
    // The combos are exchanged by their text, not by the index of the chosen entry, so the filters
    // can be compared with the customers' texts.
    DDX_Text(dx, IDC_CMB_USER_SEARCH_KHLX, m_filters.type);
    DDX_Text(dx, IDC_CMB_USER_SEARCH_KHMC, m_filters.name);
    DDX_Text(dx, IDC_CMB_USER_SEARCH_JSFS, m_filters.jiesuan);
    DDX_Text(dx, IDC_EDT_USER_SEARCH_CITY, m_filters.city);
}

recordrules::CustomerFilters CCustomerSearchWnd::ShownFilters() const
{
    recordrules::CustomerFilters filters;
    // Before the window is created there are no boxes to read, and the caller gets default
    // filters.
    if (!IsCreated())
        return filters;
    filters.type = GetDlgItemText(IDC_CMB_USER_SEARCH_KHLX);
    filters.name = GetDlgItemText(IDC_CMB_USER_SEARCH_KHMC);
    filters.jiesuan = GetDlgItemText(IDC_CMB_USER_SEARCH_JSFS);
    filters.city = GetDlgItemText(IDC_EDT_USER_SEARCH_CITY);
    return filters;
}

void CCustomerSearchWnd::FillNameCombo()
{
    auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_USER_SEARCH_KHMC);
    if (!pCombo)
        return;
    // A refill keeps the filter the clerk left in the box; the first fill
    // shows "所有".
    const std::string text = pCombo->GetWindowText();
    pCombo->ResetContent();
    pCombo->AddString("所有");
    // Names are passed on as the records hold them, without dropping repeats: two customers of one
    // name are handed over twice.
    std::vector<std::string> names;
    for (const CustomerRecord* p = m_pRecords->Customers(); p; p = p->next)
        names.push_back(p->information.name);
    pCombo->AddStrings(names);
    // The kept text goes back even when no customer has that name any more, so a refill does not
    // silently widen the filter.
    if (!text.empty())
        pCombo->SetWindowText(text);
}

void CCustomerSearchWnd::OnSearch()
{
    // The loop below tests against m_filters, so the boxes must be read first.
    UpdateData(true);
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN);
    if (pList) {
        pList->DeleteAllItems();
        // Matches are gathered in record order and then turned round: if the first, fourth and
        // sixth customers match, the sixth is in the top row.
        std::vector<std::vector<std::string>> rows;
        for (const CustomerRecord* p = m_pRecords->Customers(); p; p = p->next)
            if (recordrules::CustomerPassesFilters(*p, m_filters))
                rows.push_back(CustomerListRow(*p));
        // Each customer is put above the ones before it.
        std::reverse(rows.begin(), rows.end());
        pList->InsertRows(0, rows);
    }
    UpdateData(false);
}

// Writes m_filters back to the boxes, so a filter typed after the last search but not yet searched
// for is replaced.
void CCustomerSearchWnd::OnListClick(const NotifyInfo&)
{
    UpdateData(false);
}
