// The presenter: what the session changed, shown on the pages once a receive
// call, a load or a notice is over; the page refills from the record lists;
// and what waits for the event loop to come back.
#include "app/presenter.h"

#include "app/browser/mapscript.h"
#include "app/model/loadapply.h"
#include "app/model/loadindex.h"
#include "app/model/recordlist.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/confini.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "app/recordtrees.h"
#include "app/session/noticeappliers.h"
#include "app/support/logs.h"
#include "app/support/numbers.h"
#include "app/support/speech.h"
#include "app/treeindex.h"
#include "app/treesearch.h"
#include "dispatch/boardlinks.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/scrollwndrwd.h"
#include "dispatch/taskcardwnd.h"
#include "kit/combobox.h"
#include "kit/gbk.h"
#include "kit/heldcalls.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "kit/treectrl.h"
#include "records/carmanagewnd.h"
#include "records/contractwnd.h"
#include "records/customereditwnd.h"
#include "records/customersearchwnd.h"
#include "records/driversearchwnd.h"
#include "records/markerwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

// Files the items into the index of the load under way, or else into an
// index of the tree made for them alone (its items reach the tree when it
// goes).
void FileTreeItems(TreeIndex* pLoadIndex, CTreeCtrl* pTree, const std::vector<session::RecordItem>& items,
    HTREEITEM (*add)(TreeIndex&, const std::string&, const std::string&, const std::string&))
{
    // With nothing to file, no index is made and the tree is left alone.
    if (items.empty())
        return;
    // Declared outside the branch so that an index made here lives until the function returns. Its
    // destructor then puts the items into the tree, after the loop has filed them all.
    std::unique_ptr<TreeIndex> own;
    if (!pLoadIndex) {
        own = std::make_unique<TreeIndex>(pTree);
        pLoadIndex = own.get();
    }
    // The tree is null when its page is missing: BeginLoad makes an index even then, so the test
    // covers both the load's index and the one made here.
    if (pLoadIndex->Tree())
        for (const session::RecordItem& item : items)
            add(*pLoadIndex, item.customer, item.middle, item.number);
}

// The delay of the status strip's layout after a change of a vehicle.
constexpr int kStripLayoutDelayMs = 250;

// Tree images of g_ImageList.
constexpr int kImageGroup = 0;
constexpr int kImageVehicle = 1;
constexpr int kImageTask = 2;
constexpr int kImageContract = 3;
constexpr int kImageCustomer = 4;

// Rows given in list order into a list where each stands above the ones
// before it, in one change.
void InsertEachAtTop(CListCtrl& list, std::vector<std::vector<std::string>> rows)
{
    // Rows A, B, C become C, B, A and go in at row 0, the order three single inserts at the top
    // would give. Rows already in the list end up below them.
    std::reverse(rows.begin(), rows.end());
    list.InsertRows(0, rows);
}

// UpdateData(false) writes the page's own values into its controls, so it needs a page whose
// controls exist; a null or not yet created page is passed over.
void ExchangeToControls(CUIWnd* pPage)
{
    if (pPage && pPage->IsCreated())
        pPage->UpdateData(false);
}

// The format must hold exactly one %d, since one int is all it is given. snprintf cuts a text that
// would not fit the 64 bytes instead of running past them.
std::string Counted(const char* format, int count)
{
    char text[64];
    std::snprintf(text, sizeof text, format, count);
    return text;
}

} // namespace

// Constructor and destructor stand here and not in the header because the members include
// unique_ptr<TreeIndex>, which needs the full type to delete it; the header only declares the
// class by name.
Presenter::Presenter() = default;
Presenter::~Presenter() = default;

void Presenter::BeginLoad()
{
    // From here until EndLoad, FileTreeItems puts the contract and task items of each Show call
    // into these two indexes. A missing page gives an index over no tree, and its items are
    // dropped.
    m_loadContractTree = std::make_unique<TreeIndex>(m_pages.pContract ? m_pages.pContract->ContractTree() : nullptr);
    m_loadTaskTree = std::make_unique<TreeIndex>(m_pages.pTaskSheet ? m_pages.pTaskSheet->TaskTree() : nullptr);
}

void Presenter::EndLoad()
{
    // Each index puts the items it made into its tree as it goes.
    m_loadContractTree.reset();
    m_loadTaskTree.reset();
}

// The steps run in a fixed order, since later ones rely on earlier ones. The value is taken by
// non-const reference because ShowLoaded moves rows out of it and the last line resets it.
void Presenter::Show(session::Change& change)
{
    for (const std::string& message : change.pushSends)
        if (g_pPushSocket)
            g_pPushSocket->Send(message);
    ShowTreeItems(change.treeItems);
    // Emptying comes before ShowLoaded: one change may carry both the flag and the first rows of
    // the load, and the other order would delete those rows again.
    if (change.bEmptyLoadedPages)
        EmptyLoadedPages();
    ShowLoaded(change);
    if (change.bRefillMonitorTree)
        RefillMonitorTreeSoon();
    if (change.bRefillContractTree)
        RefillContractTree();
    if (change.bRelayOutBoard && m_pages.pBoard && m_pages.pBoard->IsCreated())
        m_pages.pBoard->RelayoutCards();
    if (change.bStripPageText && m_pages.pStrip && m_pages.pStrip->IsCreated())
        m_pages.pStrip->UpdatePageText();
    if (change.bLayOutCards)
        LayOutBoardCards();
    if (change.bRefillCustomerList)
        RefillCustomerList();
    if (change.bRefillDriverList && m_pages.pDriverSearch)
        m_pages.pDriverSearch->RefillList();
    ShowCardTips(change.cardTips);
    if (change.bRefillTaskTree)
        RefillTaskTree();
    if (change.bRepaintBoard && m_pages.pBoard && m_pages.pBoard->IsCreated())
        m_pages.pBoard->m_wndCards.viewport()->update();
    // Icons are attached, restarted and removed before any is moved, so a move in the same change
    // finds an icon just attached, and its place overrides the phase and progress set by the
    // attach.
    ApplyIconOps(change.iconOps);
    MoveIcons(change.iconMoves);
    ShowMonitorRows(change.monitorRows);
    ShowCounters(change.nAlarms, change.nInfos);
    // A clearing entry only empties the kept text: the pop-up callback is not run and nothing is
    // logged. The order of the entries counts, as the last one decides what text is kept.
    for (const session::Announcement& announcement : change.announcements) {
        if (!announcement.bClear)
            Announce(announcement.text, announcement.inOutLine);
        else if (m_pState)
            m_pState->strAnnouncement.clear();
    }
    // Each speech thread gets its own copy of the announcement.
    for (const std::string& text : change.speech)
        StartSpeakThread(text);
    for (const std::string& text : change.datagrams)
        SendPlantArrivalDatagram(text);
    if (change.bLayOutStrip)
        LayOutStripSoon();
    FillCards(change.cardsToFill);
    RedrawCards(change.cardsToRedraw);
    if (change.bStripIdleInPlant)
        StripShowIdleInPlant();
    // Boxes are queued and not opened here, so the rest of the change is shown without waiting for
    // the clerk to close one.
    for (const session::AfterBox& box : change.boxesAfter)
        QueueBox(box);
    ShowMarkerPage(change.markerPage);
    for (const session::MarkerNode& node : change.markerNodes)
        ShowMarkerNode(node.scriptId, node.mode);
    // The empty first field is the task number. It makes QueueBox keep each notice, even when two
    // have the same text.
    for (const std::string& text : change.noticeBoxes)
        QueueBox({ std::string(), text });
    if (change.bLoadEnded)
        ShowLoadEnded();
    // A fresh value drops what has been shown, along with the vectors that were moved from, so the
    // caller can go on gathering into the same object without showing anything twice.
    change = session::Change();
}

// The three outputs do not depend on each other: with neither a state nor an announcer set, the
// log line is still written.
void Presenter::Announce(const std::string& text, const std::string& inOutLine)
{
    if (m_pState)
        m_pState->strAnnouncement = text;
    if (m_announcer)
        m_announcer(text);
    WriteInOutLog(inOutLine);
}

void Presenter::LayOutBoardCards()
{
    if (m_pages.pBoard && m_pages.pBoard->IsCreated())
        m_pages.pBoard->m_wndCards.LayoutCards(-1);
}

void Presenter::EmptyLoadedPages()
{
    if (auto* pList = m_pages.pCustomerSearch
            ? m_pages.pCustomerSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN)
            : nullptr)
        pList->DeleteAllItems();
    if (auto* pList = m_pages.pMarkers ? m_pages.pMarkers->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_XLQY_LIST) : nullptr)
        pList->DeleteAllItems();
    if (CTreeCtrl* pTree = m_pages.pContract ? m_pages.pContract->ContractTree() : nullptr)
        pTree->DeleteAllItems();
    if (CTreeCtrl* pTree = m_pages.pTaskSheet ? m_pages.pTaskSheet->TaskTree() : nullptr) {
        // The load files every task into the tree: a query's result is left.
        m_pages.pTaskSheet->LeaveQueryView();
        pTree->DeleteAllItems();
    }
    CDispatchBoardWnd* pBoard = m_pages.pBoard;
    // Entries go from the end, so the first item never changes its place. With four entries, those
    // at 3, 2 and 1 are deleted; an empty combo is left as it is.
    if (auto* pCombo = pBoard ? pBoard->GetDlgItemAs<CComboBox>(IDC_CMB_CHANGQU) : nullptr) {
        // Every plant area but the first item, "全部厂区".
        while (pCombo->GetCount() > 1)
            pCombo->DeleteString(pCombo->GetCount() - 1);
    }
    // The filter may name a plant whose entry has just left the combo. ShowLoadEnded later selects
    // the first entry to go with the emptied filter.
    if (pBoard)
        pBoard->m_wndCards.m_strPlantFilter.clear();
}

void Presenter::ShowLoaded(session::Change& change)
{
    auto* pCustomers = m_pages.pCustomerSearch
        ? m_pages.pCustomerSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN)
        : nullptr;
    // The rows are moved, not copied, because a full load can carry the whole customer list. With
    // no page, they stay in the change and go when Show resets it.
    if (pCustomers && !change.customerRows.empty())
        InsertEachAtTop(*pCustomers, std::move(change.customerRows));
    auto* pMarkers = m_pages.pMarkers ? m_pages.pMarkers->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_XLQY_LIST) : nullptr;
    if (pMarkers && !change.markerRows.empty())
        InsertEachAtTop(*pMarkers, std::move(change.markerRows));
    auto* pPlants = m_pages.pBoard ? m_pages.pBoard->GetDlgItemAs<CComboBox>(IDC_CMB_CHANGQU) : nullptr;
    for (const std::string& plant : change.plantComboEntries)
        if (pPlants)
            pPlants->AddString(plant);
    // Outside a load the items go into their trees at once.
    FileTreeItems(m_loadContractTree.get(), m_pages.pContract ? m_pages.pContract->ContractTree() : nullptr,
        change.contractItems, recordtrees::AddContractItem);
    FileTreeItems(m_loadTaskTree.get(), m_pages.pTaskSheet ? m_pages.pTaskSheet->TaskTree() : nullptr, change.taskItems,
        recordtrees::AddTaskItem);
}

void Presenter::ShowCardTips(const std::vector<std::string>& taskNos)
{
    for (const std::string& taskNo : taskNos) {
        // A task number that no longer has a record, or whose task has no card, is skipped without
        // affecting the others.
        if (TaskRecord* task = FindTask(g_pTaskHead, taskNo)) {
            if (CTaskCardWnd* card = task->card.get()) {
                // The number is set on the card before its tooltip is updated, the same order
                // RedrawCards uses.
                card->m_strTaskNo = task->bianhao.str();
                card->UpdateTaskTooltip();
            }
        }
    }
}

void Presenter::ShowMarkerPage(const std::vector<session::MarkerPageChange>& changes)
{
    for (const session::MarkerPageChange& marker : changes) {
        if (!m_pages.pMarkers)
            return;
        // A deleted marker leaves the page's map before its list is shown
        // again; the page's map draws what its list shows.
        if (marker.mode == "del") {
            m_pages.pMarkers->OnMarkerChanged(marker.id, marker.mode);
            m_pages.pMarkers->OnRefresh();
        } else {
            // For any other mode the order is turned round: the list must hold the new or changed
            // marker before the map is told of it.
            m_pages.pMarkers->OnRefresh();
            m_pages.pMarkers->OnMarkerChanged(marker.id, marker.mode);
        }
    }
}

// On false, icon is left as the caller passed it, so its fields mean something only after true. A
// task without a card counts as having no icon.
bool Presenter::FindIcon(const TaskRecord& task, const std::string& vehicleId, TripIcon& icon) const
{
    const CMyStatic* found = task.card ? task.card->FindVehicleIcon(vehicleId) : nullptr;
    if (!found)
        return false;
    icon.phase = found->m_nPhase;
    icon.progress = found->m_nProgress;
    icon.nbId = found->m_strNbId;
    return true;
}

bool Presenter::HasCard(const TaskRecord& task) const
{
    return task.card.get() != nullptr;
}

void Presenter::ApplyIconOps(const std::vector<session::IconOp>& ops)
{
    // The operations are applied in the order they were recorded, so a detach followed by an
    // attach of the same vehicle leaves it on the card. The task is looked up afresh for each one.
    for (const session::IconOp& op : ops) {
        TaskRecord* task = FindTask(g_pTaskHead, op.key.taskNo);
        CTaskCardWnd* card = task ? task->card.get() : nullptr;
        if (!card)
            continue;
        switch (op.kind) {
        case session::IconOp::Attach:
            // The icon is built from the vehicle's record, so nothing is attached if that record
            // has gone. AddVehicleIcon may also return null, and then there is nothing to set.
            if (const VehicleRecord* vehicle = FindVehicle(op.key.vehicleId)) {
                if (CMyStatic* icon = card->AddVehicleIcon(*vehicle)) {
                    icon->m_nPhase = op.phase;
                    icon->m_nProgress = op.progress;
                }
            }
            break;
        // A restart changes an icon already on the card and never adds one: if the vehicle has no
        // icon there, the operation has no effect.
        case session::IconOp::Restart:
            if (CMyStatic* icon = card->FindVehicleIcon(op.key.vehicleId)) {
                icon->m_strNbId = op.nbId;
                icon->m_strFinishTime = op.finishTime;
                icon->m_nProgress = op.progress;
                icon->m_nPhase = op.phase;
            }
            break;
        case session::IconOp::Detach:
            card->RemoveVehicleIcon(op.key.vehicleId);
            break;
        // Unlike Detach, this does not call RemoveVehicleIcon: the icon found has ClearVehicle run
        // on it instead.
        case session::IconOp::Clear:
            if (CMyStatic* icon = card->FindVehicleIcon(op.key.vehicleId))
                icon->ClearVehicle();
            break;
        }
    }
}

void Presenter::RedrawCards(const std::vector<std::string>& taskNos)
{
    for (const std::string& taskNo : taskNos) {
        TaskRecord* task = FindTask(g_pTaskHead, taskNo);
        if (!task)
            continue;
        // Only the card's part is skipped for a task without a card; the totals below are brought
        // up to date in either case. The card is filled at once here, while FillCards leaves it to
        // FillWhenSeen.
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
}

void Presenter::ShowTreeItems(const std::vector<session::TreeItem>& items)
{
    CCarManageWnd* pCarManage = m_pages.pCarManage;
    if (!pCarManage)
        return;
    for (const session::TreeItem& item : items) {
        // Relabelling finds the item by the start of its text and replaces the whole text. If none
        // matches, nothing is added.
        if (item.kind == session::TreeItem::Relabel) {
            CTreeCtrl* pTree = pCarManage->Tree();
            if (HTREEITEM found
                = pTree ? pCarManage->FindTreeItemByPrefix(pCarManage->RootItem(), item.prefix) : nullptr)
                pTree->SetItemText(found, item.text);
            continue;
        }
        if (item.kind == session::TreeItem::Vehicle) {
            // The prefix test keeps a vehicle reported twice from getting a second item. An
            // existing item keeps its text, as only a Relabel changes it.
            if (!pCarManage->FindTreeItemByPrefix(pCarManage->RootItem(), item.prefix))
                pCarManage->InsertVehicleItem(item.parent, item.text);
            continue;
        }
        CTreeCtrl* pTree = pCarManage->Tree();
        if (!pTree)
            continue;
        HTREEITEM root = pCarManage->RootItem();
        HTREEITEM parent = pCarManage->FindTreeItemByText(root, item.parent);
        // The search starts at the root and not at the parent, so an item with this text found
        // elsewhere in the tree also stops the insert below.
        HTREEITEM found = pCarManage->FindTreeItemByText(root, item.text);
        // A missing parent is made first, so that the item has something to hang under. With an
        // empty item text this is the only effect: a group without entries still appears.
        if (!parent)
            parent = pTree->InsertItem(item.parent, 2, 2, root);
        if (!item.text.empty() && !found)
            pTree->InsertItem(item.text, 6, 6, parent);
    }
}

void Presenter::MoveIcons(const std::map<session::IconKey, session::IconPlace>& moves)
{
    // The map holds one place for each icon, so an icon is set and repainted at most once per
    // change. Icons whose task, card or vehicle has gone are skipped.
    for (const auto& [key, place] : moves) {
        TaskRecord* task = FindTask(g_pTaskHead, key.taskNo);
        CMyStatic* icon = task && task->card ? task->card->FindVehicleIcon(key.vehicleId) : nullptr;
        if (!icon)
            continue;
        icon->m_nPhase = place.phase;
        icon->m_nProgress = place.progress;
        icon->update();
    }
}

void Presenter::ShowMonitorRows(const std::map<std::string, session::MonitorCells>& rows)
{
    CListCtrl* pList = m_pages.pMonitor ? m_pages.pMonitor->m_pInfoList : nullptr;
    if (!pList || rows.empty())
        return;
    // texts[i] goes to column kColumns[i]: texts[0] to column 1, texts[2] to column 6, texts[7] to
    // column 11. Column 0 is the plate that finds the row, and columns 3 to 5 hold the SIM,
    // terminal and group that RefillMonitorTree writes, so they are left out.
    static constexpr std::array<int, 8> kColumns = { 1, 2, 6, 7, 8, 9, 10, 11 };
    // The rows of the call are shown together.
    pList->HoldTextChanges();
    // The views point into the texts of rows, which outlive each SetItemTexts call. The vector is
    // declared outside the loop so its memory is reused from row to row.
    std::vector<std::pair<int, std::string_view>> cells;
    for (const auto& [code, texts] : rows) {
        const int row = pList->FindItemByText(code);
        // A plate that has no row in the list is passed over. It must be a continue and not a
        // return, or the release after the loop would be missed.
        if (row < 0 || row >= pList->GetItemCount())
            continue;
        cells.clear();
        for (std::size_t i = 0; i < kColumns.size(); ++i)
            cells.emplace_back(kColumns[i], texts[i]);
        pList->SetItemTexts(row, cells);
    }
    pList->ReleaseTextChanges();
}

void Presenter::ShowCounters(int nAlarms, int nInfos)
{
    if (!m_pState)
        return;
    if (nAlarms > 0) {
        // The count grows by what this change brought: 3 shown and 2 new give "报警(5)". It is kept
        // in the session state, so it stays right even while there is no board to show it.
        m_pState->nAlarmCount += nAlarms;
        SetBoardCaption(IDC_BTN_ALARM, Counted("报警(%d)", m_pState->nAlarmCount));
        // Only 0 is turned into 1. Any other value is left alone, so further alarms do not disturb
        // it.
        if (m_pState->nAlarmSound == 0)
            m_pState->nAlarmSound = 1;
    }
    if (nInfos > 0) {
        m_pState->nInfoCount += nInfos;
        SetBoardCaption(IDC_BTN_INOUT, Counted("信息(%d)", m_pState->nInfoCount));
    }
}

void Presenter::FillCards(const std::vector<std::string>& taskNos)
{
    // The cards are looked up by task number: a message of the call may
    // have removed a task or its card.
    for (const std::string& taskNo : taskNos) {
        TaskRecord* task = FindTask(g_pTaskHead, taskNo);
        // The lookup gives the record as it is now, and that pointer is what the card is filled
        // from.
        if (task && task->card) {
            task->card->update();
            task->card->FillWhenSeen(task);
        }
    }
}

void Presenter::SetBoardCaption(int id, const std::string& text)
{
    CDispatchBoardWnd* pBoard = m_pages.pBoard;
    if (pBoard && pBoard->IsCreated())
        pBoard->SetDlgItemText(id, text);
}

void Presenter::ShowLoadEnded()
{
    for (CUIWnd* pPage : std::initializer_list<CUIWnd*> {
             m_pages.pCustomerSearch, m_pages.pMarkers, m_pages.pContract, m_pages.pTaskSheet })
        if (pPage && pPage->IsCreated())
            pPage->UpdateData(false);
    if (m_pages.pCustomerSearch)
        m_pages.pCustomerSearch->FillNameCombo();
    // This and the steps below wait for the end of the load because they build from the complete
    // record lists; during the load they would show only part of them.
    StripShowIdleInPlant();
    if (CDispatchBoardWnd* pBoard = m_pages.pBoard) {
        if (auto* pSort = pBoard->GetDlgItemAs<CComboBox>(IDC_CMB_SORT))
            pSort->SetCurSel(1);
        // Index 0 is the entry for all plants, which EmptyLoadedPages keeps, so the combo agrees
        // with the plant filter emptied there.
        if (auto* pPlant = pBoard->GetDlgItemAs<CComboBox>(IDC_CMB_CHANGQU))
            pPlant->SetCurSel(0);
        if (pBoard->IsCreated()) {
            // The page count first, so that the layout shows a page that
            // exists.
            pBoard->UpdatePageLabel();
            pBoard->RelayoutCards();
        }
    }
    if (m_pages.pContract)
        m_pages.pContract->FillSiteCombo();
    if (m_pages.pTaskSheet)
        m_pages.pTaskSheet->FillPlantCombo();
    if (m_pages.pDriverSearch)
        m_pages.pDriverSearch->RefillList();
    if (m_pages.pStrip && m_pages.pStrip->IsCreated())
        m_pages.pStrip->UpdatePageText();
}

void Presenter::QueueBox(const session::AfterBox& box)
{
    // Only boxes with a task number are compared with those waiting: the same refusal met twice
    // before the boxes are shown gives one box. Once ShowQueuedBoxes has taken the list, an equal
    // one is accepted again.
    if (!box.taskNo.empty() && std::find(m_boxes.begin(), m_boxes.end(), box) != m_boxes.end())
        return;
    m_boxes.push_back(box);
    // The box is kept in m_boxes even without a parent window; only the showing is not scheduled
    // then.
    if (m_pBoxParent)
        m_showBoxes.Soon(m_pBoxParent);
}

void Presenter::ShowQueuedBoxes()
{
    // Once shown, a refusal met again by a later receive call gets a box of
    // its own.
    for (const session::AfterBox& box : std::exchange(m_boxes, {}))
        kit::MessageBox(m_pBoxParent, box.text, g_strBoxName, MB_OK);
}

void Presenter::DropRefusalBoxes()
{
    // Change notices, which have no task number, stay queued. A showing already scheduled still
    // runs and shows what is left, or nothing.
    std::erase_if(m_boxes, [](const session::AfterBox& box) { return !box.taskNo.empty(); });
}

void Presenter::LayOutStripSoon()
{
    // The QPointer turns null when the window is destroyed. Without a window the layout is done at
    // once, on each call, instead of once per burst.
    if (m_pBoxParent)
        m_layOutStrip.Soon(m_pBoxParent, kStripLayoutDelayMs);
    else
        LayOutStripNow();
}

void Presenter::LayOutStripNow()
{
    if (m_pages.pStrip)
        m_pages.pStrip->RefreshIcons();
}

void Presenter::RefillMonitorTreeSoon()
{
    // The refill reads the record lists when it runs, not when it is asked for, so groups and
    // vehicles that arrive in between are shown as well.
    if (m_pBoxParent)
        m_refillMonitorTree.Soon(m_pBoxParent);
    else
        RefillMonitorTree();
}

void Presenter::SendPlantArrivalDatagram(const std::string& text)
{
    // The server and port are asked for with each datagram and not kept in the presenter.
    const std::string conf = ConfIniPath();
    const std::string server = kit::CutToGbkWidth(ReadConfValue(conf, "login", "SendServer"), 100);
    const std::string port = kit::CutToGbkWidth(ReadConfValue(conf, "login", "SendPort"), 100);
    if (server.empty())
        return;
    // The receiver has always read the text in GBK.
    const int nPort = ReadLeadingInt(port);
    // Sent once the receiver's name is known (looked up off this thread).
    m_datagramTarget.WhenKnown(server, [bytes = kit::Utf8ToGbk(text), nPort, text](const QHostAddress& address) {
        // Stays -1 when the name was not resolved, the port is outside 1 to 65535 or the bind
        // failed; writeDatagram also returns -1 on failure. The trace line then starts with "-1:".
        long long sent = -1;
        QUdpSocket socket;
        // The port is checked before the cast to 16 bits, which would turn 70000 into 4464.
        // Binding to port 0 lets the system choose a free local port.
        if (!address.isNull() && nPort > 0 && nPort <= 65535 && socket.bind(QHostAddress::AnyIPv4, 0))
            sent = socket.writeDatagram(
                bytes.data(), static_cast<qint64>(bytes.size()), address, static_cast<quint16>(nPort));
        // The number logged counts GBK bytes, not characters: a text of two Chinese characters
        // that went out is logged with 4.
        WriteTraceLog(std::to_string(sent) + ":" + text);
    });
}

void Presenter::RefillCustomerList()
{
    if (!m_pages.pCustomerSearch)
        return;
    if (auto* pList = m_pages.pCustomerSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN)) {
        // The list stays matched to the filters its boxes show.
        const recordrules::CustomerFilters filters = m_pages.pCustomerSearch->ShownFilters();
        // The place is saved before the rows go and restored after the new ones are in, so a
        // refill does not throw the clerk back to the top of the list.
        const CListCtrl::Place place = pList->SavePlace();
        pList->DeleteAllItems();
        std::vector<std::vector<std::string>> rows;
        // The shared cursor g_pCustomerCur walks the list here, so nothing called in the loop may
        // move it.
        for (g_pCustomerCur = g_pCustomerHead; g_pCustomerCur; g_pCustomerCur = g_pCustomerCur->next)
            if (recordrules::CustomerPassesFilters(*g_pCustomerCur, filters))
                rows.push_back(CustomerListRow(*g_pCustomerCur));
        InsertEachAtTop(*pList, std::move(rows));
        pList->RestorePlace(place);
    }
    // The loop leaves the cursor null, but it does not run when the page has no list control;
    // setting it here covers both cases.
    g_pCustomerCur = nullptr;
    m_pages.pCustomerSearch->FillNameCombo();
}

void Presenter::RefillContractTree()
{
    CTreeCtrl* pTree = m_pages.pContract ? m_pages.pContract->ContractTree() : nullptr;
    if (!pTree)
        return;
    const CTreeCtrl::Place place = pTree->SavePlace();
    // The key is copied as text before the tree is emptied, because the selected item's handle is
    // useless once its item is deleted.
    const std::string selected = recordtrees::ItemKey(pTree->GetSelectedItem());
    pTree->DeleteAllItems();
    {
        // The block ends before the place is restored: only when the TreeIndex goes are the items
        // in the tree for RestorePlace and FindContractItem to find.
        LoadIndex index;
        index.Build();
        TreeIndex tree(pTree);
        for (const ContractRecord* c = g_pContractHead; c; c = c->next) {
            std::string parentText = ContractParentText(*c, index);
            // A contract whose customer text comes out empty is filed under this common top item,
            // so it can still be found in the tree.
            if (parentText.empty())
                parentText = "其他";
            recordtrees::AddContractItem(tree, parentText, c->ht_name, c->bianhao);
        }
    }
    pTree->RestorePlace(place);
    // Two contracts of one customer may share a name: the one selected is
    // found again by its number.
    if (HTREEITEM item = selected.empty() ? nullptr : recordtrees::FindContractItem(*pTree, selected))
        pTree->SelectItemQuietly(item);
    // Only the tree is filled: a form the clerk is typing into keeps its
    // text.
}

void Presenter::RefillMonitorTree()
{
    if (!m_pages.pMonitor)
        return;
    if (CTreeCtrl* pTree = m_pages.pMonitor->m_pTree) {
        const CTreeCtrl::Place place = pTree->SavePlace();
        pTree->DeleteAllItems();
        TreeIndex tree(pTree);
        // Groups are filed before vehicles, so that a group with no vehicle still gets its top
        // item.
        for (g_pGroupCur = g_pGroupHead; g_pGroupCur; g_pGroupCur = g_pGroupCur->next)
            tree.TopItem(g_pGroupCur->groupname, kImageGroup);
        // A vehicle with code A100 and nb_ID 7 gets the label "A100(7)" under the item of its
        // group name.
        for (const VehicleRecord* v = g_pVehicleHead; v; v = v->next) {
            // What the page reads from a vehicle item: the label as text, the
            // id as item data.
            HTREEITEM item
                = tree.AddChild(tree.TopItem(v->groupname, kImageGroup), v->code + "(" + v->nb_ID + ")", kImageVehicle);
            // The id is read as a decimal number: "123" is stored as 123, and a text that does not
            // start with a number gives 0.
            pTree->SetItemData(item, static_cast<DWORD_PTR>(std::strtoull(v->id.c_str(), nullptr, 10)));
        }
        pTree->RestorePlace(place);
    }
    // Reset here and not in the block above, so that the cursor is also null when the page has no
    // tree.
    g_pGroupCur = nullptr;
    if (CListCtrl* pList = m_pages.pMonitor->m_pInfoList) {
        pList->DeleteAllItems();
        // The columns the page names: plate, SIM, terminal and group; the
        // position reports find a row by its plate.
        std::vector<std::vector<std::string>> rows;
        for (g_pVehicleCur = g_pVehicleHead; g_pVehicleCur; g_pVehicleCur = g_pVehicleCur->next) {
            const VehicleRecord& v = *g_pVehicleCur;
            // The order is that of the list's columns. The two empty cells are columns 1 and 2,
            // which ShowMonitorRows fills along with columns 6 to 11, so both places must change
            // together if the columns do.
            rows.push_back({ v.code, "", "", v.sim, v.terminalid, v.groupname });
        }
        InsertEachAtTop(*pList, std::move(rows));
    }
    g_pVehicleCur = nullptr;
    ExchangeToControls(m_pages.pMonitor);
}

void Presenter::RefillTaskTree()
{
    CTreeCtrl* pTree = m_pages.pTaskSheet ? m_pages.pTaskSheet->TaskTree() : nullptr;
    if (!pTree)
        return;
    // A query's result stays until the clerk leaves it, brought up to date.
    if (m_pages.pTaskSheet->InQueryView()) {
        // Rebuilding the full tree here would throw away the query the clerk is looking at, so its
        // result is filled again instead.
        m_pages.pTaskSheet->FillQueryResult();
        return;
    }
    // All entries are gathered before the tree is touched. Unlike the contract tree, this one is
    // not emptied here: RefillTaskItems is given the tree and the whole list together.
    std::vector<recordtrees::TaskEntry> entries;
    {
        LoadIndex index;
        index.Build();
        for (const TaskRecord* t = g_pTaskHead; t; t = t->next) {
            TaskTreeTexts texts = TaskTreeTextsOf(*t, index);
            // The customer and contract texts were made for this entry and can be moved; the
            // number belongs to the record and is copied.
            entries.push_back({ std::move(texts.customer), std::move(texts.contract), t->bianhao });
        }
    }
    // Only the tree is filled: a form the clerk is typing into keeps its
    // text.
    recordtrees::RefillTaskItems(*pTree, std::move(entries));
}

// The record pointer passed in is not used: the task is found by its number alone.
bool Presenter::DeleteTask(TaskRecord*, const std::string& taskNo)
{
    // The task's card goes with it (hidden now, deleted by the event loop).
    const bool bRemoved = RemoveTask(taskNo);
    if (m_pages.pBoard && m_pages.pBoard->IsCreated())
        m_pages.pBoard->RelayoutCards();
    return bRemoved;
}

void Presenter::OnVehicleDeleted(VehicleRecord* pHead, const std::string& vehicleId)
{
    // The search walks the list the caller gives, while the removal below works on g_pVehicleHead,
    // so pHead has to be the head of that same list.
    VehicleRecord* vehicle = pHead;
    while (vehicle && vehicle->id != vehicleId)
        vehicle = vehicle->next;
    if (vehicle) {
        const std::string code = vehicle->code;
        CTreeCtrl* pTree = m_pages.pCarManage ? m_pages.pCarManage->Tree() : nullptr;
        // With an item in the management tree, the vehicle only loses the rest of its label: the
        // record and its icons on the cards stay. Only without an item is the record removed.
        if (HTREEITEM item = FindVehicleTreeItem(pTree, code)) {
            pTree->SetItemText(item, code);
        } else {
            // No card may keep an icon of a record that is about to go.
            for (TaskRecord* t = g_pTaskHead; t; t = t->next)
                if (t->card)
                    while (t->card->RemoveVehicleIcon(vehicleId)) { }
            // The head, tail and cursor of the list are handed over so that none keeps pointing at
            // the removed record. Comparing addresses removes exactly the record found, even if
            // another has the same id.
            recordlist::Remove(g_pVehicleHead, &g_pVehicleTail, { &g_pVehicleCur },
                [vehicle](const VehicleRecord& v) { return &v == vehicle; });
        }
    }
    // The board and the strip are laid out after the removal, so they are built from the lists as
    // they now stand. The vehicle pointer must not be used from here on.
    if (m_pages.pBoard && m_pages.pBoard->IsCreated())
        m_pages.pBoard->RelayoutCards();
    if (m_pages.pStrip && m_pages.pStrip->IsCreated())
        m_pages.pStrip->RefreshIcons();
}

void Presenter::ShowMarkerNode(const std::string& scriptId, const std::string& mode)
{
    if (!m_pages.pMonitor)
        return;
    CScriptCaller& caller = m_pages.pMonitor->m_scriptCaller;
    CHtmlWndCtrl* pMap = &m_pages.pMonitor->m_wndMap;
    if (mode == "HIDE")
        MapUncheckMarkerNode(caller, pMap, scriptId);
    else
        MapCheckMarkerNode(caller, pMap, scriptId);
}

// UnusedTaskMarkers decides which of the two markers has no task left and gives the mode for each,
// so nothing changes on the map while both are still in use.
void Presenter::HideUnusedTaskMarkers(const std::string& plant, const std::string& site)
{
    // The script ids are copied first: a script call may run events.
    for (const session::MarkerNode& node : session::UnusedTaskMarkers(plant, site))
        ShowMarkerNode(node.scriptId, node.mode);
}

void Presenter::RemoveDriverRow(const std::string& driverId)
{
    if (!m_pages.pDriverSearch)
        return;
    // A reference to the page's own vector, so the erase below changes what RefillList shows.
    DriverRows& rows = m_pages.pDriverSearch->m_vecDrivers;
    const std::string id = "JS" + driverId;
    // Entries may be null, so each is tested before its id is read. For driverId "12" the id
    // looked for is "JS12"; if no row has it, the list is not refilled.
    const auto it = std::find_if(rows.begin(), rows.end(), [&id](const auto& row) { return row && row->id == id; });
    if (it == rows.end())
        return;
    rows.erase(it);
    m_pages.pDriverSearch->RefillList();
}

void Presenter::ClearCustomerForm()
{
    if (!m_pages.pCustomerEdit || !m_pages.pCustomerEdit->IsCreated())
        return;
    // The controls are emptied before the form reads them back at the end. If its own texts kept
    // the old customer, the next UpdateData(false) would put them back on the screen.
    for (int id : CCustomerEditWnd::kControls)
        m_pages.pCustomerEdit->SetDlgItemText(id, std::string());
    m_pages.pCustomerEdit->EnableDlgItem(IDC_EDT_SUB_JBXX_MC, true);
    // The form's own texts take the emptied controls.
    m_pages.pCustomerEdit->UpdateData(true);
}
