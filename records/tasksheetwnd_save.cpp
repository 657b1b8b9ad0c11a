// The task sheet's save: the form checked, the whole task sent, and what the
// server accepted applied to the record, the card on the board and the tree.

#include "records/tasksheetwnd.h"

#include "app/model/records.h"
#include "app/net/postreply.h"
#include "app/net/session.h"
#include "app/net/wholetaskrequest.h"
#include "app/pagehost.h"
#include "app/postorsay.h"
#include "app/recordtrees.h"
#include "app/support/logs.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/taskcardwnd.h"
#include "kit/seams.h"
#include "kit/treectrl.h"

void CTaskSheetWnd::OnSave()
{
    if (!UpdateData(true))
        return;
    ReadDates();
    int nStartHour = 0;
    int nEndHour = 0;
    if (const std::string refusal = taskrules::SaveRefusal(m_form, nStartHour, nEndHour); !refusal.empty()) {
        kit::MessageBox(this, refusal, g_strBoxName, MB_OK);
        return;
    }
    const std::string qTime = taskrules::PlannedTime(m_form.startDate, nStartHour);
    const std::string zTime = taskrules::PlannedTime(m_form.endDate, nEndHour);
    const MarkerRecord* pPlant = m_pRecords->FindMarkerByName(m_form.plant);
    const int nMode = m_nEditMode;
    if (pPlant && (nMode == 1 || nMode == 2)) {
        const std::string plantId = pPlant->id;
        const std::string number = nMode == 1 ? std::string() : m_form.bianhao;
        std::string complete = "0";
        if (nMode == 2) {
            const TaskRecord* pTask = m_pRecords->FindTask(number);
            complete = pTask ? pTask->Complete.str() : std::string();
        }
        WholeTaskFields fields = taskrules::FieldsFromForm(m_form, qTime, zTime, plantId, complete);
        fields.bianhao = number;
        const net::Say refusal = net::Say::TextThenMsg("错误信息:");
        const net::Reply reply
            = PostOrSay(this, g_strClientUrl, BuildWholeTaskRequest(fields, nMode == 1 ? "1" : "2", SessionSender()),
                { .unparsable = refusal, .refused = refusal });
        if (reply.outcome == net::Outcome::Success) {
            if (nMode == 2 && m_pHost)
                m_pHost->NoteOwnSave("taskConcrete", number);
            if (nMode == 1)
                ApplyAddedTask(reply.strMsg, qTime, zTime, plantId);
            else
                ApplyUpdatedTask(number, qTime, zTime, plantId);
            EnterViewMode();
            // The clerk sees what was saved, with the number the server gave it.
            const std::string saved = nMode == 1 ? reply.strMsg : number;
            if (const TaskRecord* pSaved = saved.empty() ? nullptr : m_pRecords->FindTask(saved)) {
                if (CTreeCtrl* pTree = TaskTree())
                    recordtrees::ShowSavedItem(*pTree, recordtrees::FindTaskItem(*pTree, saved));
                ShowTask(*pSaved, true);
            }
        }
    }
    UpdateCarStatePageText();
}

void CTaskSheetWnd::ApplyAddedTask(
    const std::string& number, const std::string& qTime, const std::string& zTime, const std::string& plantId)
{
    // Without a number from the server there is nothing to keep; the change
    // notice or the next load brings the task. A task a notice brought
    // already is not made twice.
    if (number.empty() || m_pRecords->FindTask(number))
        return;
    QWidget* pCardParent = m_pBoard && m_pBoard->IsCreated() ? m_pBoard->m_wndCards.CardParent() : nullptr;
    TaskRecord* pTask = m_pRecords->AppendTask();
    if (!pTask)
        return;
    pTask->bianhao = number;
    taskrules::ApplyForm(*pTask, m_form, qTime, zTime, plantId);
    pTask->startTime = kit::NowDateTime();
    AssignTaskQTime(*pTask, qTime);
    pTask->Complete = "0";
    // Every task of the list has its card.
    if (!pCardParent || !CTaskCardWnd::CreateForTask(*pTask, m_pRecords, pCardParent)) {
        WriteTraceLog("任务" + number + "的任务卡无法创建");
        m_pRecords->RemoveTask(pTask);
        return;
    }
    RelayoutBoard();
    if (InQueryView()) {
        // The query's result takes the new task when the query matches it.
        FillQueryResult();
    } else if (CTreeCtrl* pTree = TaskTree()) {
        const std::string customer = m_form.kh_name.empty() ? std::string("其他") : m_form.kh_name;
        recordtrees::InsertTaskItem(*pTree, customer, m_form.ht_name, number);
    }
    if (m_pHost)
        m_pHost->AddTaskCount(1);
}

void CTaskSheetWnd::ApplyUpdatedTask(
    const std::string& number, const std::string& qTime, const std::string& zTime, const std::string& plantId)
{
    TaskRecord* pTask = m_pRecords->FindTask(number);
    if (!pTask)
        return;
    taskrules::ApplyForm(*pTask, m_form, qTime, zTime, plantId);
    // The card shows the changed task at once.
    if (CTaskCardWnd* pCard = pTask->card.get()) {
        pCard->FillFromTask(pTask);
        pCard->UpdateTaskTooltip();
    }
}
