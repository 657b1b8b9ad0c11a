/*
 * Queries the dispatches of one task and lists those that match the chosen days and vehicle.
 * OnQuery clears the list, posts the request, reads each returned document and inserts the
 * matching rows together. A right click remembers its row, and OnEditRow hands that row's texts to
 * the edit window and writes the saved volumes back. Requests, menus and the edit window can
 * outlast this window or the records, so pointers are checked or fetched again after each of them.
 */
#include "dispatch/waybilldlg.h"

#include "app/model/records.h"
#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "dispatch/waybilleditdlg.h"
#include "kit/combobox.h"
#include "kit/dataexchange.h"
#include "kit/listctrl.h"
#include "kit/menu.h"
#include "kit/rangectrl.h"
#include "kit/seams.h"
#include "res/resource.h"
#include "rules/boardrequests.h"
#include "rules/tasklistrules.h"

#include <QCursor>
#include <QPointer>

namespace {

// The columns of the list.
enum : int {
    // These values are the column positions. The headings in kColumns and the cells built in
    // OnQuery must keep the same order, because OnEditRow reads the cells back through these
    // names.
    kColProject,
    kColTaskNo,
    kColGrade,
    kColTime,
    kColDriver,
    kColVehicle,
    kColPlanned,
    kColDelivered,
    kColReturned,
    kColScheduleNo,
};
const char* const kColumns[]
    = { "工程名称", "任务单号", "标号", "记录日期", "司机", "车牌号", "预计方量", "交付方量", "退料方量", "出车编号" };

// A plate A100 with internal number 7 gives "A100(7)". The edit window compares the label with
// text built the same way to find the vehicle's id, so both formats must change together.
std::string VehicleLabel(const VehicleRecord& vehicle)
{
    return vehicle.code.str() + "(" + vehicle.nb_ID.str() + ")";
}

} // namespace

CWaybillDlg::CWaybillDlg()
    : m_watch(this, [this] {
        if (!m_watch.Find(*m_pRecords, m_strTaskNo))
            CloseForGoneTask(*this);
    })
{
    OnCommand(IDC_BTN_JOBSEACHER, &CWaybillDlg::OnQuery);
    OnCommand(IDC_BTN_JOBCLOSE, &CWaybillDlg::OnCloseBox);
    OnNotify(IDC_LSTCTRL_JOB, NM_RCLICK, &CWaybillDlg::OnListRClick);
    OnCommandFn(ID_WAYBILL_EDIT, [this] { OnEditRow(); });
}

CWaybillDlg::~CWaybillDlg() = default;

void CWaybillDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WINDOW_JOB_MANAGE;
}

int CWaybillDlg::OnCreate()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JOB);
    auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_JOBCODE);
    if (!pList || !pCombo)
        return -1;
    if (TaskRecord* pTask = m_watch.Find(*m_pRecords, m_strTaskNo)) {
        for (const QPointer<CMyStatic>& pIcon : pTask->card->m_vecIcons) {
            // An icon that is gone or whose vehicle is not in the records adds no entry to the
            // combo.
            const VehicleRecord* pVehicle = pIcon ? m_pRecords->FindVehicle(pIcon->m_strVehicleId) : nullptr;
            if (pVehicle)
                pCombo->AddString(VehicleLabel(*pVehicle));
        }
    }
    // Nothing chosen: every vehicle.
    pCombo->SetCurSel(-1);
    pCombo->SetWindowText(std::string());
    pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    pList->SetSingleSelection(true);
    int nColumn = 0;
    for (const char* heading : kColumns)
        pList->InsertColumn(nColumn++, heading, LVCFMT_LEFT, 150);
    pList->FitColumnsToView();
    pList->SetWholeColumns(
        { kColTaskNo, kColTime, kColVehicle, kColPlanned, kColDelivered, kColReturned, kColScheduleNo });
    return 0;
}

void CWaybillDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_CMB_JOBCODE, m_strVehicle);
}

void CWaybillDlg::OnQuery()
{
    // Brings the combo's current text into m_strVehicle, which filters the rows below.
    UpdateData(true);
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JOB);
    auto* pFirst = GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_JOBSTARST);
    auto* pLast = GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_JOBEND);
    if (!pList || !pFirst || !pLast)
        return;
    pList->DeleteAllItems();
    // The remembered row belonged to the list just cleared; with -1, OnEditRow does nothing until
    // another row is right-clicked.
    m_nRow = -1;
    const std::string firstText = tasklists::DayStartText(pFirst->GetDateTime().date());
    const std::string lastText = tasklists::DayEndText(pLast->GetDateTime().date());
    // This test comes after the clearing, so reversed days leave an empty list behind the message.
    if (tasklists::DaysReversed(pFirst->GetDateTime(), pLast->GetDateTime())) {
        kit::MessageBox(this, "起始时间不能大于结束时间", g_strBoxName, MB_OK);
        return;
    }
    const TaskRecord* pTask = m_watch.Find(*m_pRecords, m_strTaskNo);
    if (!pTask) {
        CloseForGoneTask(*this);
        return;
    }
    // The number is copied out for the request, as the task pointer is not relied on once the
    // request has run.
    const std::string taskNo = pTask->bianhao.str();
    QPointer<CWaybillDlg> self(this);
    const net::Reply reply
        = net::Post(g_strScheduleUrl, boardreq::TaskNotesRequest(taskNo), { .form = net::ReplyForm::Documents });
    // A failed post ends here without a message and with the list empty. The test of self comes
    // first, because no member may be touched once the window is gone.
    if (!self || reply.outcome == net::Outcome::PostFailed)
        return;
    // The task and the list are looked up afresh before they are used.
    pTask = m_watch.Find(*m_pRecords, m_strTaskNo);
    pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JOB);
    if (!pTask || !pList)
        return;
    std::vector<std::vector<std::string>> rows;
    // The reply holds several JSON documents in one text. One that does not parse, or is no
    // waybill note, loses only its own row.
    for (const std::string& text : SplitReplyDocuments(reply.text)) {
        Json::Value doc;
        if (!ParseJson(text, doc))
            continue;
        const std::optional<tasklists::WaybillNote> note = tasklists::ReadWaybillNote(doc);
        if (!note)
            continue;
        const VehicleRecord* pVehicle = m_pRecords->FindVehicle(note->strVehicleId);
        // A vehicle missing from the records gives an empty label, which goes to both the filter
        // and the row.
        const std::string label = pVehicle ? VehicleLabel(*pVehicle) : std::string();
        if (!tasklists::WaybillListed(*note, label, m_strVehicle, firstText, lastText))
            continue;
        // The delivered volume is worked out, not read: a note with volume 10 and 1.5 returned
        // shows 10 planned, 8.5 delivered and 1.5 returned. Task number and grade come from the
        // task record.
        rows.push_back({ note->strProject, pTask->bianhao.str(), pTask->biaohao.str(), note->strTime, note->strDriver,
            label, tasklists::OneDecimal(note->dVolume), tasklists::OneDecimal(note->dVolume - note->dReturned),
            tasklists::OneDecimal(note->dReturned), note->strNumber });
    }
    pList->InsertRows(pList->GetItemCount(), rows);
}

void CWaybillDlg::OnListRClick(const NotifyInfo& info)
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JOB);
    if (!pList || info.item < 0 || info.item >= pList->GetItemCount())
        return;
    // Set before the menu opens, since OnEditRow takes its row from this member.
    m_nRow = info.item;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_WAYBILL_EDIT, "修改");
    QPointer<CWaybillDlg> self(this);
    const int chosen = menu.TrackPopupMenu(QCursor::pos(), this, true);
    // The window may be destroyed while the menu is open, so self is tested before the call.
    if (self && chosen == ID_WAYBILL_EDIT)
        OnEditRow();
}

void CWaybillDlg::OnEditRow()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JOB);
    // The list may have been cleared or refilled since the right click, so the remembered row is
    // checked against the current count.
    if (!pList || m_nRow < 0 || m_nRow >= pList->GetItemCount())
        return;
    const int nRow = m_nRow;
    // Kept apart from the row number, because it is what finds the row again after the edit window
    // closes.
    const std::string scheduleNo = pList->GetItemText(nRow, kColScheduleNo);
    CWaybillEditDlg dlg;
    dlg.SetRecords(m_pRecords);
    dlg.m_strVehicle = pList->GetItemText(nRow, kColVehicle);
    dlg.m_strProject = pList->GetItemText(nRow, kColProject);
    dlg.m_strTaskNo = pList->GetItemText(nRow, kColTaskNo);
    dlg.m_strScheduleNo = scheduleNo;
    dlg.m_strGrade = pList->GetItemText(nRow, kColGrade);
    dlg.m_strPlanned = pList->GetItemText(nRow, kColPlanned);
    dlg.m_strDelivered = pList->GetItemText(nRow, kColDelivered);
    dlg.m_strReturned = pList->GetItemText(nRow, kColReturned);
    // The returned volume before the edit. The edit window needs it beside the new one to correct
    // the task's completed volume.
    dlg.m_strRecordedReturned = dlg.m_strReturned;
    QPointer<CWaybillDlg> self(this);
    const int result = dlg.DoModal(this);
    // IDOK alone does not mean saved: the edit window also closes with IDOK after a refused or
    // unreadable reply, and sets m_bSaved only on success.
    if (!self || result != IDOK || !dlg.m_bSaved)
        return;
    // The edit window ran a loop of its own: the row is found again by its
    // dispatch number.
    pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JOB);
    if (pList) {
        for (int i = 0; i < pList->GetItemCount(); ++i) {
            // If a new query has removed the dispatch meanwhile, no row matches and the list stays
            // as it is.
            if (pList->GetItemText(i, kColScheduleNo) == scheduleNo) {
                pList->SetItemText(i, kColDelivered, dlg.m_strDelivered);
                pList->SetItemText(i, kColReturned, dlg.m_strReturned);
                break;
            }
        }
    }
    // Runs even when the row was not found, since the edit window has already changed the task's
    // completed volume and the card must show it.
    if (TaskRecord* pTask = m_pRecords->FindTask(dlg.m_strTaskNo))
        if (pTask->card)
            pTask->card->FillFromTask(pTask);
}

void CWaybillDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
