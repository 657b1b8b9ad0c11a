/*
 * Fetches the finished tasks between two days and asks the server to restore the ticked ones. The
 * list control is the only store between these steps: the fetch fills it, the two check boxes
 * change its ticks, and the restore reads the task numbers back from its first column. The restore
 * posts one request per number, in list order, and then ends the dialog.
 */
#include "dispatch/regaindlg.h"

#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "kit/dataexchange.h"
#include "kit/listctrl.h"
#include "kit/rangectrl.h"
#include "res/resource.h"
#include "rules/tasklistrules.h"

#include <QPointer>

CRegainDlg::CRegainDlg()
{
    // Despite its name this handler runs on a button press; changing a date alone fetches nothing
    // here.
    OnCommand(IDC_BTN_GETRW, &CRegainDlg::OnDtnDatetimechangeDatetimeEnd);
    OnCommand(IDC_BTN_REGAIN, &CRegainDlg::OnBtnRegain);
    OnCommand(IDC_CHK_ALL, &CRegainDlg::OnCheckAll);
    OnCommand(IDC_CHK_RETURN, &CRegainDlg::OnCheckInvert);
    OnCommand(IDC_BTN_2, &CRegainDlg::OnCloseBox);
}

CRegainDlg::~CRegainDlg() = default;

void CRegainDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WINDOW_REGAIN;
}

int CRegainDlg::OnCreate()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RETRUNLIST);
    if (!pList || !GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_START) || !GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_END))
        return -1;
    pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    pList->InsertColumn(0, "任务编号", LVCFMT_LEFT, 150);
    pList->InsertColumn(1, "工程名称", LVCFMT_LEFT, 500);
    pList->SetWholeColumns({ 0 });
    return 0;
}

void CRegainDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, IDC_CHK_ALL, m_nCheckAll);
    DDX_Check(dx, IDC_CHK_RETURN, m_nCheckInvert);
}

void CRegainDlg::OnDtnDatetimechangeDatetimeEnd()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RETRUNLIST);
    auto* pFirst = GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_START);
    auto* pLast = GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_END);
    if (!pList || !pFirst || !pLast)
        return;
    // Cleared before the request, so a failed fetch leaves an empty list and not the tasks of an
    // earlier period.
    pList->DeleteAllItems();
    // The order of the two days is left to the server.
    const Json::Value request
        = tasklists::FinishedTasksRequest(pFirst->GetDateTime().date(), pLast->GetDateTime().date());
    WriteTraceLog(WriteStyledJson(request));
    QPointer<CRegainDlg> self(this);
    const net::Reply reply = net::Post(g_strScheduleUrl, request, { .form = net::ReplyForm::Documents });
    if (!self || reply.outcome == net::Outcome::PostFailed)
        return;
    std::vector<std::string> pieces;
    const std::vector<tasklists::FinishedTask> tasks = tasklists::ReadFinishedTasks(reply.text, &pieces);
    for (const std::string& piece : pieces)
        WriteTraceLog("OnDtnDatetimechangeDatetimeEnd" + piece);
    // Looked up afresh, because the pointer from before the request may no longer be valid after
    // the wait.
    pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RETRUNLIST);
    if (!pList)
        return;
    std::vector<std::vector<std::string>> rows;
    // The number has to stay first, as OnBtnRegain reads it from column 0.
    for (const tasklists::FinishedTask& task : tasks)
        rows.push_back({ task.strNumber, task.strProject });
    pList->InsertRows(0, rows);
}

void CRegainDlg::OnCheckAll()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RETRUNLIST);
    if (!pList)
        return;
    const bool bAll = IsDlgButtonChecked(IDC_CHK_ALL);
    for (int i = 0; i < pList->GetItemCount(); ++i)
        pList->SetCheck(i, bAll);
}

void CRegainDlg::OnCheckInvert()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RETRUNLIST);
    if (!pList)
        return;
    // The select-all box no longer describes the ticks after an inversion: with three rows and the
    // first ticked, the second and third end up ticked.
    CheckDlgButton(IDC_CHK_ALL, false);
    for (int i = 0; i < pList->GetItemCount(); ++i)
        pList->SetCheck(i, !pList->GetCheck(i));
}

void CRegainDlg::OnBtnRegain()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RETRUNLIST);
    if (!pList)
        return;
    // The ticked numbers are read once, before the requests.
    std::vector<std::string> numbers;
    for (int i = 0; i < pList->GetItemCount(); ++i) {
        const std::string number = pList->GetItemText(i, 0);
        // A ticked row with an empty number is left out, so no request is sent without a task
        // number.
        if (pList->GetCheck(i) && !number.empty())
            numbers.push_back(number);
    }
    QPointer<CRegainDlg> self(this);
    // The loop uses only local copies, so the remaining numbers are still posted if the window is
    // destroyed meanwhile; self is tested only afterwards, before members are used.
    for (const std::string& number : numbers) {
        const Json::Value request = tasklists::RestoreTaskRequest(number);
        WriteTraceLog(WriteStyledJson(request));
        const net::Reply reply = net::Post(g_strScheduleUrl, request);
        // One failed post does not stop the others.
        if (reply.outcome == net::Outcome::PostFailed)
            continue;
        WriteTraceLog("OnBtnRegain" + reply.text);
        // An object whose result is not "success" (or is no text) is traced
        // again; its msg is not read.
        if (reply.doc.isObject() && reply.result != "success")
            WriteTraceLog(reply.text);
    }
    if (!self)
        return;
    UpdateData(true);
    // IDOK tells the opener that the requests were tried, not that each one succeeded; it is also
    // returned when nothing was ticked.
    EndDialog(IDOK);
}

void CRegainDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
