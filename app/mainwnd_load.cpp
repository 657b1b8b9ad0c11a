// The full load of the main window: every record of the plant in one
// "alldata" request, with the rows, tree items, cards and icons that show
// them.

#include "app/mainwnd.h"

#include "app/model/loadapply.h"
#include "app/model/loadrules.h"
#include "app/model/recordlist.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/model/recordsort.h"
#include "app/model/replydocs.h"
#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/recordtrees.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "app/support/textutil.h"
#include "app/treeindex.h"
#include "dispatch/boardlinks.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/combobox.h"
#include "kit/gbk.h"
#include "kit/guardedwait.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "kit/treectrl.h"
#include "records/contractwnd.h"
#include "records/customersearchwnd.h"
#include "records/driversearchwnd.h"
#include "records/markerwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace {

// At most this many tasks are loaded (and get cards).
constexpr int kMaxTasks = 60;

// Tree images of g_ImageList.
constexpr int kImageTask = 2;
constexpr int kImageContract = 3;
constexpr int kImageCustomer = 4;

template <class T> T* PageControl(CUIWnd* pPage, int id)
{
    return pPage ? pPage->GetDlgItemAs<T>(id) : nullptr;
}

// One run of a load over the reply's documents: the full load (Fresh, with
// the rows, tree items and combo entries that show the records) or the
// reload (Update: records only, besides the cards and icons).
class AllDataLoad {
public:
    AllDataLoad(CMainWnd& wnd, LoadPolicy policy)
        : m_wnd(wnd)
        , m_policy(policy)
        , m_pCustomerList(Shown(PageControl<CListCtrl>(wnd.m_pCustomerSearch, IDC_LSTCTRL_USER_SEARCH_MAIN)))
        , m_pMarkerList(Shown(PageControl<CListCtrl>(wnd.m_pMarkerWnd, IDC_LSTCTRL_XLQY_LIST)))
        , m_pPlantCombo(Shown(PageControl<CComboBox>(wnd.m_pDispatchBoard, IDC_CMB_CHANGQU)))
        , m_contractTree(Shown(wnd.m_pContractWnd ? wnd.m_pContractWnd->ContractTree() : nullptr))
        , m_taskTree(Shown(wnd.m_pTaskSheet ? wnd.m_pTaskSheet->TaskTree() : nullptr))
        , m_pCardParent(wnd.m_pDispatchBoard && wnd.m_pDispatchBoard->IsCreated()
                  ? wnd.m_pDispatchBoard->m_wndCards.CardParent()
                  : nullptr)
    {
        m_index.Build();
    }

    ~AllDataLoad() { Flush(); }
    AllDataLoad(const AllDataLoad&) = delete;
    AllDataLoad& operator=(const AllDataLoad&) = delete;

    void Apply(const reply::AllDataDoc& doc, std::string_view line)
    {
        std::visit([this, &line](const auto& d) { On(d, line); }, doc);
    }

    // The rows and tree items of the documents so far into their lists and
    // trees, in one change of each.
    void Flush()
    {
        FlushRows(m_pCustomerList, m_customerRows);
        FlushRows(m_pMarkerList, m_markerRows);
        m_contractTree.Flush();
        m_taskTree.Flush();
    }

private:
    // Rows wait for their list in runs of this many at most: the texts of
    // thousands of rows are not held twice, as row texts and list items.
    static constexpr std::size_t kRowsPerFlush = 512;

    // The rows waiting, each above the ones before it, at the top of the
    // list (so a run goes in above the runs before it).
    static void FlushRows(CListCtrl* pList, std::vector<std::vector<std::string>>& rows)
    {
        if (pList && !rows.empty()) {
            std::reverse(rows.begin(), rows.end());
            pList->InsertRows(0, rows);
        }
        rows.clear();
    }

    // A control that this load fills: none for the reload.
    template <class T> T* Shown(T* control) const { return m_policy == LoadPolicy::Fresh ? control : nullptr; }

    void On(const reply::OtherDoc&, std::string_view) { }

    void On(const reply::CustomerDoc& doc, std::string_view)
    {
        const CustomerRecord* c = LoadCustomer(doc, m_index, m_policy);
        if (!m_pCustomerList)
            return;
        // Each customer above the ones before it.
        m_customerRows.push_back(CustomerListRow(*c));
        if (m_customerRows.size() >= kRowsPerFlush)
            FlushRows(m_pCustomerList, m_customerRows);
    }

    void On(const reply::ContractDoc& doc, std::string_view)
    {
        const ContractRecord* c = LoadContract(doc, m_index, m_policy);
        if (!m_contractTree.Tree())
            return;
        recordtrees::AddContractItem(m_contractTree, ContractParentText(*c, m_index), c->ht_name, c->bianhao);
    }

    void On(const reply::TaskDoc& doc, std::string_view)
    {
        if (m_policy == LoadPolicy::Update) {
            ReloadTask(doc);
            return;
        }
        WriteTraceLog(std::to_string(m_wnd.State().nTaskCount));
        if (!m_index.markers.Find(doc.changqu)) {
            // A task of a plant area that is not known is left out; the
            // documents after it are still loaded.
            WriteTraceLog("任务" + doc.bianhao + "未找到厂区" + doc.changqu + "对应标注");
            return;
        }
        if (m_wnd.State().nTaskCount >= kMaxTasks)
            return;

        // Every task in the list has its card: a task whose card cannot be
        // made, or whose filling fails, is taken out again.
        TaskRecord* task = AppendTask();
        auto drop = [task] {
            recordlist::Remove(
                g_pTaskHead, &g_pTaskTail, { &g_pTaskCur }, [task](const TaskRecord& t) { return &t == task; });
        };
        TaskTreeTexts texts;
        try {
            FillTask(*task, doc);
            texts = ResolveTaskContract(*task, m_index);
            if (!m_pCardParent || !CTaskCardWnd::CreateForTask(*task, m_pCardParent)) {
                WriteTraceLog("任务" + doc.bianhao + "的任务卡无法创建");
                drop();
                return;
            }
        } catch (...) {
            drop();
            throw;
        }
        ++m_wnd.State().nTaskCount;
        g_pTaskCur = task;
        m_index.tasks.Add(task->bianhao, task);

        if (m_taskTree.Tree()) {
            recordtrees::AddTaskItem(m_taskTree, texts.customer, texts.contract, task->bianhao);
        }
    }

    void On(const reply::MarkerDoc& doc, std::string_view)
    {
        const MarkerRecord* m = LoadMarker(doc, m_index, m_policy);
        if (!m || m_policy == LoadPolicy::Update)
            return;
        // Each marker above the ones before it.
        if (m_pMarkerList) {
            m_markerRows.push_back({ m->id, m->name, m->flag == "0" ? "厂区" : m->flag == "1" ? "工地" : "" });
            if (m_markerRows.size() >= kRowsPerFlush)
                FlushRows(m_pMarkerList, m_markerRows);
        }
        if (m->flag == "0" && m_pPlantCombo)
            m_pPlantCombo->AddString(m->name);
    }

    void On(const reply::NoteDoc& doc, std::string_view line)
    {
        const NoteAttach attach = LoadNote(doc, m_index, m_policy);
        VehicleRecord* vehicle = attach.vehicle;
        CTaskCardWnd* card = attach.task ? attach.task->card.get() : nullptr;
        if (!vehicle || !card)
            return;
        CMyStatic* icon = card->FindVehicleIcon(vehicle->id);
        if (icon && m_policy == LoadPolicy::Fresh)
            return;
        if (!icon) {
            icon = card->AddVehicleIcon(*vehicle);
            if (!icon)
                return;
            if (m_policy == LoadPolicy::Fresh)
                WriteTraceLog("askall" + vehicle->nb_ID);
        }
        // An icon already on its way keeps its phase and progress.
        if (icon->m_nPhase != 0)
            return;

        WriteTraceLog("yunshuguanli" + VehicleTipText(*vehicle));
        WriteTraceLog(line);
        WriteTraceLog(vehicle->mark.str());
        const IconPlace place = InitialIconPlace(
            vehicle->mark, vehicle->flag, vehicle->distance, attach.task->distance, attach.siteName, attach.plantName);
        icon->m_nPhase = place.phase;
        icon->m_nProgress = place.progress;
        if (vehicle->mark == attach.siteName && vehicle->flag == 2)
            WriteTraceLog("int_bili" + std::string("askal") + FormatF(vehicle->distance) + "," + attach.task->distance
                + "," + std::to_string(place.progress) + "," + vehicle->nb_ID);
    }

    void On(const reply::StateDoc& doc, std::string_view) { LoadVehicleState(doc, m_index, m_policy); }

    void On(const reply::TripDoc& doc, std::string_view line) { LoadVehicleTrip(doc, line, m_index); }

    void On(const reply::DriverDoc& doc, std::string_view line)
    {
        WriteTraceLog("Driver", line);
        if (!m_wnd.m_pDriverSearch)
            return;
        std::string label;
        if (const VehicleRecord* v = m_index.vehicles.Find(std::to_string(doc.vehicleID)))
            label = v->code + "(" + v->nb_ID + ")";
        std::unique_ptr<DriverRecord> row = MakeDriverRow(doc, label);
        DriverRows& rows = m_wnd.m_pDriverSearch->m_vecDrivers;
        if (m_policy == LoadPolicy::Update) {
            // A driver known already keeps its one row.
            const auto known
                = std::find_if(rows.begin(), rows.end(), [&row](const auto& r) { return r && r->id == row->id; });
            if (known != rows.end()) {
                DriverRecord& r = **known;
                r.licenceNum = row->licenceNum;
                r.vehicleID = row->vehicleID;
                r.vehicleText = row->vehicleText;
                r.name = row->name;
                r.bodyID = row->bodyID;
                return;
            }
        }
        rows.push_back(std::move(row));
    }

    // The reload's task: the known one is written over (and given a card
    // when it has lost its own), a new one is made while fewer than
    // kMaxTasks are loaded.
    void ReloadTask(const reply::TaskDoc& doc)
    {
        TaskRecord* task = m_index.tasks.Find(doc.bianhao);
        const bool bNew = !task;
        if (bNew) {
            if (m_wnd.State().nTaskCount >= kMaxTasks)
                return;
            task = AppendTask();
            ++m_wnd.State().nTaskCount;
        }
        // A new task that cannot be filled or shown goes again, with its
        // place in the count.
        auto drop = [this, task] {
            recordlist::Remove(
                g_pTaskHead, &g_pTaskTail, { &g_pTaskCur }, [task](const TaskRecord& t) { return &t == task; });
            --m_wnd.State().nTaskCount;
        };
        try {
            FillTask(*task, doc);
            if (!m_index.markers.Find(task->changqu))
                WriteTraceLog("任务" + task->bianhao + "未找到厂区" + task->changqu + "对应标注");
            ResolveTaskContract(*task, m_index);
            if (!task->card && (!m_pCardParent || !CTaskCardWnd::CreateForTask(*task, m_pCardParent))) {
                WriteTraceLog("任务" + doc.bianhao + "的任务卡无法创建");
                if (bNew)
                    drop();
                return;
            }
            task->card->m_strTaskNo = task->bianhao;
            task->card->UpdateTaskTooltip();
        } catch (...) {
            if (bNew)
                drop();
            throw;
        }
        if (bNew) {
            g_pTaskCur = task;
            m_index.tasks.Add(task->bianhao, task);
        }
    }

    CMainWnd& m_wnd;
    const LoadPolicy m_policy;
    LoadIndex m_index;
    CListCtrl* m_pCustomerList;
    CListCtrl* m_pMarkerList;
    CComboBox* m_pPlantCombo;
    TreeIndex m_contractTree;
    TreeIndex m_taskTree;
    QWidget* m_pCardParent; // the board's card panel
    // Rows waiting for Flush, in document order.
    std::vector<std::vector<std::string>> m_customerRows;
    std::vector<std::vector<std::string>> m_markerRows;
};

} // namespace

void CMainWnd::EmptyLoadedRecords()
{
    // Vehicles and groups stay: they are found by id and name, never doubled,
    // and the pushed messages keep them current. Tasks go with their cards.
    recordlist::FreeAll(g_pCustomerHead, &g_pCustomerTail, &g_pCustomerCur);
    recordlist::FreeAll(g_pContractHead, &g_pContractTail, &g_pContractCur);
    recordlist::FreeAll(g_pTaskHead, &g_pTaskTail, &g_pTaskCur);
    recordlist::FreeAll(g_pMarkerHead, static_cast<MarkerRecord**>(nullptr), &g_pMarkerCur);
    recordlist::FreeAll(
        g_pNoteHead, static_cast<TransportNoteRecord**>(nullptr), static_cast<TransportNoteRecord**>(nullptr));
    m_state.nTaskCount = 0;
    if (m_pDriverSearch)
        FreeDriverRows(m_pDriverSearch->m_vecDrivers);

    if (auto* pList = PageControl<CListCtrl>(m_pCustomerSearch, IDC_LSTCTRL_USER_SEARCH_MAIN))
        pList->DeleteAllItems();
    if (auto* pList = PageControl<CListCtrl>(m_pMarkerWnd, IDC_LSTCTRL_XLQY_LIST))
        pList->DeleteAllItems();
    if (CTreeCtrl* pTree = m_pContractWnd ? m_pContractWnd->ContractTree() : nullptr)
        pTree->DeleteAllItems();
    if (CTreeCtrl* pTree = m_pTaskSheet ? m_pTaskSheet->TaskTree() : nullptr) {
        // The load files every task into the tree: a query's result is left.
        m_pTaskSheet->LeaveQueryView();
        pTree->DeleteAllItems();
    }
    if (auto* pCombo = PageControl<CComboBox>(m_pDispatchBoard, IDC_CMB_CHANGQU)) {
        // Every plant area but the first item, "全部厂区".
        while (pCombo->GetCount() > 1)
            pCombo->DeleteString(pCombo->GetCount() - 1);
    }
    if (m_pDispatchBoard)
        m_pDispatchBoard->m_wndCards.m_strPlantFilter.clear();
}

namespace {

// Posts the "alldata" request; the reply is taken into room.
net::Reply PostAllData(std::string room)
{
    const Json::Value request
        = MakeRequest("alldata", "1", Json::Value(Json::objectValue), kSessionMembers | kWithUserId | kWithKey);
    // The reply is checked line by line: a line that is not UTF-8 costs only
    // itself. Each line is traced as it is applied.
    net::PostOptions options;
    options.form = net::ReplyForm::Utf8Documents;
    options.trace = ReplyTrace::SizeOnly;
    return net::Post(g_strClientUrl, request, options, std::move(room));
}

// A document of the reply as the worker read it.
struct ReadDocument {
    std::string_view line; // as it is in the reply; empty when not UTF-8
    std::optional<reply::AllDataDoc> doc; // none: empty, not JSON, or failed
    bool failed = false; // its reading threw: traced "catch"
};

// What the worker hands over, batch by batch.
struct ReadDocuments {
    std::mutex mutex;
    std::condition_variable taken; // a batch was taken: the worker may read on
    std::deque<std::vector<ReadDocument>> batches;
    bool done = false;
    std::function<void()> wake;
    void Wake()
    {
        if (wake)
            wake();
    }
};

// A batch of this many documents goes to the windows' thread at once; the
// worker reads at most this many batches ahead.
constexpr std::size_t kReadBatch = 256;
constexpr std::size_t kBatchesAhead = 4;
// The windows' thread applies documents for about this long before it
// handles its events again.
constexpr auto kApplySlice = std::chrono::milliseconds(8);

ReadDocument ReadOneDocument(std::string_view cut, Json::Value& root)
{
    ReadDocument read;
    // A line that is not UTF-8 is taken as empty. The line is read where it
    // is in the reply, which outlives the load.
    read.line = kit::IsValidUtf8(cut) ? cut : std::string_view();
    try {
        // The line is UTF-8 (checked above) or empty: it goes to the parser
        // as it is, without a second check.
        if (read.line.find_first_not_of(" \t\r\n") == std::string::npos || !ParseJson(read.line, root))
            return read;
        read.doc = reply::ReadAllDataDoc(root);
    } catch (const std::exception&) {
        read.failed = true;
    }
    return read;
}

void ApplyOneDocument(const ReadDocument& read, AllDataLoad& load)
{
    WriteTraceLog("askall", read.line);
    if (read.failed) {
        WriteTraceLog("catch", read.line);
        return;
    }
    if (!read.doc)
        return;
    try {
        load.Apply(*read.doc, read.line);
    } catch (const std::exception&) {
        // The document ends where it failed; the load goes on.
    }
}

// Hands each document of the reply to the load, in order. The documents are
// read (cut, checked, parsed) on a worker while this thread applies those
// read already, a slice at a time, in the guarded loop: the windows answer
// meanwhile, and nothing else of the program runs.
void ApplyDocuments(const net::Reply& reply, AllDataLoad& load)
{
    // A trace line or more for each of thousands of documents: written to
    // the file together.
    const LogBatch logBatch;
    auto state = std::make_shared<ReadDocuments>();
    std::thread worker([state, &reply] {
        Json::Value root;
        std::vector<ReadDocument> batch;
        auto hand = [&](bool last) {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->taken.wait(lock, [&] { return state->batches.size() < kBatchesAhead; });
            if (!batch.empty())
                state->batches.push_back(std::exchange(batch, {}));
            state->done = last;
            state->Wake();
        };
        for (std::string_view cut : reply.Documents()) {
            batch.push_back(ReadOneDocument(cut, root));
            if (batch.size() >= kReadBatch)
                hand(false);
        }
        hand(true);
    });
    std::vector<ReadDocument> applying;
    std::size_t next = 0;
    bool finished = false;
    auto step = [&] {
        const auto until = std::chrono::steady_clock::now() + kApplySlice;
        for (;;) {
            if (next == applying.size()) {
                const std::lock_guard<std::mutex> lock(state->mutex);
                if (state->batches.empty()) {
                    finished = state->done;
                    return;
                }
                applying = std::move(state->batches.front());
                state->batches.pop_front();
                state->taken.notify_one();
                next = 0;
            }
            ApplyOneDocument(applying[next++], load);
            if (std::chrono::steady_clock::now() >= until) {
                // More is left: the loop turns once before the next slice.
                const std::lock_guard<std::mutex> lock(state->mutex);
                state->Wake();
                return;
            }
        }
    };
    kit::WaitGuarded({
        .text = [] { return std::string("加载数据"); },
        .finished = [&] { return finished; },
        .setWake =
            [&state](std::function<void()> wake) {
                const std::lock_guard<std::mutex> lock(state->mutex);
                state->wake = std::move(wake);
            },
        .step = step,
        .cancellable = false,
    });
    worker.join();
    load.Flush();
}

} // namespace

bool CMainWnd::LoadAllData(std::string* pFailure)
{
    // The cards of the tasks before are given up with their tasks and
    // deleted through the event loop; the load (run from the login window,
    // never from a card) deletes them here already, so that two boards of
    // cards are not held while the new one is made. Under a nested loop (a
    // menu or a window of a card may be open) they wait for the event loop.
    std::vector<QPointer<CTaskCardWnd>> oldCards;
    for (const TaskRecord* p = g_pTaskHead; p && kit::ModalDepth() == 0; p = p->next)
        if (p->card)
            oldCards.emplace_back(p->card.get());
    EmptyLoadedRecords();
    for (const QPointer<CTaskCardWnd>& pCard : oldCards)
        if (pCard)
            QCoreApplication::sendPostedEvents(pCard, QEvent::DeferredDelete);
    {
        net::Reply reply = PostAllData(TakeReplyRoom());
        if (reply.outcome == net::Outcome::PostFailed) {
            FinishLoad();
            const char* text = "连接服务器失败，请重试！";
            if (!m_state.bReconnect)
                kit::MessageBox(this, text, g_strBoxName, MB_OK);
            if (pFailure)
                *pFailure = text;
            return false;
        }
        // A refusal ("会话已失效") or a reply that cannot be read loads
        // nothing: the login fails with the server's word.
        if (std::string failure = AllDataFailure(reply.Documents()); !failure.empty()) {
            WriteTraceLog("alldata not loaded: " + failure);
            KeepReplyRoom(std::move(reply.text));
            FinishLoad();
            if (pFailure)
                *pFailure = std::move(failure);
            return false;
        }
        AllDataLoad load(*this, LoadPolicy::Fresh);
        ApplyDocuments(reply, load);
        KeepReplyRoom(std::move(reply.text));
    }
    FinishLoad();
    // The marker page's map of the session before showed its markers and
    // drawings: it starts again with this session's.
    if (m_pMarkerWnd && m_pMarkerWnd->IsCreated())
        m_pMarkerWnd->ReloadMap();
    // The load's temporaries (the reply, the parsed documents, the rows on
    // their way to the lists) are gone: the pages they leave free amid the
    // heap go back to the system rather than stay with the process.
    malloc_trim(0);
    return true;
}

void CMainWnd::ReloadAllData()
{
    // Nobody is logged in: there is no session to load for.
    if (g_strKey.empty())
        return;
    net::Reply reply = PostAllData(TakeReplyRoom());
    if (reply.outcome != net::Outcome::PostFailed) {
        try {
            AllDataLoad load(*this, LoadPolicy::Update);
            ApplyDocuments(reply, load);
        } catch (const std::exception& e) {
            WriteTraceLog(std::string("reload ended: ") + e.what());
        }
    }
    KeepReplyRoom(std::move(reply.text));
    g_pTaskHead = SortTasks(g_pTaskHead, 1);
}

std::string CMainWnd::TakeReplyRoom()
{
    std::string room;
    room.swap(m_strReplyRoom);
    room.clear();
    return room;
}

void CMainWnd::KeepReplyRoom(std::string&& text)
{
    text.clear();
    m_strReplyRoom.swap(text);
}

void CMainWnd::FinishLoad()
{
    for (CUIWnd* pPage :
        std::initializer_list<CUIWnd*> { m_pCustomerSearch, m_pMarkerWnd, m_pContractWnd, m_pTaskSheet })
        if (pPage && pPage->IsCreated())
            pPage->UpdateData(false);
    if (m_pCustomerSearch)
        m_pCustomerSearch->FillNameCombo();
    StripShowIdleInPlant();
    if (auto* pSort = PageControl<CComboBox>(m_pDispatchBoard, IDC_CMB_SORT))
        pSort->SetCurSel(1);
    if (auto* pPlant = PageControl<CComboBox>(m_pDispatchBoard, IDC_CMB_CHANGQU))
        pPlant->SetCurSel(0);
    g_pTaskHead = SortTasks(g_pTaskHead, 1);
    if (m_pDispatchBoard && m_pDispatchBoard->IsCreated()) {
        // The page count first, so that the layout shows a page that exists.
        m_pDispatchBoard->UpdatePageLabel();
        m_pDispatchBoard->RelayoutCards();
    }
    if (m_pContractWnd)
        m_pContractWnd->FillSiteCombo();
    if (m_pTaskSheet)
        m_pTaskSheet->FillPlantCombo();
    if (m_pDriverSearch)
        m_pDriverSearch->RefillList();
    if (m_pCarState && m_pCarState->IsCreated())
        m_pCarState->UpdatePageText();
}
