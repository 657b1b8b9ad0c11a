// The main window's refills of the pages from the record lists, and the
// small removals and marker calls that go with them.

#include "app/mainwnd.h"

#include "app/browser/mapscript.h"
#include "app/model/loadapply.h"
#include "app/model/loadindex.h"
#include "app/model/recordlist.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/recordtrees.h"
#include "app/treeindex.h"
#include "app/treesearch.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/taskcardwnd.h"
#include "kit/listctrl.h"
#include "kit/treectrl.h"
#include "records/carmanagewnd.h"
#include "records/contractwnd.h"
#include "records/customereditwnd.h"
#include "records/customersearchwnd.h"
#include "records/driversearchwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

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
    std::reverse(rows.begin(), rows.end());
    list.InsertRows(0, rows);
}

void ExchangeToControls(CUIWnd* pPage)
{
    if (pPage && pPage->IsCreated())
        pPage->UpdateData(false);
}

} // namespace

void CMainWnd::RefillCustomerList()
{
    if (!m_pCustomerSearch)
        return;
    if (auto* pList = m_pCustomerSearch->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_USER_SEARCH_MAIN)) {
        // The list stays matched to the filters its boxes show.
        const recordrules::CustomerFilters filters = m_pCustomerSearch->ShownFilters();
        const CListCtrl::Place place = pList->SavePlace();
        pList->DeleteAllItems();
        std::vector<std::vector<std::string>> rows;
        for (g_pCustomerCur = g_pCustomerHead; g_pCustomerCur; g_pCustomerCur = g_pCustomerCur->next)
            if (recordrules::CustomerPassesFilters(*g_pCustomerCur, filters))
                rows.push_back(CustomerListRow(*g_pCustomerCur));
        InsertEachAtTop(*pList, std::move(rows));
        pList->RestorePlace(place);
    }
    g_pCustomerCur = nullptr;
    m_pCustomerSearch->FillNameCombo();
}

void CMainWnd::RefillContractTree()
{
    CTreeCtrl* pTree = m_pContractWnd ? m_pContractWnd->ContractTree() : nullptr;
    if (!pTree)
        return;
    const CTreeCtrl::Place place = pTree->SavePlace();
    const std::string selected = recordtrees::ItemKey(pTree->GetSelectedItem());
    pTree->DeleteAllItems();
    {
        LoadIndex index;
        index.Build();
        TreeIndex tree(pTree);
        for (const ContractRecord* c = g_pContractHead; c; c = c->next) {
            std::string parentText = ContractParentText(*c, index);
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

void CMainWnd::RefillMonitorTree()
{
    if (!m_pMonitorWnd)
        return;
    if (CTreeCtrl* pTree = m_pMonitorWnd->m_pTree) {
        const CTreeCtrl::Place place = pTree->SavePlace();
        pTree->DeleteAllItems();
        TreeIndex tree(pTree);
        for (g_pGroupCur = g_pGroupHead; g_pGroupCur; g_pGroupCur = g_pGroupCur->next)
            tree.TopItem(g_pGroupCur->groupname, kImageGroup);
        for (const VehicleRecord* v = g_pVehicleHead; v; v = v->next) {
            // What the page reads from a vehicle item: the label as text, the
            // id as item data.
            HTREEITEM item
                = tree.AddChild(tree.TopItem(v->groupname, kImageGroup), v->code + "(" + v->nb_ID + ")", kImageVehicle);
            pTree->SetItemData(item, static_cast<DWORD_PTR>(std::strtoull(v->id.c_str(), nullptr, 10)));
        }
        pTree->RestorePlace(place);
    }
    g_pGroupCur = nullptr;
    if (CListCtrl* pList = m_pMonitorWnd->m_pInfoList) {
        pList->DeleteAllItems();
        // The columns the page names: plate, SIM, terminal and group; the
        // position reports find a row by its plate.
        std::vector<std::vector<std::string>> rows;
        for (g_pVehicleCur = g_pVehicleHead; g_pVehicleCur; g_pVehicleCur = g_pVehicleCur->next) {
            const VehicleRecord& v = *g_pVehicleCur;
            rows.push_back({ v.code, "", "", v.sim, v.terminalid, v.groupname });
        }
        InsertEachAtTop(*pList, std::move(rows));
    }
    g_pVehicleCur = nullptr;
    ExchangeToControls(m_pMonitorWnd);
}

void CMainWnd::RefillTaskTree()
{
    CTreeCtrl* pTree = m_pTaskSheet ? m_pTaskSheet->TaskTree() : nullptr;
    if (!pTree)
        return;
    // A query's result stays until the clerk leaves it, brought up to date.
    if (m_pTaskSheet->InQueryView()) {
        m_pTaskSheet->FillQueryResult();
        return;
    }
    std::vector<recordtrees::TaskEntry> entries;
    {
        LoadIndex index;
        index.Build();
        for (const TaskRecord* t = g_pTaskHead; t; t = t->next) {
            TaskTreeTexts texts = TaskTreeTextsOf(*t, index);
            entries.push_back({ std::move(texts.customer), std::move(texts.contract), t->bianhao });
        }
    }
    // Only the tree is filled: a form the clerk is typing into keeps its
    // text.
    recordtrees::RefillTaskItems(*pTree, std::move(entries));
}

bool CMainWnd::DeleteTask(TaskRecord*, const std::string& taskNo)
{
    // The task's card goes with it (hidden now, deleted by the event loop).
    const bool bRemoved = RemoveTask(taskNo);
    if (m_pDispatchBoard && m_pDispatchBoard->IsCreated())
        m_pDispatchBoard->RelayoutCards();
    return bRemoved;
}

void CMainWnd::OnVehicleDeleted(VehicleRecord* pHead, const std::string& vehicleId)
{
    VehicleRecord* vehicle = pHead;
    while (vehicle && vehicle->id != vehicleId)
        vehicle = vehicle->next;
    if (vehicle) {
        const std::string code = vehicle->code;
        CTreeCtrl* pTree = m_pCarManage ? m_pCarManage->Tree() : nullptr;
        if (HTREEITEM item = FindVehicleTreeItem(pTree, code)) {
            pTree->SetItemText(item, code);
        } else {
            // No card may keep an icon of a record that is about to go.
            for (TaskRecord* t = g_pTaskHead; t; t = t->next)
                if (t->card)
                    while (t->card->RemoveVehicleIcon(vehicleId)) { }
            recordlist::Remove(g_pVehicleHead, &g_pVehicleTail, { &g_pVehicleCur },
                [vehicle](const VehicleRecord& v) { return &v == vehicle; });
        }
    }
    if (m_pDispatchBoard && m_pDispatchBoard->IsCreated())
        m_pDispatchBoard->RelayoutCards();
    if (m_pCarState && m_pCarState->IsCreated())
        m_pCarState->RefreshIcons();
}

void CMainWnd::ShowMarkerNode(const std::string& scriptId, const std::string& mode)
{
    if (!m_pMonitorWnd)
        return;
    CScriptCaller& caller = m_pMonitorWnd->m_scriptCaller;
    CHtmlWndCtrl* pMap = &m_pMonitorWnd->m_wndMap;
    if (mode == "HIDE")
        MapUncheckMarkerNode(caller, pMap, scriptId);
    else
        MapCheckMarkerNode(caller, pMap, scriptId);
}

void CMainWnd::HideUnusedTaskMarkers(const std::string& plant, const std::string& site)
{
    const MarkerRecord* pPlant = FindMarker(plant, true);
    const MarkerRecord* pSite = FindMarkerByName(site);
    bool bPlantUsed = false;
    bool bSiteUsed = false;
    for (const TaskRecord* t = g_pTaskHead; t; t = t->next) {
        if (pPlant && !bPlantUsed && t->changqu == plant)
            bPlantUsed = true;
        if (pSite && !bSiteUsed && t->gd_name == site)
            bSiteUsed = true;
    }
    // The script ids are copied first: a script call may run events.
    const std::string plantScript = pPlant && !bPlantUsed ? pPlant->scriptId.str() : std::string();
    const std::string siteScript = pSite && !bSiteUsed ? pSite->scriptId.str() : std::string();
    if (pPlant && !bPlantUsed)
        ShowMarkerNode(plantScript, "HIDE");
    if (pSite && !bSiteUsed)
        ShowMarkerNode(siteScript, "HIDE");
}

void CMainWnd::RemoveDriverRow(const std::string& driverId)
{
    if (!m_pDriverSearch)
        return;
    DriverRows& rows = m_pDriverSearch->m_vecDrivers;
    const std::string id = "JS" + driverId;
    const auto it = std::find_if(rows.begin(), rows.end(), [&id](const auto& row) { return row && row->id == id; });
    if (it == rows.end())
        return;
    rows.erase(it);
    m_pDriverSearch->RefillList();
}

void CMainWnd::GetTaskPlaces(TaskRecord*, const std::string& taskNo, std::string& plant, std::string& site)
{
    if (const TaskRecord* t = FindTask(g_pTaskHead, taskNo)) {
        plant = t->changqu;
        site = t->gd_name;
    }
}

void CMainWnd::ClearCustomerForm()
{
    if (!m_pCustomerEdit || !m_pCustomerEdit->IsCreated())
        return;
    for (int id : CCustomerEditWnd::kControls)
        m_pCustomerEdit->SetDlgItemText(id, std::string());
    m_pCustomerEdit->EnableDlgItem(IDC_EDT_SUB_JBXX_MC, true);
    // The form's own texts take the emptied controls.
    m_pCustomerEdit->UpdateData(true);
}
