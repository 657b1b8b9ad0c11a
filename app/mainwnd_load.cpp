// The full load of the main window: every record of the plant in one
// "alldata" request, with the rows, tree items, cards and icons that show
// them.

#include "app/mainwnd.h"

#include "app/httppost.h"
#include "app/jsonutil.h"
#include "app/loadapply.h"
#include "app/logs.h"
#include "app/recordlist.h"
#include "app/recordlookup.h"
#include "app/records.h"
#include "app/recordsort.h"
#include "app/replydocs.h"
#include "app/request.h"
#include "app/session.h"
#include "app/textutil.h"
#include "dispatch/boardlinks.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/combobox.h"
#include "kit/gbk.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "kit/treectrl.h"
#include "records/contractwnd.h"
#include "records/customersearchwnd.h"
#include "records/driversearchwnd.h"
#include "records/markerwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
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

// The items of a tree that one load files under: a customer among the
// top-level items only, a contract among its customer's children only, so
// that an item never lands under a namesake elsewhere in the tree. New items
// are built aside and reach the tree together (Flush), in the order they
// were made.
class TreeIndex {
public:
    explicit TreeIndex(CTreeCtrl* pTree) : m_pTree(pTree)
    {
        if (!m_pTree)
            return;
        for (HTREEITEM top = m_pTree->GetChildItem(TVI_ROOT); top; top = m_pTree->GetNextSiblingItem(top)) {
            m_top.emplace(m_pTree->GetItemText(top), top);
            auto& children = m_children[top];
            for (HTREEITEM child = m_pTree->GetChildItem(top); child; child = m_pTree->GetNextSiblingItem(child))
                children.emplace(m_pTree->GetItemText(child), child);
        }
    }
    ~TreeIndex() { Flush(); }
    TreeIndex(const TreeIndex&) = delete;
    TreeIndex& operator=(const TreeIndex&) = delete;

    // The first top-level item of text, made last when missing.
    HTREEITEM TopItem(const std::string& text, int image)
    {
        if (const auto it = m_top.find(text); it != m_top.end())
            return it->second;
        HTREEITEM item = m_pTree->NewItem(text, image, image);
        m_newTop.append(item);
        m_top.emplace(text, item);
        return item;
    }

    // The first child of parent with text, made last when missing.
    HTREEITEM ChildItem(HTREEITEM parent, const std::string& text, int image)
    {
        auto& children = m_children[parent];
        if (const auto it = children.find(text); it != children.end())
            return it->second;
        HTREEITEM item = NewChild(parent, text, image);
        children.emplace(text, item);
        return item;
    }

    // A new last child of parent (no lookup).
    void AddChild(HTREEITEM parent, const std::string& text, int image)
    {
        m_children[parent].emplace(text, NewChild(parent, text, image));
    }

    // The items made so far into the tree.
    void Flush()
    {
        if (!m_pTree)
            return;
        for (auto& [parent, items] : m_newChildren)
            m_pTree->AddItems(parent, items);
        m_newChildren.clear();
        m_pTree->AddItems(TVI_ROOT, m_newTop);
        m_newTop.clear();
    }

    CTreeCtrl* Tree() const { return m_pTree; }

private:
    HTREEITEM NewChild(HTREEITEM parent, const std::string& text, int image)
    {
        HTREEITEM item = m_pTree->NewItem(text, image, image);
        if (parent->treeWidget()) {
            // Under an item already in the tree: added with the others.
            m_newChildren[parent].append(item);
        } else {
            parent->addChild(item);
        }
        return item;
    }

    CTreeCtrl* m_pTree;
    std::unordered_map<std::string, HTREEITEM> m_top;
    std::unordered_map<HTREEITEM, std::unordered_map<std::string, HTREEITEM>> m_children;
    QList<HTREEITEM> m_newTop;  // new top-level items, in order
    std::unordered_map<HTREEITEM, QList<HTREEITEM>> m_newChildren;  // new children of items in the tree
};

template <class T> T* PageControl(CUIWnd* pPage, int id)
{
    return pPage ? pPage->GetDlgItemAs<T>(id) : nullptr;
}

// One run of the full load over the reply's documents.
class FullLoad {
public:
    explicit FullLoad(CMainWnd& wnd)
        : m_wnd(wnd),
          m_pCustomerList(PageControl<CListCtrl>(wnd.m_pCustomerSearch, IDC_LSTCTRL_USER_SEARCH_MAIN)),
          m_pMarkerList(PageControl<CListCtrl>(wnd.m_pMarkerWnd, IDC_LSTCTRL_XLQY_LIST)),
          m_pPlantCombo(PageControl<CComboBox>(wnd.m_pDispatchBoard, IDC_CMB_CHANGQU)),
          m_contractTree(PageControl<CTreeCtrl>(wnd.m_pContractWnd, IDC_TREECTRL_GONGCHENG_LIST)),
          m_taskTree(PageControl<CTreeCtrl>(wnd.m_pTaskSheet, IDC_TREECTRL_WORKORDER_LIST)),
          m_pCardParent(wnd.m_pDispatchBoard && wnd.m_pDispatchBoard->IsCreated()
                            ? wnd.m_pDispatchBoard->m_wndCards.CardParent()
                            : nullptr)
    {
        m_index.Build();
    }

    ~FullLoad() { Flush(); }
    FullLoad(const FullLoad&) = delete;
    FullLoad& operator=(const FullLoad&) = delete;

    void Apply(const reply::AllDataDoc& doc, const std::string& line)
    {
        std::visit([this, &line](const auto& d) { On(d, line); }, doc);
    }

    // The rows and tree items of the documents so far into their lists and
    // trees, in one change of each.
    void Flush()
    {
        for (auto [pList, pRows] : {std::pair{m_pCustomerList, &m_customerRows}, std::pair{m_pMarkerList, &m_markerRows}}) {
            if (pList && !pRows->empty()) {
                std::reverse(pRows->begin(), pRows->end());
                pList->InsertRows(0, *pRows);
            }
            pRows->clear();
        }
        m_contractTree.Flush();
        m_taskTree.Flush();
    }

private:
    void On(const reply::OtherDoc&, const std::string&) {}

    void On(const reply::CustomerDoc& doc, const std::string&)
    {
        const CustomerRecord* c = LoadCustomer(doc, m_index);
        if (!m_pCustomerList)
            return;
        // Each customer above the ones before it.
        m_customerRows.push_back({"KH" + c->number, c->information.name, c->type, c->city, c->addr, c->huidan,
                                  c->jiesuan, c->youbian, c->xinyu, c->fax, c->linkman.name, c->linkman.Tel,
                                  c->linkman.mobile, c->job, c->email, c->fuzeren.name, c->fuzeren.Tel,
                                  c->fuzeren.mobile, c->remark});
    }

    void On(const reply::ContractDoc& doc, const std::string&)
    {
        const ContractRecord* c = LoadContract(doc, m_index);
        if (!m_contractTree.Tree())
            return;
        HTREEITEM parent = m_contractTree.TopItem(ContractParentText(*c, m_index), kImageCustomer);
        m_contractTree.AddChild(parent, c->ht_name, kImageContract);
    }

    void On(const reply::TaskDoc& doc, const std::string&)
    {
        WriteTraceLog(std::to_string(m_wnd.m_nTaskCount));
        if (!m_index.markers.Find(FixedText<100>(doc.changqu))) {
            // A task of a plant area that is not known is left out; the
            // documents after it are still loaded.
            WriteTraceLog("任务" + doc.bianhao + "未找到厂区" + doc.changqu + "对应标注");
            return;
        }
        if (m_wnd.m_nTaskCount >= kMaxTasks)
            return;

        // Every task in the list has its card: a task whose card cannot be
        // made, or whose filling fails, is taken out again.
        TaskRecord* task = AppendTask();
        auto drop = [task] {
            recordlist::Remove(g_pTaskHead, &g_pTaskTail, {&g_pTaskCur},
                               [task](const TaskRecord& t) { return &t == task; });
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
        ++m_wnd.m_nTaskCount;
        g_pTaskCur = task;
        m_index.tasks.Add(task->bianhao, task);

        if (m_taskTree.Tree()) {
            HTREEITEM customer = m_taskTree.TopItem(texts.customer, kImageCustomer);
            HTREEITEM contract = m_taskTree.ChildItem(customer, texts.contract, kImageContract);
            m_taskTree.AddChild(contract, "RWD" + task->bianhao, kImageTask);
        }
    }

    void On(const reply::MarkerDoc& doc, const std::string&)
    {
        const MarkerRecord* m = LoadMarker(doc, m_index);
        if (!m)
            return;
        // Each marker above the ones before it.
        if (m_pMarkerList)
            m_markerRows.push_back({m->id, m->name, m->flag == "0" ? "厂区" : m->flag == "1" ? "工地" : ""});
        if (m->flag == "0" && m_pPlantCombo)
            m_pPlantCombo->AddString(m->name);
    }

    void On(const reply::NoteDoc& doc, const std::string& line)
    {
        const NoteAttach attach = LoadNote(doc, m_index);
        VehicleRecord* vehicle = attach.vehicle;
        CTaskCardWnd* card = attach.task ? attach.task->card.get() : nullptr;
        if (!vehicle || !card || card->FindVehicleIcon(vehicle->id))
            return;
        CMyStatic* icon = card->AddVehicleIcon(*vehicle);
        if (!icon)
            return;
        WriteTraceLog("askall" + vehicle->nb_ID);

        WriteTraceLog("yunshuguanli" + VehicleTipText(*vehicle));
        WriteTraceLog(line);
        WriteTraceLog(vehicle->mark);
        const IconPlace place = InitialIconPlace(vehicle->mark, vehicle->flag, vehicle->distance,
                                                 attach.task->distance, attach.siteName, attach.plantName);
        icon->m_nPhase = place.phase;
        icon->m_nProgress = place.progress;
        if (vehicle->mark == attach.siteName && vehicle->flag == 2)
            WriteTraceLog("int_bili" + std::string("askal") + FormatF(vehicle->distance) + "," +
                          attach.task->distance + "," + std::to_string(place.progress) + "," + vehicle->nb_ID);
    }

    void On(const reply::StateDoc& doc, const std::string&) { LoadVehicleState(doc, m_index); }

    void On(const reply::TripDoc& doc, const std::string& line) { LoadVehicleTrip(doc, line, m_index); }

    void On(const reply::DriverDoc& doc, const std::string& line)
    {
        WriteTraceLog("Driver" + line);
        if (!m_wnd.m_pDriverSearch)
            return;
        std::string label;
        if (const VehicleRecord* v = m_index.vehicles.Find(std::to_string(doc.vehicleID)))
            label = v->code + "(" + v->nb_ID + ")";
        m_wnd.m_pDriverSearch->m_vecDrivers.push_back(MakeDriverRow(doc, label));
    }

    CMainWnd& m_wnd;
    LoadIndex m_index;
    CListCtrl* m_pCustomerList;
    CListCtrl* m_pMarkerList;
    CComboBox* m_pPlantCombo;
    TreeIndex m_contractTree;
    TreeIndex m_taskTree;
    QWidget* m_pCardParent;  // the board's card panel
    // Rows waiting for Flush, in document order.
    std::vector<std::vector<std::string>> m_customerRows;
    std::vector<std::vector<std::string>> m_markerRows;
};

}  // namespace

void CMainWnd::EmptyLoadedRecords()
{
    // Vehicles and groups stay: they are found by id and name, never doubled,
    // and the pushed messages keep them current. Tasks go with their cards.
    recordlist::FreeAll(g_pCustomerHead, &g_pCustomerTail, &g_pCustomerCur);
    recordlist::FreeAll(g_pContractHead, &g_pContractTail, &g_pContractCur);
    recordlist::FreeAll(g_pTaskHead, &g_pTaskTail, &g_pTaskCur);
    recordlist::FreeAll(g_pMarkerHead, static_cast<MarkerRecord**>(nullptr), &g_pMarkerCur);
    recordlist::FreeAll(g_pNoteHead, static_cast<TransportNoteRecord**>(nullptr),
                        static_cast<TransportNoteRecord**>(nullptr));
    m_nTaskCount = 0;
    if (m_pDriverSearch)
        FreeDriverRows(m_pDriverSearch->m_vecDrivers);

    if (auto* pList = PageControl<CListCtrl>(m_pCustomerSearch, IDC_LSTCTRL_USER_SEARCH_MAIN))
        pList->DeleteAllItems();
    if (auto* pList = PageControl<CListCtrl>(m_pMarkerWnd, IDC_LSTCTRL_XLQY_LIST))
        pList->DeleteAllItems();
    if (auto* pTree = PageControl<CTreeCtrl>(m_pContractWnd, IDC_TREECTRL_GONGCHENG_LIST))
        pTree->DeleteAllItems();
    if (auto* pTree = PageControl<CTreeCtrl>(m_pTaskSheet, IDC_TREECTRL_WORKORDER_LIST))
        pTree->DeleteAllItems();
    if (auto* pCombo = PageControl<CComboBox>(m_pDispatchBoard, IDC_CMB_CHANGQU)) {
        // Every plant area but the first item, "全部厂区".
        while (pCombo->GetCount() > 1)
            pCombo->DeleteString(pCombo->GetCount() - 1);
    }
    if (m_pDispatchBoard)
        m_pDispatchBoard->m_wndCards.m_strPlantFilter.clear();
}

bool CMainWnd::LoadAllData()
{
    EmptyLoadedRecords();

    const Json::Value request =
        MakeRequest("alldata", "1", Json::Value(Json::objectValue), kSessionMembers | kWithUserId | kWithKey);
    std::string text = WriteStyledJson(request);
    AnsiToUtf8(text);
    // The reply is converted line by line: a line that is not UTF-8 costs
    // only itself.
    std::string replyText;
    if (!HttpPost(g_strClientUrl, text, replyText)) {
        FinishLoad();
        kit::MessageBox(this, "连接服务器失败，请重试！", g_strBoxName, MB_OK);
        return false;
    }

    // A trace line or more for each of thousands of documents: written to
    // the file together.
    const LogBatch logBatch;
    FullLoad load(*this);
    // The line and its trace text keep their room from one document to the
    // next.
    std::string line;
    std::string traced;
    for (std::string_view cut : reply::SplitDocuments(replyText)) {
        line.clear();
        try {
            // A line that is not UTF-8 is taken as empty.
            if (kit::IsValidUtf8(cut))
                line.assign(cut);
            traced.assign("askall").append(line);
            WriteTraceLog(traced);
            const auto root = reply::ParseDocument(line);
            if (!root)
                continue;
            const reply::AllDataDoc doc = reply::ReadAllDataDoc(*root);
            try {
                load.Apply(doc, line);
            } catch (const std::exception&) {
                // The document ends where it failed; the load goes on.
            }
        } catch (const std::exception&) {
            WriteTraceLog("catch" + line);
        }
    }
    load.Flush();
    FinishLoad();
    return true;
}

void CMainWnd::FinishLoad()
{
    for (CUIWnd* pPage : std::initializer_list<CUIWnd*>{m_pCustomerSearch, m_pMarkerWnd, m_pContractWnd, m_pTaskSheet})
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
