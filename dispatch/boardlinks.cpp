/*
 * Connects the dispatch board with the other pages and the modal windows through one shared set of
 * links, g_links. The main window sets the links first; page calls then look up their target on
 * each use and do nothing, or return an empty value, when it is missing. The window calls build a
 * dialog on the stack, copy the facts into its fields and run it modally, so these fields must be
 * set before DoModal. Results are read back while the dialog object still exists.
 */
#include "dispatch/boardlinks.h"

#include "app/browser/mapscript.h"
#include "app/model/plantrecords.h"
#include "app/model/records.h"
#include "app/pagehost.h"
#include "app/pagepresenter.h"
#include "app/pagesettings.h"
#include "app/support/logs.h"
#include "app/treesearch.h"
#include "dispatch/alarmlistdlg.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/receiptdlg.h"
#include "dispatch/regaindlg.h"
#include "dispatch/reportdlg.h"
#include "dispatch/taskdispatchdlg.h"
#include "dispatch/tasksituation.h"
#include "dispatch/unloadlistdlg.h"
#include "dispatch/vehicledispatchdlg.h"
#include "dispatch/vehicletripdlg.h"
#include "dispatch/waybilldlg.h"
#include "records/carmanagewnd.h"
#include "records/driversearchwnd.h"
#include "records/managetoolbarwnd.h"
#include "res/resource.h"
#include "rules/dispatchrules.h"

namespace {
BoardLinks g_links;
} // namespace

void SetBoardLinks(const BoardLinks& links)
{
    g_links = links;
}

void ClearBoardLinks(const PageHost* pHost)
{
    // Comparing hosts keeps an old main window from wiping the links of a newer one. The reset
    // matters most for the host, presenter and settings: they are raw pointers and, unlike the
    // QPointer pages, don't turn null when their object is destroyed.
    if (g_links.pHost == pHost)
        g_links = BoardLinks();
}

CDispatchBoardWnd* BoardPage()
{
    return g_links.pBoard;
}

CScrollWndRWD* BoardCardPanel()
{
    CDispatchBoardWnd* pBoard = BoardPage();
    // The panel is a member of the board, so the pointer is good only while the board lives; fetch
    // it again for each use instead of keeping it.
    return pBoard && pBoard->IsCreated() ? &pBoard->m_wndCards : nullptr;
}

BoardSettingValues BoardSettings()
{
    BoardSettingValues values;
    // The values are copied, so a later change to the settings shows only after another call.
    if (const PageSettings* pSettings = g_links.pSettings) {
        values.nRows = pSettings->nRows;
        values.nColumns = pSettings->nColumns;
        values.nShowTask = pSettings->nShowTask;
    }
    return values;
}

int SyncTaskCount(const PlantRecords& records)
{
    int count = 0;
    // Counts tasks with a card, not all tasks: three tasks of which two have cards give 2. The
    // count is returned even when there is no host to tell.
    for (const TaskRecord* pTask = records.Tasks(); pTask; pTask = pTask->next)
        if (pTask->card)
            ++count;
    if (g_links.pHost)
        g_links.pHost->SetTaskCount(count);
    return count;
}

void BoardTrace(const std::string& text)
{
    WriteTraceLog(text);
}

// ---------------------------------------------------------------- map

namespace {

// The monitor page opened from the board: its menu radio checked, the
// board's unchecked.
CMonitorWnd* OpenMonitorFromBoard()
{
    const PageHost* pHost = g_links.pHost;
    if (!pHost)
        return nullptr;
    pHost->OpenMonitorPage();
    pHost->CheckMenuButton(IDC_RAD_MENU_QUORLEN, false);
    pHost->CheckMenuButton(IDC_RAD_MENU_JIANKONG, true);
    // Read after the page was opened, and null when there is no monitor page; the radios have
    // changed by then, so callers must still check the result.
    return g_links.pMonitor;
}

} // namespace

void ShowVehicleOnMap(const std::string& vehicleId)
{
    if (CMonitorWnd* pMonitor = OpenMonitorFromBoard())
        MapCenterMap(pMonitor->m_scriptCaller, &pMonitor->m_wndMap, vehicleId);
}

void OpenMarkerOnMap(const std::string& scriptId)
{
    if (CMonitorWnd* pMonitor = OpenMonitorFromBoard())
        MapOpenMarker(pMonitor->m_scriptCaller, &pMonitor->m_wndMap, scriptId);
}

void ShowMarkerNodeOnMap(const std::string& scriptId)
{
    // Unlike the two calls above, this one leaves the current page and the menu radios alone; it
    // just passes the marker on to an existing monitor page.
    CMonitorWnd* pMonitor = g_links.pHost ? g_links.pMonitor.data() : nullptr;
    if (!pMonitor)
        return;
    MapCheckMarkerNode(pMonitor->m_scriptCaller, &pMonitor->m_wndMap, scriptId);
}

// ---------------------------------------------------------------- pages

void OpenVehicleRecordsPage()
{
    const PageHost* pHost = g_links.pHost;
    if (!pHost)
        return;
    pHost->OpenRecordsPage();
    // On the vehicle page, whatever kind of record was chosen last.
    if (g_links.pToolbar)
        g_links.pToolbar->OnVehicleRadio();
    pHost->CheckMenuButton(IDC_RAD_MENU_USER, true);
    pHost->CheckMenuButton(IDC_RAD_MENU_QUORLEN, false);
}

void ReloadAllRecords()
{
    if (g_links.pHost)
        g_links.pHost->ReloadAllData();
}

void ForgetVehicleNumber(PlantRecords& records, VehicleRecord& vehicle)
{
    const PageHost* pHost = g_links.pHost;
    CTreeCtrl* pTree = pHost && g_links.pCarManage ? g_links.pCarManage->Tree() : nullptr;
    // Three outcomes: a vehicle with a tree item keeps its record, and the item's text goes back
    // to the bare code; without an item the presenter drops the vehicle; with neither, just the
    // number is cleared.
    if (HTREEITEM item = FindVehicleTreeItem(pTree, vehicle.code)) {
        pTree->SetItemText(item, vehicle.code);
        vehicle.nb_ID.clear();
    } else if (PagePresenter* pPresenter = pHost ? g_links.pPresenter : nullptr) {
        // The record goes: nothing may use it after this call.
        pPresenter->OnVehicleDeleted(records.Vehicles(), vehicle.id);
    } else {
        vehicle.nb_ID.clear();
    }
}

namespace {

// The driver rows of the driver search page, or null.
const DriverRows* DriverSearchRows()
{
    const CDriverSearchWnd* pSearch = g_links.pHost ? g_links.pDriverSearch.data() : nullptr;
    return pSearch ? &pSearch->m_vecDrivers : nullptr;
}

} // namespace

std::string DriverIdOfVehicle(const VehicleRecord& vehicle)
{
    const DriverRows* pRows = DriverSearchRows();
    if (!pRows)
        return std::string();
    // The label serves the trace alone; code "12" with nb_ID "7" gives "12(7)". The match below
    // compares vehicle ids, not this text.
    const std::string label = vehicle.code.str() + "(" + vehicle.nb_ID.str() + ")";
    for (const std::unique_ptr<DriverRecord>& pDriver : *pRows) {
        if (!pDriver)
            continue;
        WriteTraceLog("strBianhao" + label);
        WriteTraceLog("driver" + pDriver->vehicleText);
        // The first matching row wins, so with two drivers on one vehicle the order of the rows
        // decides.
        if (pDriver->vehicleID == vehicle.id.str())
            return dispatchrules::DriverNumber(pDriver->id);
    }
    return std::string();
}

// ---------------------------------------------------------------- status strip

namespace {

CCarStateWnd* Strip()
{
    // Both the host and the strip must be there, and the strip must have finished creation,
    // because the callers go on to set its controls.
    CCarStateWnd* pStrip = g_links.pHost ? g_links.pStrip.data() : nullptr;
    return pStrip && pStrip->IsCreated() ? pStrip : nullptr;
}

} // namespace

void StripShowIdleInPlant()
{
    if (CCarStateWnd* pStrip = Strip())
        pStrip->OnIdleInPlant();
}

void StripShowUnderRepair()
{
    if (CCarStateWnd* pStrip = Strip())
        pStrip->OnUnderRepair();
}

void StripUpdatePageText()
{
    if (CCarStateWnd* pStrip = Strip())
        pStrip->UpdatePageText();
}

void StripShowPageState(const carstate::PageState& st)
{
    if (CCarStateWnd* pStrip = Strip())
        pStrip->ShowPageState(st);
}

void StripSetPlant(const std::string& markerId)
{
    // Stores the id without rebuilding the icons or the page text.
    if (CCarStateWnd* pStrip = Strip())
        pStrip->m_strPlantId = markerId;
}

void StripSetTotals(const std::string& text)
{
    if (CCarStateWnd* pStrip = Strip())
        pStrip->SetDlgItemText(IDC_STA_AllInfor, text);
}

// ---------------------------------------------------------------- windows

bool RunVehicleDispatch(QWidget* parent, PlantRecords* pRecords, VehicleDispatchChoice& choice)
{
    CVehicleDispatchDlg dlg;
    dlg.SetRecords(pRecords);
    dlg.m_strPlate = choice.strPlate;
    dlg.m_strNbId = choice.strNbId;
    dlg.m_strRatedLoad = choice.strRatedLoad;
    // When the window is cancelled, choice stays exactly as the caller passed it.
    if (dlg.DoModal(parent) != IDOK)
        return false;
    choice.strRwdId = dlg.m_strRwdId;
    choice.strFangliang = dlg.m_strFangliang;
    choice.strBiaohao = dlg.m_strBiaohao;
    choice.strChangqu = dlg.m_strChangqu;
    choice.strGongdi = dlg.m_strGongdi;
    return true;
}

bool RunTaskDispatch(QWidget* parent, PlantRecords* pRecords, const TaskDispatchFacts& facts)
{
    CTaskDispatchDlg dlg;
    dlg.SetRecords(pRecords);
    dlg.m_strTaskNo = facts.strTaskNo;
    dlg.m_strProject = facts.strProject;
    dlg.m_strSite = facts.strSite;
    dlg.m_strPourPos = facts.strPosition;
    dlg.m_strDispatched = facts.strDelivered;
    dlg.m_strRemaining = facts.strRemaining;
    dlg.m_strCustomer = facts.strCustomer;
    dlg.m_strPlant = facts.strPlant;
    dlg.m_strGrade = facts.strGrade;
    dlg.m_strPlanned = facts.strEstimated;
    dlg.m_strStartTime = facts.strStart;
    dlg.m_strEndTime = facts.strEnd;
    // Points at the search page's own rows, not at a copy, and is null without that page; the
    // dialog therefore sees the rows as they stand while it runs.
    dlg.m_pDriverRows = DriverSearchRows();
    return dlg.DoModal(parent) == IDOK;
}

bool RunDispatchResults(
    QWidget* parent, PlantRecords* pRecords, const std::string& taskNo, const std::string& title, int mode)
{
    CReceiptDlg dlg;
    dlg.SetRecords(pRecords);
    dlg.m_strTaskNo = taskNo;
    // An empty title must not be assigned, or it would replace the one the dialog starts with.
    if (!title.empty())
        dlg.m_strTitle = title;
    // Any mode other than 0 turns the menu off: 0 gives false, -1 gives true.
    dlg.m_bNoMenu = mode != 0;
    return dlg.DoModal(parent) == IDOK;
}

namespace {
// Stands in for the settings while none are linked. It isn't copied over when settings arrive
// later, so PrintLayout then returns their value instead.
int g_nPrintLayoutWithoutMain = 0;
} // namespace

int PrintLayout()
{
    return g_links.pSettings ? g_links.pSettings->nPrintLayout : g_nPrintLayoutWithoutMain;
}

void SetPrintLayout(int layout)
{
    if (g_links.pSettings)
        g_links.pSettings->nPrintLayout = layout;
    else
        g_nPrintLayoutWithoutMain = layout;
}

void RunReportList(QWidget* parent, int mode, const std::string& filter)
{
    CReportDlg dlg;
    dlg.m_nMode = mode;
    // The mode decides which field takes the filter; with mode 2 the text is not used.
    if (mode == 0)
        dlg.m_strVehicleFilter = filter;
    else if (mode == 1)
        dlg.m_strTaskFilter = filter;
    dlg.DoModal(parent);
}

void RunAlarmList(QWidget* parent)
{
    CAlarmListDlg dlg;
    dlg.DoModal(parent);
}

void RunTaskView(QWidget* parent, PlantRecords* pRecords, TaskRecord& task)
{
    CTask_situation dlg;
    dlg.SetRecords(pRecords);
    // Filled before DoModal, from the caller's own task record, which is passed by reference and
    // so can't be null here.
    dlg.FillFromTask(task);
    dlg.DoModal(parent);
}

void RunVehicleTrip(QWidget* parent, PlantRecords* pRecords, const VehicleTripFacts& facts)
{
    CVehicleTripDlg dlg;
    dlg.SetRecords(pRecords);
    dlg.m_strVehicleId = facts.strVehicleId;
    dlg.m_strPlate = facts.strPlate;
    dlg.m_strTaskNo = facts.strTaskNo;
    dlg.m_strPourPos = facts.strPosition;
    dlg.m_strVolume = facts.strVolume;
    dlg.m_strGrade = facts.strGrade;
    dlg.m_strProject = facts.strSite;
    dlg.m_strTripNo = facts.strNoteFlag;
    dlg.m_strState = facts.strState;
    dlg.m_strPlantLeave = facts.strPlantLeave;
    dlg.m_strSiteArrive = facts.strSiteArrive;
    dlg.m_strSiteLeave = facts.strSiteLeave;
    dlg.m_strPlantArrive = facts.strPlantArrive;
    dlg.DoModal(parent);
}

void RunUnloadList(QWidget* parent, PlantRecords* pRecords, const std::string& taskNo)
{
    CUnloadListDlg dlg;
    dlg.SetRecords(pRecords);
    dlg.m_strTaskNo = taskNo;
    dlg.DoModal(parent);
}

void RunWaybills(QWidget* parent, PlantRecords* pRecords, TaskRecord* task)
{
    CWaybillDlg dlg;
    dlg.SetRecords(pRecords);
    // A null task leaves the dialog's task number at its initial value, and the window still
    // opens.
    if (task)
        dlg.m_strTaskNo = task->bianhao.str();
    dlg.DoModal(parent);
}

void RunRegain(QWidget* parent)
{
    CRegainDlg dlg;
    dlg.DoModal(parent);
}
