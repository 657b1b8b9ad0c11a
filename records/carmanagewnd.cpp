#include "records/carmanagewnd.h"

#include "app/model/records.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/net/vehicleinforequest.h"
#include "app/pagehost.h"
#include "app/postorsay.h"
#include "app/support/jsonutil.h"
#include "kit/combobox.h"
#include "kit/controlutil.h"
#include "kit/dataexchange.h"
#include "kit/seams.h"
#include "records/driversearchwnd.h"
#include "res/resource.h"
#include "rules/recordrules.h"

#include <exception>

CCarManageWnd::CCarManageWnd()
{
    OnCommand(IDC_BTN_CAR_MANAGE_SEARCH, &CCarManageWnd::OnSetVehicleState);
    OnNotify(IDC_TREECTRL_CAR_LIST, TVN_SELCHANGED, &CCarManageWnd::OnTreeSelChanged);
}

CCarManageWnd::~CCarManageWnd() = default;

void CCarManageWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_CAR_MANAGE;
}

void CCarManageWnd::SetPageHost(const PageHost* pHost)
{
    m_pHost = pHost;
}

void CCarManageWnd::SetDriverSearch(CDriverSearchWnd* pDriverSearch)
{
    m_pDriverSearch = pDriverSearch;
}

void CCarManageWnd::SetTreeImages(const CImageList* pImages)
{
    m_pTreeImages = pImages;
}

int CCarManageWnd::OnCreate()
{
    if (auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_CAR_MANAGE_LEIBIE)) {
        pCombo->ResetContent();
        for (const char* kind : recordrules::kVehicleKinds)
            pCombo->AddString(kind);
        pCombo->SetCurSel(0);
    }
    if (CTreeCtrl* pTree = Tree()) {
        // Items are renamed only by the program, never in place.
        pTree->setRootIsDecorated(true);
        if (m_pTreeImages)
            pTree->SetImageList(m_pTreeImages);
    }
    return 0;
}

namespace {

// The form's controls, each with the field it shows: member(x) is the field
// in the form's texts or in the vehicle.
template <class Visit> void ForEachControl(Visit&& visit)
{
    visit(IDC_EDT_CAR_MANAGE_CPH, [](auto& v) { return &v.code; });
    visit(IDC_EDT_CAR_MANAGE_BIANHAO, [](auto& v) { return &v.nb_ID; });
    visit(IDC_EDT_CAR_MANAGE_FANGLIANG, [](auto& v) { return &v.decideCount; });
    visit(IDC_CMB_CAR_MANAGE_LEIBIE, [](auto& v) { return &v.carType; });
}

} // namespace

void CCarManageWnd::DoDataExchange(CDataExchange& dx)
{
    ForEachControl([&](int id, auto member) { DDX_Text(dx, id, *member(m_form)); });
}

CTreeCtrl* CCarManageWnd::Tree() const
{
    return GetDlgItemAs<CTreeCtrl>(IDC_TREECTRL_CAR_LIST);
}

namespace {

// Depth first from item across its following siblings. Every vehicle
// message of a login asks of a tree of thousands of items: the siblings are
// walked by index and the texts compared as the tree holds them.
template <class Match> HTREEITEM FindItem(const CTreeCtrl& tree, HTREEITEM item, const Match& match)
{
    if (!item)
        return nullptr;
    QTreeWidgetItem* parent = item->parent();
    const int count = parent ? parent->childCount() : tree.topLevelItemCount();
    for (int i = parent ? parent->indexOfChild(item) : tree.indexOfTopLevelItem(item); i >= 0 && i < count; ++i) {
        HTREEITEM sibling = parent ? parent->child(i) : tree.topLevelItem(i);
        if (match(sibling->text(0)))
            return sibling;
        if (sibling->childCount() > 0) {
            if (HTREEITEM found = FindItem(tree, sibling->child(0), match))
                return found;
        }
    }
    return nullptr;
}

// The first vehicle of the records whose "plate(internal number)" is the
// text.
VehicleRecord* FindVehicleByText(const PlantRecords& records, const std::string& text)
{
    for (VehicleRecord* p = records.Vehicles(); p; p = p->next)
        if (recordrules::VehicleText(p->code, p->nb_ID) == text)
            return p;
    return nullptr;
}

} // namespace

HTREEITEM CCarManageWnd::FindTreeItemByText(HTREEITEM item, const std::string& text) const
{
    const CTreeCtrl* pTree = Tree();
    if (!pTree)
        return nullptr;
    const QString wanted = kit::Q(text);
    return FindItem(*pTree, item, [&wanted](const QString& itemText) { return itemText == wanted; });
}

HTREEITEM CCarManageWnd::FindTreeItemByPrefix(HTREEITEM item, const std::string& text) const
{
    const CTreeCtrl* pTree = Tree();
    if (!pTree)
        return nullptr;
    const QString wanted = kit::Q(text);
    return FindItem(*pTree, item, [&wanted](const QString& itemText) { return itemText.startsWith(wanted); });
}

HTREEITEM CCarManageWnd::RootItem() const
{
    const CTreeCtrl* pTree = Tree();
    if (!pTree)
        return nullptr;
    // The item kept at the login, while it is still in the tree; else the
    // tree's first item.
    if (m_hRootItem && pTree->indexOfTopLevelItem(m_hRootItem) >= 0)
        return m_hRootItem;
    return pTree->GetRootItem();
}

void CCarManageWnd::InsertVehicleItem(const std::string& groupName, const std::string& text)
{
    CTreeCtrl* pTree = Tree();
    if (!pTree)
        return;
    HTREEITEM root = RootItem();
    HTREEITEM group = FindTreeItemByText(root, groupName);
    pTree->InsertItem(text, 8, 8, group ? group : root);
}

HTREEITEM CCarManageWnd::FindVehicleItem(const VehicleRecord& vehicle) const
{
    HTREEITEM root = RootItem();
    if (HTREEITEM item = FindTreeItemByText(root, recordrules::VehicleText(vehicle.code, vehicle.nb_ID)))
        return item;
    if (HTREEITEM item = FindTreeItemByPrefix(root, vehicle.code + "("))
        return item;
    return FindTreeItemByText(root, vehicle.code);
}

void CCarManageWnd::ClearForm()
{
    m_form = {};
    m_strSelVehicleId.clear();
    if (IsCreated())
        UpdateData(false);
}

void CCarManageWnd::OnTreeSelChanged(const NotifyInfo& info)
{
    const CTreeCtrl* pTree = Tree();
    auto item = static_cast<HTREEITEM>(info.treeItem);
    const VehicleRecord* pVehicle = pTree && item ? FindVehicleByText(*m_pRecords, pTree->GetItemText(item)) : nullptr;
    if (!pVehicle) {
        m_strSelVehicleId.clear();
        return;
    }
    m_strSelVehicleId = pVehicle->id;
    ForEachControl([&](int id, auto member) { SetDlgItemText(id, *member(*pVehicle)); });
    // A kind the combo offers is also selected in its list; another is shown
    // as the combo's text only, so that "确定" sends it back as it is.
    if (auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_CAR_MANAGE_LEIBIE)) {
        const int nKind = recordrules::VehicleKindIndex(pVehicle->carType);
        if (nKind >= 0)
            pCombo->SetCurSel(nKind);
        pCombo->SetWindowText(pVehicle->carType);
    }
    UpdateData(true);
}

net::Reply CCarManageWnd::PostVehicleChange(const VehicleRecord& vehicle, const std::string& flag)
{
    const Json::Value request
        = VehicleInfoRequest(VehicleEditValues(vehicle, m_form.nb_ID, m_form.decideCount, m_form.carType), flag);
    return PostOrSay(this, g_strClientUrl, request, { .postFailed = net::Say::Text("连接服务器失败") });
}

void CCarManageWnd::OnSetVehicleState()
{
    UpdateData(true);
    // The vehicle is looked up afresh: it may have been removed since it
    // was selected.
    const std::string strId = m_strSelVehicleId;
    if (strId.empty() || !m_pRecords->FindVehicle(strId))
        return;
    if (recordrules::RatedLoadNeedsQuestion(m_form.decideCount)
        && kit::MessageBox(this, "运输方量小于或等于0，是否继续派车", g_strBoxName, MB_YESNO) != IDYES)
        return;
    const VehicleRecord* pVehicle = m_pRecords->FindVehicle(strId);
    if (!pVehicle)
        return;

    net::Reply reply = PostVehicleChange(*pVehicle, "0");
    if (reply.outcome == net::Outcome::PostFailed) {
        UpdateData(false);
        return;
    }
    if (reply.outcome == net::Outcome::Refused && reply.strMsg.find("该编号本站已存在") != std::string::npos) {
        // The number is used by another vehicle of the plant: taken over
        // only when the user agrees and the server then accepts it.
        if (kit::MessageBox(this, "该编号已存在,车辆是否重复使用该编号？", g_strBoxName, MB_YESNO) != IDYES) {
            UpdateData(false);
            return;
        }
        pVehicle = m_pRecords->FindVehicle(strId);
        if (!pVehicle)
            return;
        reply = PostVehicleChange(*pVehicle, "1");
        if (reply.outcome == net::Outcome::PostFailed) {
            UpdateData(false);
            return;
        }
    }

    if (reply.outcome == net::Outcome::Unparsable)
        kit::MessageBox(this, "设置失败", g_strBoxName, MB_OK);
    else if (reply.outcome == net::Outcome::Success) {
        if (VehicleRecord* pChanged = m_pRecords->FindVehicle(strId))
            ApplyLocally(*pChanged);
    } else
        kit::MessageBox(this, "错误信息:" + reply.strMsg, g_strBoxName, MB_OK);
    UpdateData(false);
}

void CCarManageWnd::ApplyLocally(VehicleRecord& vehicle)
{
    // The item is found by the vehicle's text before the change.
    HTREEITEM item = FindVehicleItem(vehicle);
    ForEachControl([&](int id, auto member) {
        // The plate is only shown.
        if (id != IDC_EDT_CAR_MANAGE_CPH)
            *member(vehicle) = *member(m_form);
    });
    if (CTreeCtrl* pTree = Tree(); pTree && item)
        pTree->SetItemText(item, recordrules::VehicleText(vehicle.code, vehicle.nb_ID));
    if (!m_pHost || !m_pDriverSearch)
        return;
    const std::string label = m_pHost->FormatVehicleLabel(vehicle.id);
    for (const auto& pRow : m_pDriverSearch->m_vecDrivers)
        if (pRow && pRow->vehicleID == vehicle.id.str())
            pRow->vehicleText = label;
}
