#include "records/markerwnd.h"

#include "app/browser/mapscript.h"
#include "app/browser/pagescript.h"
#include "app/model/records.h"
#include "app/net/confini.h"
#include "app/net/postreply.h"
#include "app/net/session.h"
#include "app/pagehost.h"
#include "app/postorsay.h"
#include "kit/combobox.h"
#include "kit/dataexchange.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "records/contractwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"
#include "rules/markerrules.h"

#include <QHeaderView>
#include <QPointer>

#include <algorithm>

namespace {

constexpr int kListIcons = 183;
// The list shows at least this many rows, however little room the page
// leaves the map.
constexpr int kListMinRows = 3;
// The map's distance from the block above it and from the page's edges.
constexpr int kMapGap = 6;
constexpr int kMapMargin = 2;

} // namespace

CMarkerWnd::CMarkerWnd()
{
    OnCommand(IDC_BTN_ADD, &CMarkerWnd::OnAdd);
    OnCommand(IDC_BTN_DEL, &CMarkerWnd::OnDelete);
    OnCommand(IDC_BTN_XLQU_XX_DAORU, &CMarkerWnd::OnImportCircle);
    OnCommand(IDC_BTN_XLQU_XX_DAORU_1, &CMarkerWnd::OnImportRect);
    OnCommand(IDC_BTN_XLQY_SUB_REFRESH, &CMarkerWnd::OnRefresh);
    OnNotify(IDC_LSTCTRL_XLQY_LIST, NM_CLICK, &CMarkerWnd::OnListClick);
    OnNotify(IDC_LSTCTRL_XLQY_LIST, NM_DBLCLK, &CMarkerWnd::OnListDblClk);
}

CMarkerWnd::~CMarkerWnd() = default;

void CMarkerWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_XIELIAO;
}

int CMarkerWnd::OnCreate()
{
    ShowDlgItem(IDC_BTN_XLQY_SUB_RETURN, false);
    ShowDlgItem(IDC_STA_XLQY_XX_MI, false);

    m_ImageList.Create(16, 16);
    m_ImageList.Add(kListIcons, QColor(Qt::black));
    if (CListCtrl* pList = List()) {
        pList->SetImageList(&m_ImageList);
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        pList->SetSingleSelection(false);
    }

    // The map is the dispatch server's page on its HTTP port; conf.ini is
    // the program's own (ConfIniPath), whatever the current folder.
    m_strMapUrl = MapAddress();
    // The controls below the list follow it; the skin's map placeholder is
    // not one of them.
    if (CListCtrl* pList = List()) {
        m_rcListSkin = pList->geometry();
        const QWidget* pPlace = GetDlgItem(IDC_HTMLCTRL_1);
        for (QObject* child : children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && w != pPlace && w->geometry().top() >= m_rcListSkin.bottom())
                m_belowList.emplace_back(w, w->geometry());
        }
    }
    // The browser takes the place of the skin's placeholder, which stays
    // hidden.
    if (QWidget* pPlace = GetDlgItem(IDC_HTMLCTRL_1)) {
        m_wndMap.CreateBrowser(CRect(pPlace->geometry()), this, IDC_HTMLCTRL_1);
        pPlace->hide();
    } else {
        m_wndMap.CreateBrowser(CRect(254, 781, 460, 816), this, IDC_HTMLCTRL_1);
    }
    m_wndMap.Navigate(m_strMapUrl);

    if (auto* pKind = GetDlgItemAs<CComboBox>(IDC_CMB_SHUXING)) {
        pKind->AddString("厂区");
        pKind->AddString("工地");
    }
    if (CListCtrl* pList = List()) {
        pList->InsertColumn(0, "编号", LVCFMT_LEFT, 70);
        pList->InsertColumn(1, "标注名称", LVCFMT_LEFT, 120);
        pList->InsertColumn(2, "属性", LVCFMT_LEFT, 60);
        pList->SetWholeColumns({ 0 });
    }

    EnableDlgItem(IDC_BTN_ADD, true);
    EnableDlgItem(IDC_BTN_DEL, true);
    for (int id :
        { IDC_BTN_XLQY_SUB_SEARCH, IDC_BTN_XLQY_SUB_UPDATE, IDC_BTN_XLQY_SUB_REFRESH, IDC_BTN_XLQY_SUB_RETURN })
        EnableDlgItem(id, false);
    return 0;
}

void CMarkerWnd::OnSize(int, int cx, int cy)
{
    CListCtrl* pList = List();
    if (!pList || m_rcListSkin.isEmpty())
        return;
    // The block below the list, from the list's bottom to the bottom of its
    // lowest control, as the skin has it.
    int nBlockBottom = m_rcListSkin.y() + m_rcListSkin.height();
    for (const auto& [w, rc] : m_belowList)
        if (w && !w->isHidden())
            nBlockBottom = std::max(nBlockBottom, rc.y() + rc.height());
    const int nBlock = nBlockBottom - (m_rcListSkin.y() + m_rcListSkin.height());
    // The list gives up height to the map, down to a few rows, and grows no
    // taller than the skin has it.
    const int nRow = std::max(pList->fontMetrics().height() + 4, 20);
    const int nHeader = pList->header()->isHidden() ? 0 : pList->header()->sizeHint().height();
    const int nListMin = nHeader + kListMinRows * nRow + 2 * pList->frameWidth();
    const int nRoom = cy - m_rcListSkin.y() - nBlock - kMapGap - kMapMinHeight - kMapMargin;
    const int nList = std::max(nListMin, std::min(m_rcListSkin.height(), nRoom));
    // The kit laid the list's width out; its height is the page's.
    QRect rcList = pList->geometry();
    rcList.setHeight(nList);
    pList->setGeometry(rcList);
    const int dy = nList - m_rcListSkin.height();
    for (const auto& [w, rc] : m_belowList)
        if (w)
            w->setGeometry(rc.translated(0, dy));
    const int nMapTop = rcList.y() + nList + nBlock + kMapGap;
    m_wndMap.setGeometry(kMapMargin, nMapTop, std::max(0, cx - 2 * kMapMargin), std::max(0, cy - kMapMargin - nMapTop));
}

void CMarkerWnd::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_EDT_XLQY_XX_GDMC, m_strName);
    DDX_Text(dx, IDC_EDT_XLQY_XX_ZXJD, m_corners.strLng1);
    DDX_Text(dx, IDC_EDT_XLQY_XX_ZXWD, m_corners.strLat1);
    DDX_Text(dx, IDC_EDT_XLQY_XX_YSJD, m_corners.strLng2);
    DDX_Text(dx, IDC_EDT_XLQY_XX_YSWD, m_corners.strLat2);
    DDX_Text(dx, IDC_EDT_XLQY_XX_CHANG, m_strRadius);
    DDX_Text(dx, IDC_EDT_ID, m_strNumber);
    DDX_Text(dx, IDC_CMB_SHUXING, m_strKind);
}

std::string CMarkerWnd::MapAddress()
{
    const std::string conf = ConfIniPath();
    return "http://" + ReadConfValue(conf, "login", "server1") + ":" + ReadConfValue(conf, "login", "port1")
        + "/Tarnel/jsp/map2.jsp";
}

void CMarkerWnd::ReloadMap()
{
    m_strDrawnId.clear();
    m_strMapUrl = MapAddress();
    if (IsCreated())
        m_wndMap.Navigate(m_strMapUrl);
}

void CMarkerWnd::OnMarkerChanged(const std::string& id, const std::string& mode)
{
    // The map has no call that takes a drawn rectangle away.
    if (!m_strDrawnId.empty() && id == m_strDrawnId && mode != "add") {
        ReloadMap();
        return;
    }
    MapMarkerRefresh(&m_wndMap, id, mode);
}

void CMarkerWnd::SetPageHost(const PageHost* pHost)
{
    m_pHost = pHost;
}

void CMarkerWnd::SetComboPages(CContractWnd* pContractPage, CTaskSheetWnd* pTaskSheet)
{
    m_pContractPage = pContractPage;
    m_pTaskSheet = pTaskSheet;
}

CListCtrl* CMarkerWnd::List() const
{
    return GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_XLQY_LIST);
}

void CMarkerWnd::Box(const std::string& text)
{
    kit::MessageBox(this, text, g_strBoxName, MB_OK);
}

void CMarkerWnd::OnRefresh()
{
    CListCtrl* pList = List();
    if (!pList)
        return;
    const CListCtrl::Place place = pList->SavePlace();
    pList->DeleteAllItems();
    std::vector<std::vector<std::string>> rows;
    for (const MarkerRecord* m = m_pRecords->Markers(); m; m = m->next)
        rows.push_back({ m->id, m->name, markerrules::KindText(m->flag) });
    // Each marker above the ones before it.
    std::reverse(rows.begin(), rows.end());
    pList->InsertRows(0, rows);
    pList->RestorePlace(place);
}

void CMarkerWnd::OnAdd()
{
    if (m_pHost)
        m_pHost->OpenMonitorPage();
}

void CMarkerWnd::OnListClick(const NotifyInfo&)
{
    CListCtrl* pList = List();
    if (!pList)
        return;
    // The lowest selected row is the one shown.
    const std::vector<int> selected = pList->GetSelectedItems();
    if (selected.empty())
        return;
    if (const MarkerRecord* m = m_pRecords->FindMarker(pList->GetItemText(selected.back(), 0), true))
        ShowMarker(*m);
}

void CMarkerWnd::ShowMarker(const MarkerRecord& marker)
{
    if (CListCtrl* pList = List()) {
        for (int i = 0; i < pList->GetItemCount(); ++i) {
            if (pList->GetItemText(i, 0) == marker.id.str()) {
                pList->SetItemSelected(i, true);
                break;
            }
        }
    }
    m_strName = marker.name;
    m_corners = { marker.lng1, marker.lat1, marker.lng2, marker.lat2 };
    m_strNumber = marker.id;
    if (marker.flag == "1")
        m_strKind = "工地";
    else if (marker.flag == "0")
        m_strKind = "厂区";
    UpdateData(false);
}

void CMarkerWnd::ClearForm()
{
    for (std::string* text : { &m_strName, &m_strRadius, &m_strNumber, &m_strKind })
        text->clear();
    m_corners = {};
    if (IsCreated())
        UpdateData(false);
}

void CMarkerWnd::OnListDblClk(const NotifyInfo&)
{
    UpdateData(true);
    const std::optional<std::string> script = markerrules::ShowRectangleScript(m_corners);
    if (!script) {
        Box(markerrules::kBadCoordinates);
        return;
    }
    m_strDrawnId = m_strNumber;
    RunPageScript(&m_wndMap, *script);
}

void CMarkerWnd::OnImportCircle()
{
    UpdateData(true);
    if (const std::optional<std::string> problem = markerrules::RadiusProblem(m_strRadius)) {
        Box(*problem);
        return;
    }
    const std::string radius = m_strRadius;
    const QPointer<CMarkerWnd> self(this);
    const std::optional<std::string> value = GetPageElement(&m_wndMap, "lat");
    if (!self || !value)
        return;
    const markerrules::Import import = markerrules::ImportCircle(*value, radius);
    if (import.strMessage) {
        Box(*import.strMessage);
        return;
    }
    m_corners = import.corners;
    RunPageScript(&m_wndMap, import.strScript);
    UpdateData(false);
}

void CMarkerWnd::OnImportRect()
{
    UpdateData(true);
    const QPointer<CMarkerWnd> self(this);
    const std::optional<std::string> zuoshang = GetPageElement(&m_wndMap, "zuoshang");
    if (!self)
        return;
    // The south-east corner is asked for only when there is a north-west one.
    std::optional<std::string> youxia;
    if (zuoshang && !zuoshang->empty()) {
        youxia = GetPageElement(&m_wndMap, "youxia");
        if (!self)
            return;
    }
    const markerrules::Import import = markerrules::ImportRectangle(zuoshang, youxia);
    if (import.strMessage) {
        Box(*import.strMessage);
        return;
    }
    m_corners = import.corners;
    UpdateData(false);
}

std::vector<std::string> CMarkerWnd::SelectedIds() const
{
    std::vector<std::string> ids;
    if (const CListCtrl* pList = List())
        for (int row : pList->GetSelectedItems())
            ids.push_back(pList->GetItemText(row, 0));
    return ids;
}

void CMarkerWnd::OnDelete()
{
    // The markers are taken by id before the first box: what the boxes'
    // waits bring (a marker notice refilling the list) changes nothing about
    // which markers are deleted.
    const std::vector<std::string> ids = SelectedIds();
    if (ids.empty()) {
        Box("请先选中，然后操作！");
        OnRefresh();
        return;
    }
    const QPointer<CMarkerWnd> self(this);
    const int answer = kit::MessageBox(this, "您确定要删除所选中的区域数据吗？", g_strBoxName, MB_OKCANCEL);
    if (!self)
        return;
    if (answer != IDOK) {
        OnRefresh();
        return;
    }
    for (const std::string& id : ids) {
        DeleteOne(id);
        if (!self)
            return;
    }
    OnRefresh();
    // No row stays aimed at by the next delete.
    if (CListCtrl* pList = List())
        pList->SelectNone();
}

bool CMarkerWnd::DeleteOne(const std::string& id)
{
    const MarkerRecord* pMarker = m_pRecords->FindMarker(id, true);
    if (!pMarker) {
        Box("未找到该数据，建议注销重新登录！");
        return false;
    }
    // Both requests are made before either is posted; the record is not
    // used after that.
    const Json::Value check = markerrules::MarkerCheckRequest(*pMarker);
    const Json::Value remove = markerrules::MarkerDeleteRequest(*pMarker);

    // A failed check is not said.
    const net::Say notAllowed = net::Say::Text("你的权限级别不能删除该标注");
    if (PostOrSay(this, g_strClientUrl, check, { .unparsable = notAllowed, .refused = notAllowed }).outcome
        != net::Outcome::Success)
        return false;

    const net::Reply reply = PostOrSay(this, g_strClientUrl, remove,
        { .postFailed = net::Say::Text("服务器繁忙，请稍后再试！"),
            .unparsable = net::Say::ReplyMsg(),
            .refused = net::Say::ReplyMsg() });
    if (reply.outcome != net::Outcome::Success)
        return false;
    m_pRecords->DeleteMarker(id);
    OnMarkerChanged(id, "del");
    if (m_strNumber == id)
        ClearForm();
    if (m_pContractPage)
        m_pContractPage->FillSiteCombo();
    if (m_pTaskSheet)
        m_pTaskSheet->FillPlantCombo();
    return true;
}
