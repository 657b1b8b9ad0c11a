/*
 * Turns each document of a load into records and into a Change that says what the pages must show.
 * Apply picks the On overload for the document's type; the overloads write through the Load
 * functions and find related records in m_index, so what a document can be tied to depends on
 * those loaded before it. Task cards are made at once through m_pages, while rows, tree items and
 * icons wait in the Change. For a full load, EmptyLoadedRecords must run before the applier is
 * built, because the index holds pointers to the records, and EndFullLoad comes last.
 */
#include "app/session/alldataapplier.h"

#include "app/model/loadrules.h"
#include "app/model/recordlist.h"
#include "app/model/records.h"
#include "app/model/recordsort.h"
#include "app/support/logs.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace session {

namespace {

// At most this many tasks are loaded (and get cards).
constexpr int kMaxTasks = 60;

// Matches by address, not by number: the record may not have its number yet when filling fails,
// and another task with the same number must stay.
void DropTask(TaskRecord* task)
{
    recordlist::Remove(g_pTaskHead, &g_pTaskTail, { &g_pTaskCur }, [task](const TaskRecord& t) { return &t == task; });
}

} // namespace

// The index is built once, here; tasks made later join it through tasks.Add. The pages, the board
// and the count are held by reference and must outlive the applier.
AllDataApplier::AllDataApplier(LoadPolicy policy, NoticePages& pages, const IconBoard& board, int& taskCount)
    : m_policy(policy)
    , m_pages(pages)
    , m_board(board)
    , m_taskCount(taskCount)
{
    m_index.Build();
}

void AllDataApplier::Apply(const reply::AllDataDoc& doc, std::string_view line, Change& change)
{
    // The overload is chosen at compile time, so a new document type in the variant needs an On
    // that accepts it.
    std::visit([this, &line, &change](const auto& d) { On(d, line, change); }, doc);
}

void AllDataApplier::On(const reply::CustomerDoc& doc, std::string_view, Change& change)
{
    const CustomerRecord* c = LoadCustomer(doc, m_index, m_policy);
    // The record is written under both policies; only the full load also asks for a row.
    if (m_policy == LoadPolicy::Fresh)
        change.customerRows.push_back(CustomerListRow(*c));
}

void AllDataApplier::On(const reply::ContractDoc& doc, std::string_view, Change& change)
{
    const ContractRecord* c = LoadContract(doc, m_index, m_policy);
    if (m_policy == LoadPolicy::Fresh)
        change.contractItems.push_back({ ContractParentText(*c, m_index), c->ht_name, c->bianhao });
}

void AllDataApplier::On(const reply::TaskDoc& doc, std::string_view, Change& change)
{
    if (m_policy == LoadPolicy::Update) {
        ReloadTask(doc, change);
        return;
    }
    WriteTraceLog(std::to_string(m_taskCount));
    if (!m_index.markers.Find(doc.changqu)) {
        // A task of a plant area that is not known is left out; the
        // documents after it are still loaded.
        WriteTraceLog("任务" + doc.bianhao + "未找到厂区" + doc.changqu + "对应标注");
        return;
    }
    // Checked before AppendTask, so there is nothing to undo. With 59 loaded the task becomes the
    // 60th; with 60 the document is passed over.
    if (m_taskCount >= kMaxTasks)
        return;

    // Every task in the list has its card: a task whose card cannot be made,
    // or whose filling fails, is taken out again.
    TaskRecord* task = AppendTask();
    TaskTreeTexts texts;
    try {
        FillTask(*task, doc);
        texts = ResolveTaskContract(*task, m_index);
        if (!m_pages.MakeTaskCard(*task)) {
            WriteTraceLog("任务" + doc.bianhao + "的任务卡无法创建");
            DropTask(task);
            return;
        }
    } catch (...) {
        DropTask(task);
        throw;
    }
    // Count, current task and index change only once the card exists, so the failure paths above
    // need nothing but DropTask.
    ++m_taskCount;
    g_pTaskCur = task;
    m_index.tasks.Add(task->bianhao, task);
    change.taskItems.push_back({ texts.customer, texts.contract, task->bianhao });
}

// The reload's task: the known one is written over (and given a card when it
// has lost its own), a new one is made while fewer than kMaxTasks are loaded.
void AllDataApplier::ReloadTask(const reply::TaskDoc& doc, Change& change)
{
    TaskRecord* task = m_index.tasks.Find(doc.bianhao);
    const bool bNew = !task;
    if (bNew) {
        // The limit holds back new tasks only; a known one is still written over when 60 are
        // loaded.
        if (m_taskCount >= kMaxTasks)
            return;
        task = AppendTask();
        // Counted before it is filled, unlike in the full load, which is why drop has to lower the
        // count again.
        ++m_taskCount;
    }
    // A new task that cannot be filled or shown goes again, with its place
    // in the count.
    auto drop = [this, task] {
        DropTask(task);
        --m_taskCount;
    };
    try {
        FillTask(*task, doc);
        // An unknown plant area is only traced here; the task stays, whereas the full load leaves
        // it out.
        if (!m_index.markers.Find(task->changqu))
            WriteTraceLog("任务" + task->bianhao + "未找到厂区" + task->changqu + "对应标注");
        ResolveTaskContract(*task, m_index);
        // A card is made only when the board has none. If that fails, a known task stays in the
        // list without a card, and a new one is dropped.
        if (!m_board.HasCard(*task) && !m_pages.MakeTaskCard(*task)) {
            WriteTraceLog("任务" + doc.bianhao + "的任务卡无法创建");
            if (bNew)
                drop();
            return;
        }
        const std::string taskNo = task->bianhao;
        // A task that comes twice in one reload gets one entry in cardTips.
        if (std::find(change.cardTips.begin(), change.cardTips.end(), taskNo) == change.cardTips.end())
            change.cardTips.push_back(taskNo);
    } catch (...) {
        // A known task keeps whatever was written before the failure; the exception goes on to the
        // caller in both cases.
        if (bNew)
            drop();
        throw;
    }
    if (bNew) {
        g_pTaskCur = task;
        m_index.tasks.Add(task->bianhao, task);
    }
}

void AllDataApplier::On(const reply::MarkerDoc& doc, std::string_view, Change& change)
{
    const MarkerRecord* m = LoadMarker(doc, m_index, m_policy);
    if (!m || m_policy == LoadPolicy::Update)
        return;
    // Flag "0" gives 厂区, "1" gives 工地, and any other flag an empty kind; only names with flag "0"
    // go into the plant combo.
    change.markerRows.push_back({ m->id, m->name, m->flag == "0" ? "厂区" : m->flag == "1" ? "工地" : "" });
    if (m->flag == "0")
        change.plantComboEntries.push_back(m->name);
}

void AllDataApplier::On(const reply::NoteDoc& doc, std::string_view line, Change& change)
{
    const NoteAttach attach = LoadNote(doc, m_index, m_policy);
    VehicleRecord* vehicle = attach.vehicle;
    // An icon needs a vehicle, a task and that task's card. Without them the note itself has still
    // been loaded.
    if (!vehicle || !attach.task || !m_board.HasCard(*attach.task))
        return;
    const IconKey key { attach.task->bianhao, vehicle->id };
    // The icon on the card, or the one this load puts there.
    const auto pending = std::find_if(change.iconOps.rbegin(), change.iconOps.rend(),
        [&key](const IconOp& op) { return op.kind == IconOp::Attach && op.key == key; });
    TripIcon icon;
    bool bKnown = m_board.FindIcon(*attach.task, vehicle->id, icon);
    // The board does not know an icon that so far exists only in this Change, so the pending
    // Attach counts as known and its phase is the one that matters.
    if (pending != change.iconOps.rend()) {
        bKnown = true;
        icon.phase = pending->phase;
    }
    // In a full load the first note for a task and vehicle decides the icon; later ones leave it
    // alone.
    if (bKnown && m_policy == LoadPolicy::Fresh)
        return;
    if (!bKnown && m_policy == LoadPolicy::Fresh)
        WriteTraceLog("askall" + vehicle->nb_ID);
    // An icon already on its way keeps its phase and progress.
    if (bKnown && icon.phase != 0)
        return;

    WriteTraceLog("yunshuguanli" + VehicleTipText(*vehicle));
    WriteTraceLog(line);
    WriteTraceLog(vehicle->mark.str());
    const ::IconPlace place = InitialIconPlace(
        vehicle->mark, vehicle->flag, vehicle->distance, attach.task->distance, attach.siteName, attach.plantName);
    // One icon gets one Attach. In a reload, a first note may add an Attach with phase 0; a second
    // note for the same pair then overwrites it here. Had the first given phase 1, the second
    // would have returned above. An icon already on the board gets a move instead, the last one
    // winning.
    if (pending != change.iconOps.rend()) {
        pending->phase = place.phase;
        pending->progress = place.progress;
    } else if (bKnown) {
        change.iconMoves[key] = { place.phase, place.progress };
    } else {
        IconOp op;
        op.kind = IconOp::Attach;
        op.key = key;
        op.phase = place.phase;
        op.progress = place.progress;
        change.iconOps.push_back(std::move(op));
    }
    if (vehicle->mark == attach.siteName && vehicle->flag == 2)
        WriteTraceLog("int_bili" + std::string("askal") + FormatF(vehicle->distance) + "," + attach.task->distance + ","
            + std::to_string(place.progress) + "," + vehicle->nb_ID);
}

void AllDataApplier::On(const reply::StateDoc& doc, std::string_view, Change&)
{
    LoadVehicleState(doc, m_index, m_policy);
}

void AllDataApplier::On(const reply::TripDoc& doc, std::string_view line, Change&)
{
    LoadVehicleTrip(doc, line, m_index);
}

void AllDataApplier::On(const reply::DriverDoc& doc, std::string_view line, Change&)
{
    WriteTraceLog("Driver", line);
    DriverRows* rows = m_pages.DriverList();
    if (!rows)
        return;
    std::string label;
    // The index is keyed by text, so vehicle 17 is looked up as "17". The label stays empty when
    // the vehicle is not known.
    if (const VehicleRecord* v = m_index.vehicles.Find(std::to_string(doc.vehicleID)))
        label = v->code + "(" + v->nb_ID + ")";
    std::unique_ptr<DriverRecord> row = MakeDriverRow(doc, label);
    if (m_policy == LoadPolicy::Update) {
        // A driver known already keeps its one row.
        const auto known
            = std::find_if(rows->begin(), rows->end(), [&row](const auto& r) { return r && r->id == row->id; });
        if (known != rows->end()) {
            // The fields are copied into the existing row instead of replacing it, so the row
            // object and its place in the list stay.
            DriverRecord& r = **known;
            r.licenceNum = row->licenceNum;
            r.vehicleID = row->vehicleID;
            r.vehicleText = row->vehicleText;
            r.name = row->name;
            r.bodyID = row->bodyID;
            return;
        }
    }
    rows->push_back(std::move(row));
}

void EmptyLoadedRecords(DriverRows* drivers, int& taskCount, Change& change)
{
    recordlist::FreeAll(g_pCustomerHead, &g_pCustomerTail, &g_pCustomerCur);
    recordlist::FreeAll(g_pContractHead, &g_pContractTail, &g_pContractCur);
    recordlist::FreeAll(g_pTaskHead, &g_pTaskTail, &g_pTaskCur);
    recordlist::FreeAll(g_pMarkerHead, static_cast<MarkerRecord**>(nullptr), &g_pMarkerCur);
    recordlist::FreeAll(
        g_pNoteHead, static_cast<TransportNoteRecord**>(nullptr), static_cast<TransportNoteRecord**>(nullptr));
    // The limit of 60 counts from here; a count left over would use up places of the coming load.
    taskCount = 0;
    if (drivers)
        FreeDriverRows(*drivers);
    change.bEmptyLoadedPages = true;
}

void EndFullLoad(Change& change)
{
    EndReload();
    change.bLoadEnded = true;
}

void EndReload()
{
    // Tasks are appended as their documents come, so the order is made once at the end: T1, T3, T2
    // becomes T3, T2, T1.
    g_pTaskHead = SortTasks(g_pTaskHead, 1);
}

} // namespace session
