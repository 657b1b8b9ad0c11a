/*
 * Carries a change notice into the global record lists and notes in the Change what the pages must
 * show. Outside deletions, the path is to take the reply from NoticeFetches, read it into a
 * document, find or append the record and fill it. For contracts, customers and tasks
 * DecideNoticeApply chooses between creating, overwriting and leaving alone, and exceptions from
 * reading or filling are traced instead of passed on. Early returns matter throughout, since they
 * decide which refill flags are left unset. Tasks need the most care: record, card, taskCount and
 * map markers have to change together.
 */
#include "app/session/noticeappliers.h"

#include "app/model/changenotice.h"
#include "app/model/recordlist.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/model/recordsort.h"
#include "app/model/replydocs.h"
#include "app/net/secretmask.h"
#include "app/net/session.h"
#include "app/session/routelength.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "kit/clock.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace session {

void ApplyContractNotice(const std::string& id, const std::string& mode, NoticeFetches& fetches, Change& change)
{
    // There is no return in this branch, so "del" also reaches DecideNoticeApply below as the
    // mode.
    if (mode == "del") {
        DeleteContract(id);
        change.bRefillContractTree = true;
    }
    const std::optional<std::string> reply = fetches.Fetch("hetongguanli", "5", id, g_strClientUrl, "UpDataPact", true);
    try {
        // A failed post and an unreadable reply both end as an empty doc: no record is touched,
        // but the flags at the end are still set.
        if (const auto doc = reply ? ReadFetchedContract(*reply) : std::nullopt) {
            ContractRecord* contract = FindContract(doc->bianhao);
            const NoticeApply apply = DecideNoticeApply(mode, contract != nullptr);
            // This leaves before the closing flags. After a "del" the tree is refilled even so,
            // because its flag was set above.
            if (apply == NoticeApply::Nothing)
                return;
            if (apply == NoticeApply::Create)
                contract = AppendContract();
            if (contract)
                FillContract(*contract, *doc);
        }
    } catch (const std::exception& e) {
        WriteTraceLog(std::string("UpDataPact: ") + e.what());
    }
    change.bRefillContractTree = true;
    change.bStripPageText = true;
    change.bLayOutCards = true;
}

} // namespace session

namespace session {

namespace {

// The board holds at most this many task cards.
constexpr int kMaxTaskCards = 60;

} // namespace

void ApplyCustomerNotice(
    const std::string& id, const std::string& mode, NoticeFetches& fetches, const NoticePages& pages, Change& change)
{
    if (mode == "del") {
        DeleteCustomer(id);
        change.bRefillCustomerList = true;
        return;
    }
    const std::optional<std::string> reply = fetches.Fetch("kehuguanli", "5", id, g_strClientUrl, "UpDataClient", true);
    try {
        if (const auto doc = reply ? ReadFetchedCustomer(*reply) : std::nullopt) {
            CustomerRecord* customer = FindCustomer(g_pCustomerHead, doc->number);
            const NoticeApply apply = DecideNoticeApply(mode, customer != nullptr);
            if (apply == NoticeApply::Nothing)
                return;
            if (apply == NoticeApply::Create)
                customer = AppendCustomer();
            if (customer) {
                // The record and the list are brought up to date all the
                // same.
                const bool bRowMissing = apply == NoticeApply::Overwrite && mode == "update"
                    && pages.CustomerListed(*customer) && !pages.CustomerRowShown(doc->number);
                // The row check has to come before this call: CustomerListed is given the record,
                // and after the fill it would judge the new values instead of the ones held until
                // now.
                FillCustomer(*customer, *doc);
                if (bRowMissing)
                    change.noticeBoxes.push_back("未找到KH" + doc->number + "对应列表");
            }
        }
    } catch (const std::exception& e) {
        WriteTraceLog(std::string("UpDataClient: ") + e.what());
    }
    change.bRefillCustomerList = true;
}

// Looks both markers up first, then walks the task list once. If the last task of plant P went
// while its site still serves another task, the result is one "HIDE" node, for P.
std::vector<MarkerNode> UnusedTaskMarkers(const std::string& plant, const std::string& site)
{
    // A marker that is not found stays null and yields no node, whatever the tasks say.
    const MarkerRecord* pPlant = FindMarker(plant, true);
    const MarkerRecord* pSite = FindMarkerByName(site);
    bool bPlantUsed = false;
    bool bSiteUsed = false;
    for (const TaskRecord* t = g_pTaskHead; t; t = t->next) {
        if (pPlant && t->changqu == plant)
            bPlantUsed = true;
        if (pSite && t->gd_name == site)
            bSiteUsed = true;
    }
    std::vector<MarkerNode> nodes;
    if (pPlant && !bPlantUsed)
        nodes.push_back({ pPlant->scriptId.str(), "HIDE" });
    if (pSite && !bSiteUsed)
        nodes.push_back({ pSite->scriptId.str(), "HIDE" });
    return nodes;
}

namespace {

void DeleteNoticeTask(const std::string& id, int& taskCount, Change& change)
{
    // The names are copied out now because the task can no longer be looked up once RemoveTask has
    // taken it from the list.
    std::string plant;
    std::string site;
    if (const TaskRecord* t = FindTask(g_pTaskHead, id)) {
        plant = t->changqu;
        site = t->gd_name;
    }
    // The task's card goes with it; the board is laid out again in every
    // case.
    change.bRelayOutBoard = true;
    // The count drops only when a record really went, so a second "del" for the same task does not
    // lower it again.
    if (RemoveTask(id)) {
        --taskCount;
        change.bStripPageText = true;
        change.bRefillTaskTree = true;
        change.bRepaintBoard = true;
        change.bLayOutCards = true;
    }
    // This must follow RemoveTask; otherwise the deleted task would still count as a user of its
    // own plant and site.
    for (MarkerNode& node : UnusedTaskMarkers(plant, site))
        change.markerNodes.push_back(std::move(node));
}

// A new task at the end of the list with its hidden card; null (traced) when
// the card cannot be made.
TaskRecord* AppendNoticeTask(const std::string& taskNo, NoticePages& pages, int& taskCount)
{
    TaskRecord* task = AppendTask();
    task->startTime = kit::NowDateTime();
    // Every task in the list has its card: without one the task goes again.
    if (!pages.MakeTaskCard(*task)) {
        WriteTraceLog("任务" + taskNo + "的任务卡无法创建");
        // The task is matched by address because its number is not written yet: FillNoticeTask
        // runs only after this function has returned. taskCount has not been raised at this point,
        // so it needs no correction.
        recordlist::Remove(
            g_pTaskHead, &g_pTaskTail, { &g_pTaskCur }, [task](const TaskRecord& t) { return &t == task; });
        return nullptr;
    }
    ++taskCount;
    return task;
}

void ApplyNoticeTask(TaskRecord& task, const reply::TaskDoc& doc, bool bAdded, NoticeFetches& fetches,
    const NoticePages& pages, Change& change)
{
    // The number is kept to find the task again by lookup after the list has been sorted.
    const std::string taskNo = doc.bianhao;
    const TaskNoticeFill fill = FillNoticeTask(task, doc);
    for (const std::string& line : fill.traces)
        WriteTraceLog(line);
    for (const std::string& scriptId : fill.showMarkers)
        change.markerNodes.push_back({ scriptId, "SHOW" });
    // A new task takes its place in the board's order.
    if (bAdded)
        g_pTaskHead = SortTasks(g_pTaskHead, pages.BoardSortOrder());
    // A length computed here goes to the server, so that every later load
    // brings back the length this card shows.
    if (TaskRecord* found = FindTask(g_pTaskHead, taskNo); found && !fill.computedDistance.empty()) {
        // A returned text means the length was refused. It is queued for after the call, and
        // AddBoxAfter drops an identical one.
        if (const std::optional<std::string> refusal
            = SendTransportDistance(fetches.GetPoster(), found, fill.computedDistance))
            change.AddBoxAfter(taskNo, *refusal);
    }
    // The post may have run a nested loop: the card is looked up when shown.
    if (std::find(change.cardTips.begin(), change.cardTips.end(), taskNo) == change.cardTips.end())
        change.cardTips.push_back(taskNo);
    change.bRefillTaskTree = true;
}

} // namespace

void ApplyTaskNotice(const std::string& id, const std::string& mode, NoticeFetches& fetches, NoticePages& pages,
    int& taskCount, Change& change)
{
    if (mode == "del") {
        DeleteNoticeTask(id, taskCount, change);
        return;
    }
    const std::optional<std::string> reply
        = fetches.Fetch("renwudanguanli", "5", id, g_strClientUrl, "UpDataTask", true);
    try {
        if (const auto doc = reply ? ReadFetchedTask(*reply) : std::nullopt) {
            TaskRecord* task = FindTask(g_pTaskHead, doc->bianhao);
            const NoticeApply apply = DecideNoticeApply(mode, task != nullptr);
            // Checked before anything is appended, so a refused task leaves no record behind. With
            // 59 cards a new task still fits and makes 60; at 60 only creation is refused, and
            // existing tasks can still be overwritten.
            if (apply == NoticeApply::Create && taskCount >= kMaxTaskCards) {
                WriteTraceLog(TaskCardLimitTrace(doc->bianhao, taskCount));
                return;
            }
            if (apply == NoticeApply::Nothing)
                return;
            if (apply == NoticeApply::Create)
                task = AppendNoticeTask(doc->bianhao, pages, taskCount);
            // task is null here when no card could be made. The "add" test looks at the notice's
            // mode, not at apply, so the mode alone decides whether the board is sorted again.
            if (task)
                ApplyNoticeTask(*task, *doc, mode == "add", fetches, pages, change);
        }
    } catch (const std::exception& e) {
        WriteTraceLog(std::string("UpDataTask: ") + e.what());
    }
    // Reached also after a failed post, an exception or a card that could not be made; the card
    // limit and Nothing return earlier.
    change.bStripPageText = true;
    change.bLayOutCards = true;
}

void ApplyDriverNotice(
    const std::string& id, const std::string& mode, NoticeFetches& fetches, NoticePages& pages, Change& change)
{
    DriverRows* rows = pages.DriverList();
    // The lambda dereferences rows, so it may be called only where rows is known to be non-null.
    // Empty pointers in the list are skipped.
    auto findRow = [rows](const std::string& rowId) {
        return std::find_if(rows->begin(), rows->end(), [&rowId](const auto& row) { return row && row->id == rowId; });
    };
    if (mode == "del") {
        if (rows) {
            if (const auto it = findRow("JS" + id); it != rows->end())
                rows->erase(it);
        }
        change.bRefillDriverList = true;
        return;
    }
    const std::optional<std::string> reply = fetches.Fetch("driver", "5", id, g_strScheduleUrl, "UpDataDriver", false);
    if (!reply) {
        change.bRefillDriverList = true;
        return;
    }
    Json::Value root;
    if (ParseJson(*reply, root) && root.isObject()) {
        const std::optional<reply::DriverDoc> fetched = ReadFetchedDriver(*reply);
        // A JSON object without a readable driver returns with no refill, while a reply that is no
        // JSON object falls through to the refill below.
        if (!fetched)
            return;
        const reply::DriverDoc& doc = *fetched;
        if (rows) {
            const auto it = findRow("JS" + id);
            // The raw pointer stays good if the vector grows, since the rows themselves are owned
            // through unique_ptr.
            DriverRecord* row
                = it != rows->end() ? it->get() : rows->emplace_back(std::make_unique<DriverRecord>()).get();
            row->id = "JS" + std::to_string(doc.id);
            row->licenceNum = doc.licenceNum;
            row->vehicleID = std::to_string(doc.vehicleID);
            const VehicleRecord* vehicle = FindVehicle(row->vehicleID);
            // Code 12 with nb_ID 7 reads "12(7)"; an unknown vehicle leaves the text blank.
            row->vehicleText = vehicle ? vehicle->code + "(" + vehicle->nb_ID + ")" : std::string();
            row->name = doc.name;
            row->bodyID = doc.bodyID;
        }
    }
    change.bRefillDriverList = true;
}

void ApplyMarkerNotice(const std::string& id, const std::string& mode, NoticeFetches& fetches, Change& change)
{
    if (mode == "del") {
        DeleteMarker(id);
        change.markerPage.push_back({ id, mode });
        return;
    }
    const std::optional<std::string> reply = fetches.Fetch("biaozhu", "5", id, g_strClientUrl, "UpDataMark", false);
    // Fetch is told not to trace, so the masked reply is logged here, before the checks, and
    // refused replies show up too. A failed post logs an empty text.
    WriteTraceLog(reply ? MaskSecrets(*reply) : std::string());
    Json::Value root;
    // Anything but an object whose result is "success" leaves both the list and the marker page as
    // they were.
    if (!reply || !ParseJson(*reply, root) || !root.isObject() || JsonText(root, "result") != "success")
        return;
    const reply::MarkerDoc doc = reply::ReadMarkerDoc(reply::ObjectMember(root, "body"));
    // The search uses the id in the fetched document, not the notice's id, and the page below is
    // told the id the filled record holds.
    MarkerRecord* marker = FindMarker(std::to_string(doc.id), true);
    if (!marker)
        marker = AppendMarker();
    FillMarker(*marker, doc);
    change.markerPage.push_back({ marker->id.str(), mode });
}

} // namespace session
