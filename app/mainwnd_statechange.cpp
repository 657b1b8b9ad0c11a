// A vehicle's dispatch state changed ("1014"): the main window fetches its
// state ("StateData") and applies each document to the records, then puts
// the vehicle's icon on its task's card, starts it again or takes it off.

#include "app/mainwnd.h"

#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/model/replydocs.h"
#include "app/model/stateapply.h"
#include "app/model/transportprogress.h"
#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "app/support/textutil.h"
#include "dispatch/boardlinks.h"
#include "dispatch/mystatic.h"
#include "dispatch/scrollwndrwd.h"
#include "dispatch/taskcardwnd.h"
#include "kit/seams.h"

#include <exception>
#include <variant>

namespace {

// The share of the way from the task's plant to its site that the vehicle
// has come; fallback when the plant, the contract or its site is not known.
int ProgressOnTask(const TaskRecord& task, const VehicleRecord& vehicle, int fallback)
{
    const MarkerRecord* plant = FindMarker(task.changqu, true);
    const ContractRecord* contract = FindContract(task.ht_num);
    const MarkerRecord* site = contract ? FindMarker(contract->gd_id, true) : nullptr;
    if (!plant || !site)
        return fallback;
    return TransportProgressPercent(*plant, *site, vehicle);
}

// A transport note of the state fetch: the vehicle attached to its task (its
// icon on the card, new or started again) or detached (its icon taken off).
// redrawTask receives the number of a task whose card is to be filled again.
void ApplyNoteToCard(const reply::NoteDoc& doc, std::string& redrawTask)
{
    const NoteChange change = ApplyStateNote(doc);
    VehicleRecord* vehicle = change.vehicle;
    TaskRecord* task = change.task;
    if (!vehicle || !task)
        return;
    CTaskCardWnd* card = task->card.get();

    if (change.kind == NoteChange::Detach) {
        // Only an icon that is there is taken off.
        if (card && card->FindVehicleIcon(doc.vhcID)) {
            WriteTraceLog("1014");
            card->RemoveVehicleIcon(doc.vhcID);
        }
        return;
    }
    if (change.kind != NoteChange::Attach)
        return;

    if (!change.newNote) {
        // A note seen before: the vehicle's icon starts out again.
        if (CMyStatic* icon = card ? card->FindVehicleIcon(vehicle->id) : nullptr) {
            icon->m_strNbId = vehicle->nb_ID.str();
            icon->m_strFinishTime = vehicle->finishtime.str();
            icon->m_nProgress = 0;
            icon->m_nPhase = 1;
            if (!vehicle->inPlant)
                icon->m_nProgress = ProgressOnTask(*task, *vehicle, 0);
        }
        return;
    }
    redrawTask = task->bianhao.str();
    if (!card || card->FindVehicleIcon(vehicle->id))
        return;
    task->startTime = kit::NowDateTime();
    if (CMyStatic* icon = card->AddVehicleIcon(*vehicle)) {
        icon->m_nPhase = 1;
        if (!vehicle->inPlant)
            icon->m_nProgress = ProgressOnTask(*task, *vehicle, icon->m_nProgress);
    }
}

// The vehicle's state; a vehicle freed from its old task keeps an empty icon
// on that task's card.
void ApplyStateToCard(const reply::StateDoc& doc)
{
    const StateChange change = ApplyStateChange(doc);
    CTaskCardWnd* card = change.oldTask ? change.oldTask->card.get() : nullptr;
    if (!card || !change.vehicle)
        return;
    if (CMyStatic* icon = card->FindVehicleIcon(change.vehicle->id))
        icon->ClearVehicle();
}

} // namespace

bool CMainWnd::OnPushStateChange(const Json::Value& body)
{
    Json::Value fetch;
    fetch["vhcid"] = std::to_string(JsonInt(body, "vhcid"));
    // No key and no user type: the server takes the vehicle from the user.
    // Each document is converted and traced as it is applied.
    net::PostOptions options;
    options.form = net::ReplyForm::Utf8Documents;
    options.trace = ReplyTrace::SizeOnly;
    const net::Reply reply = net::Post(
        g_strClientUrl, MakeRequest("StateData", "1", fetch, kWithCreater | kWithPID | kWithUserId), options);
    if (reply.outcome == net::Outcome::PostFailed)
        return true;

    // The task to redraw is kept by number and looked up again at the end.
    std::string redrawTask;
    for (std::string_view cut : reply.Documents()) {
        try {
            std::string line;
            Utf8ToAnsi(std::string(cut), line);
            WriteTraceLog("1014onejson" + line);
            const auto root = reply::ParseDocument(line);
            if (!root)
                continue;
            const reply::StateDataDoc doc = reply::ReadStateDataDoc(*root);
            if (const auto* volume = std::get_if<reply::TaskVolumeDoc>(&doc)) {
                if (const TaskRecord* task = ApplyTaskVolume(*volume))
                    redrawTask = task->bianhao.str();
            } else if (const auto* note = std::get_if<reply::NoteDoc>(&doc)) {
                ApplyNoteToCard(*note, redrawTask);
            } else if (const auto* state = std::get_if<reply::StateDoc>(&doc)) {
                ApplyStateToCard(*state);
            }
        } catch (const std::exception& e) {
            // A line that fails is skipped; the next one is taken.
            WriteTraceLog(std::string("1014 line skipped: ") + e.what());
        }
    }

    if (TaskRecord* task = redrawTask.empty() ? nullptr : FindTask(g_pTaskHead, redrawTask)) {
        if (CTaskCardWnd* card = task->card.get()) {
            card->update();
            card->FillFromTask(task);
            card->m_strTaskNo = task->bianhao.str();
            card->UpdateTaskTooltip();
        }
        // The task's trips and volumes changed: so did the totals.
        if (CScrollWndRWD* pPanel = BoardCardPanel())
            pPanel->UpdateTotals();
    }
    StripShowIdleInPlant();
    return true;
}
