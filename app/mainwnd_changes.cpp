// Records changed at another desk: the server's change notices ("1016",
// markers "1017") and the fetch of each changed record, which is added,
// overwritten or removed here and shown again on the pages.

#include "app/mainwnd.h"

#include "app/browser/mapscript.h"
#include "app/model/changenotice.h"
#include "app/model/recordfields.h"
#include "app/model/recordlist.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/model/recordsort.h"
#include "app/model/replydocs.h"
#include "app/net/postreply.h"
#include "app/net/secretmask.h"
#include "app/net/session.h"
#include "app/session/noticeappliers.h"
#include "app/session/noticefetches.h"
#include "app/session/vehicleapplier.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "app/support/textutil.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/taskcardwnd.h"
#include "kit/clock.h"
#include "kit/combobox.h"
#include "kit/heldcalls.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "kit/treectrl.h"
#include "records/carmanagewnd.h"
#include "records/contractwnd.h"
#include "records/customereditwnd.h"
#include "records/customersearchwnd.h"
#include "records/drivereditwnd.h"
#include "records/driversearchwnd.h"
#include "records/managetoolbarwnd.h"
#include "records/markerwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

#include <QTimer>

#include <cstdlib>
#include <exception>
#include <utility>
#include <variant>

namespace {

// The board holds at most this many task cards.
constexpr int kMaxTaskCards = 60;

} // namespace

bool CMainWnd::OnPushChangeNotices(const Json::Value& body)
{
    const Json::Value& items = body.isObject() ? body["items"] : Json::Value::nullSingleton();
    if (!items.isArray())
        return true;
    // The records are fetched together first, then applied in the
    // notice's order; one fetch alone is made as the element is handled.
    std::vector<session::NoticeFetch> fetches;
    std::vector<int> fetchOf; // element → its fetch, or -1
    for (const Json::Value& element : items) {
        std::optional<session::NoticeFetch> fetch = session::NoticeFetchOf(element);
        fetchOf.push_back(fetch ? static_cast<int>(fetches.size()) : -1);
        if (fetch)
            fetches.push_back(std::move(*fetch));
    }
    if (fetches.size() > 1)
        m_noticeFetches.Prefetch(std::move(fetches));
    int nElement = 0;
    for (const Json::Value& element : items) {
        const int fetch = fetchOf[static_cast<std::size_t>(nElement++)];
        if (fetch >= 0 && m_noticeFetches.GivenUp(static_cast<std::size_t>(fetch)))
            continue;
        // An element that cannot be handled skips only itself.
        try {
            HandleChangeNotice(element);
        } catch (const std::exception& e) {
            WriteTraceLog(std::string("1016 element skipped: ") + e.what());
        }
    }
    m_noticeFetches.Clear();
    return true;
}

void CMainWnd::HandleChangeNotice(const Json::Value& element)
{
    const ChangeNoticeItem item = ReadChangeNoticeItem(element);
    if (item.creater != g_strCreater)
        return;
    WriteTraceLog(item.type);
    const std::string& id = item.id;
    TellEditedRecordChanged(item.type, id, item.type == "tuiliao" ? std::string("update") : item.dotype);
    if (item.type == "client") {
        WriteTraceLog(id);
        UpDataClient(id, item.dotype);
    } else if (item.type == "contract") {
        WriteTraceLog(id);
        UpDataPact(id, item.dotype);
    } else if (item.type == "taskConcrete") {
        WriteTraceLog(id);
        UpDataTask(id, item.dotype);
    } else if (item.type == "driver") {
        WriteTraceLog(id);
        UpDataDriver(id, item.dotype);
    } else if (item.type == "vehicle") {
        UpdateCarInfo(id, item.dotype);
    } else if (item.type == "biaozhu") {
        // The marker is taken away whatever the notice says; the marker
        // notices ("1017") bring markers back.
        UpDataMark(id, "del");
        if (m_pContractWnd)
            m_pContractWnd->FillSiteCombo();
        if (m_pTaskSheet)
            m_pTaskSheet->FillPlantCombo();
    } else if (item.type == "tuiliao") {
        if (!id.empty())
            UpDataTask(id, "update");
    } else if (item.type == "vehicleDel") {
        if (!id.empty())
            m_presenter.OnVehicleDeleted(g_pVehicleHead, id);
    }
}

bool CMainWnd::OnPushMarkerChanges(const Json::Value& body)
{
    const Json::Value& items = body.isObject() ? body["items"] : Json::Value::nullSingleton();
    if (!items.isArray())
        return true;
    // As for "1016": the markers' fetches together first, then in order.
    // An element that cannot be read ends the notice where it stands, after
    // the elements before it.
    std::vector<MarkerChangeItem> changes;
    std::vector<session::NoticeFetch> fetches;
    std::vector<int> fetchOf;
    for (const Json::Value& element : items) {
        try {
            changes.push_back(ReadMarkerChangeItem(JsonText(element, "data")));
        } catch (const std::exception&) {
            break;
        }
        const bool fetched = changes.back().mode != "del";
        fetchOf.push_back(fetched ? static_cast<int>(fetches.size()) : -1);
        if (fetched)
            fetches.push_back({ "biaozhu", "5", changes.back().id, g_strClientUrl, "UpDataMark" });
    }
    if (fetches.size() > 1)
        m_noticeFetches.Prefetch(std::move(fetches));
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const MarkerChangeItem& item = changes[i];
        if (fetchOf[i] >= 0 && m_noticeFetches.GivenUp(static_cast<std::size_t>(fetchOf[i])))
            continue;
        UpDataMark(item.id, item.mode);
        if (m_pContractWnd)
            m_pContractWnd->FillSiteCombo();
        if (m_pTaskSheet)
            m_pTaskSheet->FillPlantCombo();
        LayoutBoardCards();
    }
    m_noticeFetches.Clear();
    // The element that could not be read fails the message as it did.
    if (changes.size() < items.size())
        JsonText(items[static_cast<Json::ArrayIndex>(changes.size())], "data");
    return true;
}

void CMainWnd::LayoutBoardCards()
{
    if (m_pDispatchBoard && m_pDispatchBoard->IsCreated())
        m_pDispatchBoard->m_wndCards.LayoutCards(-1);
}

void CMainWnd::TellEditedRecordChanged(const std::string& type, const std::string& id, const std::string& mode)
{
    if (id.empty() || (mode != "update" && mode != "del"))
        return;
    // The echo of this desk's own save.
    if (const auto own = m_ownSaves.find(type + "/" + id); own != m_ownSaves.end()) {
        const bool bEcho = std::abs(own->second.secsTo(kit::NowDateTime())) <= 60;
        m_ownSaves.erase(own);
        if (bEcho)
            return;
    }
    std::string record;
    if (type == "contract" && m_pContractWnd && m_pContractWnd->EditedContractNumber() == id)
        record = "合同HT" + id;
    else if ((type == "taskConcrete" || type == "tuiliao") && m_pTaskSheet && m_pTaskSheet->EditedTaskNumber() == id)
        record = "任务单RWD" + id;
    else if (type == "client" && EditedCustomerNumber() == id)
        record = "客户KH" + id;
    else if (type == "driver" && EditedDriverId() == id)
        record = "驾驶员JS" + id;
    if (record.empty())
        return;
    // The form keeps what the clerk typed; its save sends that.
    m_presenter.QueueNoticeBox(record + (mode == "del" ? "已被其他用户删除" : "已被其他用户修改"));
}

void CMainWnd::NoteOwnSave(const std::string& type, const std::string& id)
{
    if (!id.empty())
        m_ownSaves[type + "/" + id] = kit::NowDateTime();
}

std::string CMainWnd::EditedCustomerNumber() const
{
    if (m_nFormMode != 2 || m_nRecordsSubPage != 0 || !m_pManageToolbar || !m_pManageToolbar->m_bCustomerKind
        || !m_pCustomerEdit)
        return {};
    const std::string& shown = m_pCustomerEdit->m_form.number;
    return shown.rfind("KH", 0) == 0 ? shown.substr(2) : shown;
}

std::string CMainWnd::EditedDriverId() const
{
    if (m_nFormMode != 2 || m_nRecordsSubPage != 0 || !m_pManageToolbar || m_pManageToolbar->m_bCustomerKind
        || m_pManageToolbar->m_bVehicleKind || !m_pDriverEdit)
        return {};
    return m_pDriverEdit->m_strDriverID;
}

void CMainWnd::UpDataClient(const std::string& id, const std::string& mode)
{
    if (mode == "del") {
        DeleteCustomer(id);
        m_presenter.RefillCustomerList();
        return;
    }
    const std::optional<std::string> reply
        = m_noticeFetches.Fetch("kehuguanli", "5", id, g_strClientUrl, "UpDataClient", true);
    try {
        if (const auto doc = reply ? ReadFetchedCustomer(*reply) : std::nullopt) {
            CustomerRecord* customer = FindCustomer(g_pCustomerHead, doc->number);
            const NoticeApply apply = DecideNoticeApply(mode, customer != nullptr);
            if (apply == NoticeApply::Nothing)
                return;
            if (apply == NoticeApply::Create)
                customer = AppendCustomer();
            if (customer) {
                // An update of a customer the list should show but does not
                // is told once the receive call is over; one the filters
                // leave out of the list is not spoken of. The record and the
                // list are brought up to date all the same.
                const bool bRowMissing = apply == NoticeApply::Overwrite && mode == "update"
                    && CustomerMatchesListFilters(*customer) && !CustomerRowShown(doc->number);
                FillCustomer(*customer, *doc);
                if (bRowMissing)
                    m_presenter.QueueNoticeBox("未找到KH" + doc->number + "对应列表");
            }
        }
    } catch (const std::exception& e) {
        WriteTraceLog(std::string("UpDataClient: ") + e.what());
    }
    m_presenter.RefillCustomerList();
}

bool CMainWnd::CustomerMatchesListFilters(const CustomerRecord& customer) const
{
    return m_pCustomerSearch && recordrules::CustomerPassesFilters(customer, m_pCustomerSearch->ShownFilters());
}

bool CMainWnd::CustomerRowShown(const std::string& number) const
{
    CListCtrl* pList
        = m_pCustomerSearch ? m_pCustomerSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN) : nullptr;
    if (!pList)
        return false;
    for (int i = 0; i < pList->GetItemCount(); ++i)
        if (pList->GetItemText(i, 0) == "KH" + number)
            return true;
    return false;
}

void CMainWnd::UpDataPact(const std::string& id, const std::string& mode)
{
    session::Change change;
    session::ApplyContractNotice(id, mode, m_noticeFetches, change);
    m_presenter.Show(change);
}

void CMainWnd::UpDataTask(const std::string& id, const std::string& mode)
{
    if (mode == "del") {
        std::string plant;
        std::string site;
        GetTaskPlaces(g_pTaskHead, id, plant, site);
        if (m_presenter.DeleteTask(g_pTaskHead, id)) {
            --m_state.nTaskCount;
            if (m_pCarState && m_pCarState->IsCreated())
                m_pCarState->UpdatePageText();
            m_presenter.RefillTaskTree();
            if (m_pDispatchBoard && m_pDispatchBoard->IsCreated())
                m_pDispatchBoard->m_wndCards.viewport()->update();
            LayoutBoardCards();
        }
        m_presenter.HideUnusedTaskMarkers(plant, site);
        return;
    }
    const std::optional<std::string> reply
        = m_noticeFetches.Fetch("renwudanguanli", "5", id, g_strClientUrl, "UpDataTask", true);
    try {
        if (const auto doc = reply ? ReadFetchedTask(*reply) : std::nullopt) {
            TaskRecord* task = FindTask(g_pTaskHead, doc->bianhao);
            NoticeApply apply = DecideNoticeApply(mode, task != nullptr);
            if (apply == NoticeApply::Create && m_state.nTaskCount >= kMaxTaskCards) {
                WriteTraceLog(TaskCardLimitTrace(doc->bianhao, m_state.nTaskCount));
                return;
            }
            if (apply == NoticeApply::Nothing)
                return;
            if (apply == NoticeApply::Create)
                task = AppendNoticeTask(doc->bianhao);
            if (task)
                ApplyNoticeTask(*task, *doc, mode == "add");
        }
    } catch (const std::exception& e) {
        WriteTraceLog(std::string("UpDataTask: ") + e.what());
    }
    if (m_pCarState && m_pCarState->IsCreated())
        m_pCarState->UpdatePageText();
    LayoutBoardCards();
}

TaskRecord* CMainWnd::AppendNoticeTask(const std::string& taskNo)
{
    TaskRecord* task = AppendTask();
    task->startTime = kit::NowDateTime();
    // Every task in the list has its card: without one the task goes again.
    QWidget* pPanel
        = m_pDispatchBoard && m_pDispatchBoard->IsCreated() ? m_pDispatchBoard->m_wndCards.CardParent() : nullptr;
    if (!pPanel || !CTaskCardWnd::CreateForTask(*task, pPanel)) {
        WriteTraceLog("任务" + taskNo + "的任务卡无法创建");
        recordlist::Remove(
            g_pTaskHead, &g_pTaskTail, { &g_pTaskCur }, [task](const TaskRecord& t) { return &t == task; });
        return nullptr;
    }
    ++m_state.nTaskCount;
    return task;
}

void CMainWnd::ApplyNoticeTask(TaskRecord& task, const reply::TaskDoc& doc, bool bAdded)
{
    const std::string taskNo = doc.bianhao;
    const TaskNoticeFill fill = FillNoticeTask(task, doc);
    for (const std::string& line : fill.traces)
        WriteTraceLog(line);
    for (const std::string& scriptId : fill.showMarkers)
        m_presenter.ShowMarkerNode(scriptId, "SHOW");
    if (bAdded) {
        // A new task takes its place in the board's order.
        int nSort = 1;
        if (auto* pSort = m_pDispatchBoard ? m_pDispatchBoard->GetDlgItemAs<CComboBox>(IDC_CMB_SORT) : nullptr)
            nSort = pSort->GetCurSel();
        g_pTaskHead = SortTasks(g_pTaskHead, nSort);
    }
    // The script calls may have run a nested loop: the task is found again.
    if (TaskRecord* found = FindTask(g_pTaskHead, taskNo)) {
        // A length computed here goes to the server, so that every later
        // load brings back the length this card shows.
        if (!fill.computedDistance.empty()) {
            if (const std::optional<std::string> refusal = SendTransportDistance(found, fill.computedDistance))
                m_presenter.QueueRefusalBox(taskNo, *refusal);
        }
        if (TaskRecord* again = FindTask(g_pTaskHead, taskNo)) {
            if (CTaskCardWnd* card = again->card.get()) {
                card->m_strTaskNo = again->bianhao.str();
                card->UpdateTaskTooltip();
            }
        }
    }
    m_presenter.RefillTaskTree();
}

void CMainWnd::UpDataDriver(const std::string& id, const std::string& mode)
{
    if (mode == "del") {
        m_presenter.RemoveDriverRow(id);
        if (m_pDriverSearch)
            m_pDriverSearch->RefillList();
        return;
    }
    const std::optional<std::string> reply
        = m_noticeFetches.Fetch("driver", "5", id, g_strScheduleUrl, "UpDataDriver", false);
    if (!reply) {
        if (m_pDriverSearch)
            m_pDriverSearch->RefillList();
        return;
    }
    Json::Value root;
    if (ParseJson(*reply, root) && root.isObject()) {
        const std::optional<reply::DriverDoc> fetched = ReadFetchedDriver(*reply);
        if (!fetched)
            return;
        const reply::DriverDoc& doc = *fetched;
        if (m_pDriverSearch) {
            DriverRows& rows = m_pDriverSearch->m_vecDrivers;
            DriverRecord* row = nullptr;
            for (const auto& known : rows) {
                if (known->id == "JS" + id) {
                    row = known.get();
                    break;
                }
            }
            if (!row)
                row = rows.emplace_back(std::make_unique<DriverRecord>()).get();
            row->id = "JS" + std::to_string(doc.id);
            row->licenceNum = doc.licenceNum;
            row->vehicleID = std::to_string(doc.vehicleID);
            row->vehicleText = FormatVehicleLabel(row->vehicleID);
            row->name = doc.name;
            row->bodyID = doc.bodyID;
        }
    }
    if (m_pDriverSearch)
        m_pDriverSearch->RefillList();
}

void CMainWnd::UpdateCarInfo(const std::string& id, const std::string& /*mode*/)
{
    session::Change change;
    session::ApplyVehicleNotice(id, m_noticeFetches, change);
    m_presenter.Show(change);
}

void CMainWnd::UpDataMark(const std::string& id, const std::string& mode)
{
    if (m_pMonitorWnd)
        MapMarkerRefresh(m_pMonitorWnd->m_scriptCaller, &m_pMonitorWnd->m_wndMap, id, mode);
    if (mode == "del") {
        DeleteMarker(id);
        if (m_pMarkerWnd) {
            m_pMarkerWnd->OnMarkerChanged(id, mode);
            m_pMarkerWnd->OnRefresh();
        }
        return;
    }
    const std::optional<std::string> reply
        = m_noticeFetches.Fetch("biaozhu", "5", id, g_strClientUrl, "UpDataMark", false);
    WriteTraceLog(reply ? MaskSecrets(*reply) : std::string());
    Json::Value root;
    if (!reply || !ParseJson(*reply, root) || !root.isObject() || JsonText(root, "result") != "success")
        return;
    const reply::MarkerDoc doc = reply::ReadMarkerDoc(reply::ObjectMember(root, "body"));
    MarkerRecord* marker = FindMarker(std::to_string(doc.id), true);
    if (!marker)
        marker = AppendMarker();
    FillMarker(*marker, doc);
    if (m_pMarkerWnd) {
        m_pMarkerWnd->OnRefresh();
        // The page's map draws what its list now shows.
        m_pMarkerWnd->OnMarkerChanged(marker->id.str(), mode);
    }
}
