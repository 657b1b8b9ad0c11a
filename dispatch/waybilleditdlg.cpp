/*
 * Records the returned concrete of one dispatch. The opener fills the members, and creation shows
 * them in the edits. Leaving the returned edit or confirming runs CheckReturned, which limits the
 * returned volume and derives the delivered one. Confirming then posts the value and, on success,
 * corrects the task's completed volume, refreshes the board's totals and sets m_bSaved for the
 * opener.
 */
#include "dispatch/waybilleditdlg.h"

#include "app/model/records.h"
#include "app/net/session.h"
#include "app/postorsay.h"
#include "app/support/numbers.h"
#include "dispatch/boardlinks.h"
#include "dispatch/scrollwndrwd.h"
#include "kit/dataexchange.h"
#include "kit/seams.h"
#include "res/resource.h"
#include "rules/boardrequests.h"
#include "rules/tasklistrules.h"

#include <QPointer>

namespace {

// The id of the vehicle of the records whose "%s(%s)" text of plate and
// internal number is this one, as a number; 0 when none.
int VehicleIdOfLabel(const PlantRecords& records, const std::string& label)
{
    // The whole label must match, and the first match in the list wins.
    for (const VehicleRecord* pVehicle = records.Vehicles(); pVehicle; pVehicle = pVehicle->next)
        if (pVehicle->code.str() + "(" + pVehicle->nb_ID.str() + ")" == label)
            return ReadLeadingInt(pVehicle->id.str());
    return 0;
}

} // namespace

CWaybillEditDlg::CWaybillEditDlg()
{
    OnCommand(IDC_BTN_JOB_OK, &CWaybillEditDlg::OnConfirm);
    OnCommand(IDC_BTN_CLOSEJOB, &CWaybillEditDlg::OnCloseBox);
    OnCommand(IDC_EDT_JOB_REVSIDE, EN_KILLFOCUS, &CWaybillEditDlg::OnKillFocusDelivered);
    OnCommand(IDC_EDT_JOB_BACKSIDE, EN_KILLFOCUS, &CWaybillEditDlg::OnKillFocusReturned);
}

CWaybillEditDlg::~CWaybillEditDlg() = default;

void CWaybillEditDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WINDOW_UPDATE_JOB;
}

int CWaybillEditDlg::OnCreate()
{
    UpdateData(false);
    return 0;
}

void CWaybillEditDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_EDT_JOBDODE, m_strVehicle);
    DDX_Text(dx, IDC_EDT_JOB_OJBNAME, m_strProject);
    DDX_Text(dx, IDC_EDT_JOBID, m_strTaskNo);
    DDX_Text(dx, IDC_EDT_JOB_TRANSPORTID, m_strScheduleNo);
    DDX_Text(dx, IDC_EDT__JOB_TAB, m_strGrade);
    DDX_Text(dx, IDC_EDT_JOB_SIDE, m_strPlanned);
    DDX_Text(dx, IDC_EDT_JOB_REVSIDE, m_strDelivered);
    DDX_Text(dx, IDC_EDT_JOB_BACKSIDE, m_strReturned);
}

// Only reads the edits and shows them again. A delivered volume typed by hand lasts until the next
// successful CheckReturned, which overwrites it.
void CWaybillEditDlg::OnKillFocusDelivered()
{
    UpdateData(true);
    UpdateData(false);
}

// With 10 planned and 2 returned, the delivered volume becomes 8. A returned volume that is too
// large leaves both members as they were and gives false.
bool CWaybillEditDlg::CheckReturned()
{
    const tasklists::ReturnResult result = tasklists::CheckReturnedVolume(m_strPlanned, m_strReturned);
    if (result.check == tasklists::ReturnCheck::TooLarge) {
        kit::MessageBox(this, "退料方量不能大于交付方量", g_strBoxName, MB_OK);
        // No member is touched after the message box, because the window may have been destroyed
        // while it was open.
        return false;
    }
    // The delivered volume is always the planned one less the returned one,
    // however often the edit loses the focus.
    m_strReturned = result.strReturned;
    m_strDelivered = result.strDelivered;
    return true;
}

void CWaybillEditDlg::OnKillFocusReturned()
{
    UpdateData(true);
    QPointer<CWaybillEditDlg> self(this);
    // On a failed check the edits are not rewritten, so the typed value stays for the user to
    // correct.
    if (CheckReturned() && self)
        UpdateData(false);
}

void CWaybillEditDlg::OnConfirm()
{
    UpdateData(true);
    QPointer<CWaybillEditDlg> self(this);
    if (!CheckReturned())
        return;
    if (!self)
        return;
    // Shows the checked volumes before the request, so the edits match what is sent.
    UpdateData(false);
    tasklists::ReturnValues values;
    values.strTaskNo = m_strTaskNo;
    values.strScheduleNo = m_strScheduleNo;
    values.strReturned = m_strReturned;
    // A label that matches no vehicle sends 0 as the id.
    values.nVehicleId = VehicleIdOfLabel(*m_pRecords, m_strVehicle);
    const net::Say refusal = net::Say::TextThenMsg("错误信息：");
    const net::Reply reply = PostOrSay(this, g_strScheduleUrl, tasklists::ReturnedVolumeRequest(values),
        { .postFailed = net::Say::Text("连接服务器失败，请重试！"), .unparsable = refusal, .refused = refusal });
    if (!self)
        return;
    switch (reply.outcome) {
    case net::Outcome::PostFailed:
        // Nothing was saved: the window stays open for another try.
        return;
    // Both leave m_bSaved unset but still close the window with IDOK below, so the opener has to
    // test m_bSaved.
    case net::Outcome::Unparsable:
    case net::Outcome::Refused:
        break;
    case net::Outcome::Success:
        // The correction takes the new and the previously recorded returned volume, so
        // m_strRecordedReturned must still hold the figure from before the edit.
        if (TaskRecord* pTask = m_pRecords->FindTask(m_strTaskNo))
            pTask->Complete = tasklists::CorrectedComplete(pTask->Complete, m_strReturned, m_strRecordedReturned);
        // Comes after the change to Complete, so that the totals are updated with the corrected
        // task. There may be no panel.
        if (CScrollWndRWD* pPanel = BoardCardPanel())
            pPanel->UpdateTotals();
        m_bSaved = true;
        break;
    }
    if (self)
        EndDialog(IDOK);
}

void CWaybillEditDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
