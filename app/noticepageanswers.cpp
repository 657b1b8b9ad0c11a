/*
 * Answers questions about the pages by looking at the windows as they are at the moment of the
 * call, keeping no copy of their state. The windows are reached through the main window's
 * pointers, each tested before use. Where a window is absent the answer is neutral: empty text,
 * false, null or, for the sort order, 1.
 */
#include "app/noticepageanswers.h"

#include "dispatch/dispatchboardwnd.h"
#include "dispatch/taskcardwnd.h"
#include "kit/combobox.h"
#include "kit/listctrl.h"
#include "records/contractwnd.h"
#include "records/customereditwnd.h"
#include "records/customersearchwnd.h"
#include "records/drivereditwnd.h"
#include "records/driversearchwnd.h"
#include "records/managetoolbarwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

// The contract window and the task sheet are asked whatever the records form is doing. A "client"
// or "driver" counts as edited only while that form is in update mode on its sub page 0 and the
// toolbar shows the matching kind. Other types give the empty text.
std::string CMainWnd::NoticePageAnswers::EditedRecord(const std::string& type) const
{
    if (type == "contract")
        return m_main.m_pContractWnd ? m_main.m_pContractWnd->EditedContractNumber() : std::string();
    if (type == "taskConcrete")
        return m_main.m_pTaskSheet ? m_main.m_pTaskSheet->EditedTaskNumber() : std::string();
    if (m_main.m_nFormMode != 2 || m_main.m_nRecordsSubPage != 0 || !m_main.m_pManageToolbar)
        return {};
    const CManageToolbarWnd& toolbar = *m_main.m_pManageToolbar;
    if (type == "client" && toolbar.m_bCustomerKind && m_main.m_pCustomerEdit) {
        const std::string& shown = m_main.m_pCustomerEdit->m_form.number;
        // The form shows the number with a "KH" prefix that the result must not carry: "KH12"
        // gives "12", while "12" comes back unchanged.
        return shown.rfind("KH", 0) == 0 ? shown.substr(2) : shown;
    }
    // A driver has no flag of its own: it is the kind left when neither customer nor vehicle is
    // set.
    if (type == "driver" && !toolbar.m_bCustomerKind && !toolbar.m_bVehicleKind && m_main.m_pDriverEdit)
        return m_main.m_pDriverEdit->m_strDriverID;
    return {};
}

bool CMainWnd::NoticePageAnswers::CustomerListed(const CustomerRecord& customer) const
{
    return m_main.m_pCustomerSearch
        && recordrules::CustomerPassesFilters(customer, m_main.m_pCustomerSearch->ShownFilters());
}

// Compares column 0 of each row, which holds the prefixed number, so "12" is looked for as "KH12".
// This asks about rows really in the list, whereas CustomerListed tests the filters.
bool CMainWnd::NoticePageAnswers::CustomerRowShown(const std::string& number) const
{
    CListCtrl* pList = m_main.m_pCustomerSearch
        ? m_main.m_pCustomerSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN)
        : nullptr;
    if (!pList)
        return false;
    for (int i = 0; i < pList->GetItemCount(); ++i)
        if (pList->GetItemText(i, 0) == "KH" + number)
            return true;
    return false;
}

DriverRows* CMainWnd::NoticePageAnswers::DriverList()
{
    // Points at the page's own rows, not a copy: changes show in the page, and the pointer must
    // not outlive it.
    return m_main.m_pDriverSearch ? &m_main.m_pDriverSearch->m_vecDrivers : nullptr;
}

int CMainWnd::NoticePageAnswers::BoardSortOrder() const
{
    auto* pSort = m_main.m_pDispatchBoard ? m_main.m_pDispatchBoard->GetDlgItemAs<CComboBox>(IDC_CMB_SORT) : nullptr;
    return pSort ? pSort->GetCurSel() : 1;
}

bool CMainWnd::NoticePageAnswers::MakeTaskCard(TaskRecord& task)
{
    CDispatchBoardWnd* pBoard = m_main.m_pDispatchBoard;
    // The card parent is asked for only once the board is created; without a panel the && below
    // makes no card and returns false.
    QWidget* pPanel = pBoard && pBoard->IsCreated() ? pBoard->m_wndCards.CardParent() : nullptr;
    return pPanel && CTaskCardWnd::CreateForTask(task, pBoard->Records(), pPanel);
}
