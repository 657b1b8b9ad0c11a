#include "app/session/stateapplier.h"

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
#include "kit/clock.h"

#include <exception>
#include <map>
#include <variant>

namespace session {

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

// The icons as the board shows them with the operations of this fetch
// applied: a later document finds an icon an earlier one put on or took off.
class IconsOfFetch {
public:
    explicit IconsOfFetch(const IconBoard& board)
        : m_board(board)
    {
    }
    bool Has(const TaskRecord& task, const std::string& vehicleId) const
    {
        const auto found = m_changed.find({ task.bianhao.str(), vehicleId });
        if (found != m_changed.end())
            return found->second;
        TripIcon icon;
        return m_board.FindIcon(task, vehicleId, icon);
    }
    void Set(const IconKey& key, bool bThere) { m_changed[key] = bThere; }
    bool HasCard(const TaskRecord& task) const { return m_board.HasCard(task); }

private:
    const IconBoard& m_board;
    std::map<IconKey, bool> m_changed;
};

// A transport note of the state fetch: the vehicle attached to its task (its
// icon on the card, new or started again) or detached (its icon taken off).
void ApplyNote(const reply::NoteDoc& doc, IconsOfFetch& icons, Change& change, std::string& redrawTask)
{
    const NoteChange note = ApplyStateNote(doc);
    VehicleRecord* vehicle = note.vehicle;
    TaskRecord* task = note.task;
    if (!vehicle || !task)
        return;
    const bool bCard = icons.HasCard(*task);

    if (note.kind == NoteChange::Detach) {
        // Only an icon that is there is taken off.
        if (bCard && icons.Has(*task, doc.vhcID)) {
            WriteTraceLog("1014");
            const IconKey key { task->bianhao.str(), doc.vhcID };
            change.iconOps.push_back({ IconOp::Detach, key, 0, 0, {}, {} });
            icons.Set(key, false);
        }
        return;
    }
    if (note.kind != NoteChange::Attach)
        return;

    const IconKey key { task->bianhao.str(), vehicle->id.str() };
    if (!note.newNote) {
        // A note seen before: the vehicle's icon starts out again.
        if (bCard && icons.Has(*task, vehicle->id)) {
            const int progress = vehicle->inPlant ? 0 : ProgressOnTask(*task, *vehicle, 0);
            change.iconOps.push_back(
                { IconOp::Restart, key, 1, progress, vehicle->nb_ID.str(), vehicle->finishtime.str() });
        }
        return;
    }
    redrawTask = task->bianhao.str();
    if (!bCard || icons.Has(*task, vehicle->id))
        return;
    task->startTime = kit::NowDateTime();
    // A new icon has no progress until the vehicle is out of the plant.
    const int progress = vehicle->inPlant ? -1 : ProgressOnTask(*task, *vehicle, -1);
    change.iconOps.push_back({ IconOp::Attach, key, 1, progress, {}, {} });
    icons.Set(key, true);
}

// The vehicle's state; a vehicle freed from its old task keeps an empty icon
// on that task's card.
void ApplyState(const reply::StateDoc& doc, IconsOfFetch& icons, Change& change)
{
    const StateChange state = ::ApplyStateChange(doc);
    if (!state.oldTask || !state.vehicle || !icons.HasCard(*state.oldTask))
        return;
    if (icons.Has(*state.oldTask, state.vehicle->id)) {
        const IconKey key { state.oldTask->bianhao.str(), state.vehicle->id.str() };
        change.iconOps.push_back({ IconOp::Clear, key, 0, 0, {}, {} });
        // An emptied icon names no vehicle any more.
        icons.Set(key, false);
    }
}

} // namespace

bool ApplyStateChangeMessage(const Json::Value& body, Poster& poster, const IconBoard& board, Change& change)
{
    Json::Value fetch;
    fetch["vhcid"] = std::to_string(JsonInt(body, "vhcid"));
    // No key and no user type: the server takes the vehicle from the user.
    // Each document is converted and traced as it is applied.
    net::PostOptions options;
    options.form = net::ReplyForm::Utf8Documents;
    options.trace = ReplyTrace::SizeOnly;
    const net::Reply reply = poster.Post(
        g_strClientUrl, MakeRequest("StateData", "1", fetch, kWithCreater | kWithPID | kWithUserId), options);
    if (reply.outcome == net::Outcome::PostFailed)
        return true;

    // The task to redraw is kept by number and looked up again at the end.
    std::string redrawTask;
    IconsOfFetch icons(board);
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
                ApplyNote(*note, icons, change, redrawTask);
            } else if (const auto* state = std::get_if<reply::StateDoc>(&doc)) {
                ApplyState(*state, icons, change);
            }
        } catch (const std::exception& e) {
            // A line that fails is skipped; the next one is taken.
            WriteTraceLog(std::string("1014 line skipped: ") + e.what());
        }
    }
    if (!redrawTask.empty() && FindTask(g_pTaskHead, redrawTask))
        change.RedrawCard(redrawTask);
    change.bStripIdleInPlant = true;
    return true;
}

} // namespace session
