/*
 * Shows the vehicles of a tree on the browser map beside it and lets the user edit one. The
 * handlers registered in the constructor turn checks, double clicks and the pop-up menu into map
 * scripts or an edit. Tree items carry a vehicle id, and the record behind it is looked up in the
 * shared m_pRecords when needed. The menu, the dialog and the request may run message loops, so
 * items, records and the page are checked again afterwards. An edit reaches the record, the tree,
 * the driver rows and the cards after the server has accepted it.
 */
#include "dispatch/monitorwnd.h"

#include "app/browser/mapscript.h"
#include "app/groupicons.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "app/net/vehicleinforequest.h"
#include "app/pagehost.h"
#include "app/postorsay.h"
#include "dispatch/boardlinks.h"
#include "dispatch/changecodedlg.h"
#include "dispatch/scrollwndrwd.h"
#include "kit/controlutil.h"
#include "kit/listctrl.h"
#include "kit/menu.h"
#include "kit/seams.h"
#include "records/driversearchwnd.h"
#include "res/resource.h"
#include "rules/boardrequests.h"
#include "rules/monitorrules.h"

#include <QPointer>
#include <QTreeWidgetItemIterator>

namespace {

struct InfoColumn {
    const char* title;
    int width;
};

// The order fixes the column numbers: InitListColumns inserts from 0 up and its SetWholeColumns
// call names columns by position, so a row added or moved here means renumbering there.
const InfoColumn kInfoColumns[] = {
    { "车牌号", 80 },
    { "gpstime", 100 },
    { "recvtime", 100 },
    { "sim卡号码", 100 },
    { "终端设备ID", 70 },
    { "所属分组", 50 },
    { "经度", 80 },
    { "纬度", 80 },
    { "状态", 150 },
    { "位置", 200 },
    { "上一标注点", 70 },
    { "距离", 70 },
};

// The tree's place on the page: left 1, top 38, 220 wide, down to the
// page's bottom; the map takes the rest to its right.
constexpr int kTreeLeft = 1;
constexpr int kTreeTop = 38;
constexpr int kTreeRight = 221;

// The vehicle id of a tree item's data, as "%d".
std::string ItemVehicleId(const CTreeCtrl& tree, HTREEITEM item)
{
    // The number is written without padding, so item data 42 gives "42"; FindVehicleItem compares
    // this text with an id character by character.
    return std::to_string(static_cast<int>(tree.GetItemData(item)));
}

} // namespace

CMonitorWnd::CMonitorWnd()
{
    // Handlers are bound by control id, not by object, so the tree made in OnCreate is served once
    // it carries this id.
    OnNotify(IDC_TREECTRL_JK_CARLIST, TVN_CHECKCHANGED, &CMonitorWnd::OnTreeCheck);
    OnNotify(IDC_TREECTRL_JK_CARLIST, NM_DBLCLK, &CMonitorWnd::OnTreeDblClk);
    OnNotify(IDC_TREECTRL_JK_CARLIST, NM_RCLICK, &CMonitorWnd::OnTreeRClick);
    OnCommand(ID_MONITOR_EDIT_VEHICLE, &CMonitorWnd::OnEditVehicle);
    OnCommand(ID_MONITOR_CLEAR_MARKERS, &CMonitorWnd::ClearMarkers);
}

CMonitorWnd::~CMonitorWnd() = default;

void CMonitorWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_JIANKONG;
}

void CMonitorWnd::SetPageHost(const PageHost* pHost)
{
    // Kept as a plain pointer, so the host must outlive the page or be reset to null; the driver
    // search below sits in a QPointer and turns null by itself.
    m_pHost = pHost;
}

void CMonitorWnd::SetDriverSearch(CDriverSearchWnd* pDriverSearch)
{
    m_pDriverSearch = pDriverSearch;
}

int CMonitorWnd::OnCreate()
{
    // Comes first because it hides the skin's control by the very id that the new tree takes over
    // below.
    if (InitControls() != 0)
        return -1;
    m_pTree = new CTreeCtrl(this);
    kit::SetControlId(m_pTree, IDC_TREECTRL_JK_CARLIST);
    m_pTree->SetCheckBoxes(true);
    m_pTree->SetImageList(&g_ImageList);
    m_pTree->setGeometry(TreeRect().ToQRect());
    m_pTree->show();
    InitListColumns();
    // Set last: OnSize returns while this is false and so does not touch m_pTree before it exists.
    m_bCreated = true;
    return 0;
}

int CMonitorWnd::InitControls()
{
    ShowDlgItem(IDC_TREECTRL_JK_CARLIST, false);
    m_pInfoList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JK_CAR);
    m_wndMap.CreateBrowser(MapRect(), this, IDC_HTMLCTRL_SEARCH);
    ShowDlgItem(IDC_HTMLCTRL_SEARCH, false);
    m_pScriptView = &m_wndMap;
    // Passing this as the context ends the connection with the page. A failed load is skipped, so
    // the script caller is not told that a document is ready.
    connect(&m_wndMap, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok)
            OnDocumentComplete();
    });
    return 0;
}

void CMonitorWnd::InitListColumns()
{
    if (!m_pInfoList)
        return;
    int column = 0;
    for (const InfoColumn& c : kInfoColumns)
        m_pInfoList->InsertColumn(column++, c.title, LVCFMT_LEFT, c.width);
    // The plate, the times, the card, the terminal, the position and the
    // distance.
    m_pInfoList->SetWholeColumns({ 0, 1, 2, 3, 4, 6, 7, 11 });
}

CRect CMonitorWnd::TreeRect() const
{
    // The bottom stays at least one below the top: height 600 gives 38 to 599, height 20 gives 38
    // to 39 instead of a reversed rectangle.
    return CRect(kTreeLeft, kTreeTop, kTreeRight, std::max(kTreeTop + 1, height() - 1));
}

CRect CMonitorWnd::MapRect() const
{
    // The skin lays the placeholder out with the page.
    const QWidget* pPlace = GetDlgItem(IDC_HTMLCTRL_SEARCH);
    CRect rc = pPlace ? CRect(pPlace->geometry()) : GetClientRect();
    // The map starts at 222 or further right, one past the tree's right edge, however far left the
    // placeholder or the client area reaches.
    rc.left = std::max(rc.left, kTreeRight + 1);
    rc.top = std::max(rc.top, 0);
    rc.bottom = std::min(rc.bottom, height());
    rc.right = std::min(rc.right, width());
    return rc;
}

void CMonitorWnd::OnSize(int, int, int)
{
    if (!m_bCreated)
        return;
    m_pTree->setGeometry(TreeRect().ToQRect());
    m_wndMap.setGeometry(MapRect().ToQRect());
    m_wndMap.update();
}

void CMonitorWnd::OnDocumentComplete()
{
    if (!m_pScriptView)
        return;
    // Runs after each successful load, so the caller is pointed at the view again whenever the map
    // is navigated.
    m_scriptCaller.m_bDocReady = 1;
    m_scriptCaller.SetDocument(m_pScriptView);
}

bool CMonitorWnd::IsTreeItem(HTREEITEM item) const
{
    // The walk compares pointers and does not dereference item, so a pointer kept from an earlier
    // click can be tested even if its item has been deleted.
    if (!item || !m_pTree)
        return false;
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
        if (*it == item)
            return true;
    return false;
}

HTREEITEM CMonitorWnd::FindVehicleItem(const std::string& vehicleId) const
{
    if (!m_pTree)
        return nullptr;
    // Top level items are groups and are passed over, so a group whose data equals a vehicle id is
    // not returned.
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
        if (m_pTree->GetParentItem(*it) && ItemVehicleId(*m_pTree, *it) == vehicleId)
            return *it;
    return nullptr;
}

// --- The tree ---------------------------------------------------------------

void CMonitorWnd::OnTreeCheck(const NotifyInfo& info)
{
    // Sent once per toggle by the user; the states set here send nothing, so
    // nothing cascades further than this.
    auto item = static_cast<HTREEITEM>(info.treeItem);
    if (!m_pTree || !IsTreeItem(item))
        return;
    const bool bChecked = info.checked;
    m_pTree->SelectItem(item);
    if (m_pTree->ItemHasChildren(item)) {
        for (HTREEITEM child = m_pTree->GetChildItem(item); child; child = m_pTree->GetNextSiblingItem(child)) {
            m_pTree->SetCheck(child, bChecked);
            ShowVehicleOnMap(bChecked, child);
        }
    }
    HTREEITEM parent = m_pTree->GetParentItem(item);
    // Unchecking a vehicle clears its group too. With three vehicles checked, unchecking one
    // leaves two checked and on the map under an unchecked group; checking it again does not check
    // the group.
    if (bChecked)
        m_pTree->SelectItem(item);
    else if (parent)
        m_pTree->SetCheck(parent, false);
    // Does nothing for a group, which has no parent; its vehicles were handled in the loop above.
    ShowVehicleOnMap(bChecked, item);
}

void CMonitorWnd::ShowVehicleOnMap(bool bShow, HTREEITEM item)
{
    if (!m_pTree || !item || !m_pTree->GetParentItem(item))
        return;
    // Looked up at each call, so the map gets the position the record holds now; an id without a
    // record leaves the map unchanged.
    const VehicleRecord* pVehicle = m_pRecords->FindVehicle(ItemVehicleId(*m_pTree, item));
    if (!pVehicle)
        return;
    if (bShow)
        MapPosVhcIcon(m_pScriptView, pVehicle->id.str(), pVehicle->lat.str(), pVehicle->lng.str(),
            pVehicle->posinfo.str(), pVehicle->code.str(), pVehicle->dir.str());
    else
        MapRemoveVhc(m_pScriptView, pVehicle->id.str());
}

void CMonitorWnd::OnTreeDblClk(const NotifyInfo&)
{
    // Goes by the tree's selection, not by the item in the notification.
    HTREEITEM item = m_pTree ? m_pTree->GetSelectedItem() : nullptr;
    if (!item)
        return;
    if (const VehicleRecord* pVehicle = m_pRecords->FindVehicle(ItemVehicleId(*m_pTree, item)))
        MapPosCenter2(m_pScriptView, pVehicle->lat.str(), pVehicle->lng.str());
}

void CMonitorWnd::OnTreeRClick(const NotifyInfo& info)
{
    if (!m_pTree)
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_MONITOR_EDIT_VEHICLE, "修改车辆信息");
    menu.AppendMenu(MF_STRING, ID_MONITOR_CLEAR_MARKERS, "清空地图上的标注点");
    // The menu runs its own loop, in which the page may be deleted; members are touched again once
    // this pointer has been checked.
    QPointer<CMonitorWnd> self(this);
    const int nCommand = menu.TrackPopupMenu(m_pTree->viewport()->mapToGlobal(info.pos), this, true);
    if (!self || !m_pTree)
        return;
    // Hit-tested after the menu has closed, at the place of the click, so it names an item the
    // tree holds now. It must be set before SendCommand, because OnEditVehicle reads it.
    m_hMenuItem = m_pTree->HitTest(info.pos);
    if (nCommand != 0)
        SendCommand(nCommand);
}

void CMonitorWnd::ClearMarkers()
{
    // Takes the markers off the map alone; their records stay in the list.
    for (const MarkerRecord* pMarker = m_pRecords->Markers(); pMarker; pMarker = pMarker->next)
        MapDelUserMarker(m_pScriptView, pMarker->id.str());
}

// --- The vehicle edit --------------------------------------------------------

void CMonitorWnd::OnEditVehicle()
{
    HTREEITEM item = IsTreeItem(m_hMenuItem) ? m_hMenuItem : nullptr;
    const std::string vehicleId = item ? ItemVehicleId(*m_pTree, item) : std::string();
    // A group, an item that is gone and an id without a record all leave this null and end in the
    // same message.
    const VehicleRecord* pVehicle = item && m_pTree->GetParentItem(item) ? m_pRecords->FindVehicle(vehicleId) : nullptr;
    if (!pVehicle) {
        kit::MessageBox(this, "当前无车辆可以修改！", g_strBoxName, MB_OK);
        return;
    }
    // A text "A123(007)" gives the plate "A123" and the number 7, as the digits are read as a
    // decimal integer.
    const VehicleLabel label = ParseVehicleLabel(m_pTree->GetItemText(item));

    // Only the vehicle's id is kept across the dialog and the request: the
    // vehicle and its item may go while either runs.
    CChangeCodeDlg dlg;
    dlg.m_strPlate = label.strPlate;
    dlg.m_nNbId = label.nNumber;
    dlg.m_strCarType = pVehicle->carType.str();
    dlg.m_strDecideCount = pVehicle->decideCount.str();
    QPointer<CMonitorWnd> self(this);
    if (dlg.DoModal(this) != IDOK || !self)
        return;
    const std::string nbId = dlg.m_strNbId;
    const std::string decideCount = dlg.m_strDecideCount;
    const std::string carType = dlg.m_strCarType;
    // The dialog may have outlasted the record, so it is fetched again; the request is then built
    // from its present contents and the three edited values.
    pVehicle = m_pRecords->FindVehicle(vehicleId);
    if (!pVehicle || !FindVehicleItem(vehicleId))
        return;

    const net::Reply reply = PostOrSay(this, g_strClientUrl,
        VehicleInfoRequest(VehicleEditValues(*pVehicle, nbId, decideCount, carType), std::nullopt),
        { .postFailed = net::Say::Text("连接服务器失败"),
            .unparsable = net::Say::Text("设置失败"),
            .refused = net::Say::TextThenMsg("错误信息:") });
    if (reply.outcome != net::Outcome::Success || !self)
        return;
    // Fetched once more, as the pointer from before the request may no longer be valid.
    VehicleRecord* pChanged = m_pRecords->FindVehicle(vehicleId);
    HTREEITEM changedItem = FindVehicleItem(vehicleId);
    if (!pChanged || !changedItem)
        return;
    pChanged->nb_ID = nbId;
    pChanged->decideCount = decideCount;
    pChanged->carType = carType;
    // Written in the same plate(number) form that ParseVehicleLabel takes apart at the next edit.
    m_pTree->SetItemText(changedItem, pChanged->code.str() + "(" + pChanged->nb_ID.str() + ")");
    if (m_pHost && m_pDriverSearch) {
        // Runs after the record has its new values, since FormatVehicleLabel is given just the id.
        for (const std::unique_ptr<DriverRecord>& pDriver : m_pDriverSearch->m_vecDrivers)
            if (pDriver && pDriver->vehicleID == vehicleId)
                pDriver->vehicleText = m_pHost->FormatVehicleLabel(vehicleId);
    }
    if (CScrollWndRWD* pCards = BoardCardPanel()) {
        pCards->SetVScrollPos(0);
        pCards->update();
        pCards->LayoutCards(-1);
    }
}
