#include "dispatch/boardlinks.h"

#include "app/browser/mapscript.h"
#include "app/clientapp.h"
#include "app/mainwnd.h"
#include "app/model/records.h"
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

CMainWnd* BoardMainWnd()
{
    return theApp.m_pMainWnd;
}

CDispatchBoardWnd* BoardPage()
{
    CMainWnd* pMain = BoardMainWnd();
    return pMain ? pMain->m_pDispatchBoard : nullptr;
}

CScrollWndRWD* BoardCardPanel()
{
    CDispatchBoardWnd* pBoard = BoardPage();
    return pBoard && pBoard->IsCreated() ? &pBoard->m_wndCards : nullptr;
}

BoardSettingValues BoardSettings()
{
    BoardSettingValues values;
    if (const CMainWnd* pMain = BoardMainWnd()) {
        values.nRows = pMain->m_nRows;
        values.nColumns = pMain->m_nColumns;
        values.nShowTask = pMain->m_nShowTask;
    }
    return values;
}

int SyncTaskCount()
{
    int count = 0;
    for (const TaskRecord* pTask = g_pTaskHead; pTask; pTask = pTask->next)
        if (pTask->card)
            ++count;
    if (CMainWnd* pMain = BoardMainWnd())
        pMain->m_nTaskCount = count;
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
    CMainWnd* pMain = BoardMainWnd();
    if (!pMain)
        return nullptr;
    pMain->OpenMonitorPage();
    pMain->CheckDlgButton(IDC_RAD_MENU_QUORLEN, false);
    pMain->CheckDlgButton(IDC_RAD_MENU_JIANKONG, true);
    return pMain->m_pMonitorWnd;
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
    CMainWnd* pMain = BoardMainWnd();
    if (!pMain || !pMain->m_pMonitorWnd)
        return;
    MapCheckMarkerNode(pMain->m_pMonitorWnd->m_scriptCaller, &pMain->m_pMonitorWnd->m_wndMap, scriptId);
}

// ---------------------------------------------------------------- pages

void OpenVehicleRecordsPage()
{
    CMainWnd* pMain = BoardMainWnd();
    if (!pMain)
        return;
    pMain->OpenRecordsPage();
    // On the vehicle page, whatever kind of record was chosen last.
    if (pMain->m_pManageToolbar)
        pMain->m_pManageToolbar->OnVehicleRadio();
    pMain->CheckDlgButton(IDC_RAD_MENU_USER, true);
    pMain->CheckDlgButton(IDC_RAD_MENU_QUORLEN, false);
}

void ReloadAllRecords()
{
    if (CMainWnd* pMain = BoardMainWnd())
        pMain->ReloadAllData();
}

void ForgetVehicleNumber(VehicleRecord& vehicle)
{
    CMainWnd* pMain = BoardMainWnd();
    CTreeCtrl* pTree = pMain && pMain->m_pCarManage ? pMain->m_pCarManage->Tree() : nullptr;
    if (HTREEITEM item = FindVehicleTreeItem(pTree, vehicle.code)) {
        pTree->SetItemText(item, vehicle.code);
        vehicle.nb_ID.clear();
    } else if (pMain) {
        // The record goes: nothing may use it after this call.
        pMain->OnVehicleDeleted(g_pVehicleHead, vehicle.id);
    } else {
        vehicle.nb_ID.clear();
    }
}

namespace {

// The driver rows of the driver search page, or null.
const DriverRows* DriverSearchRows()
{
    CMainWnd* pMain = BoardMainWnd();
    return pMain && pMain->m_pDriverSearch ? &pMain->m_pDriverSearch->m_vecDrivers : nullptr;
}

} // namespace

std::string DriverIdOfVehicle(const VehicleRecord& vehicle)
{
    const DriverRows* pRows = DriverSearchRows();
    if (!pRows)
        return std::string();
    const std::string label = vehicle.code.str() + "(" + vehicle.nb_ID.str() + ")";
    for (const std::unique_ptr<DriverRecord>& pDriver : *pRows) {
        if (!pDriver)
            continue;
        WriteTraceLog("strBianhao" + label);
        WriteTraceLog("driver" + pDriver->vehicleText);
        if (pDriver->vehicleID == vehicle.id.str())
            return dispatchrules::DriverNumber(pDriver->id);
    }
    return std::string();
}

// ---------------------------------------------------------------- status strip

namespace {

CCarStateWnd* Strip()
{
    CMainWnd* pMain = BoardMainWnd();
    return pMain && pMain->m_pCarState && pMain->m_pCarState->IsCreated() ? pMain->m_pCarState : nullptr;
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
    if (CCarStateWnd* pStrip = Strip())
        pStrip->m_strPlantId = markerId;
}

void StripSetTotals(const std::string& text)
{
    if (CCarStateWnd* pStrip = Strip())
        pStrip->SetDlgItemText(IDC_STA_AllInfor, text);
}

// ---------------------------------------------------------------- windows

bool RunVehicleDispatch(QWidget* parent, VehicleDispatchChoice& choice)
{
    CVehicleDispatchDlg dlg;
    dlg.m_strPlate = choice.strPlate;
    dlg.m_strNbId = choice.strNbId;
    dlg.m_strRatedLoad = choice.strRatedLoad;
    if (dlg.DoModal(parent) != IDOK)
        return false;
    choice.strRwdId = dlg.m_strRwdId;
    choice.strFangliang = dlg.m_strFangliang;
    choice.strBiaohao = dlg.m_strBiaohao;
    choice.strChangqu = dlg.m_strChangqu;
    choice.strGongdi = dlg.m_strGongdi;
    return true;
}

bool RunTaskDispatch(QWidget* parent, const TaskDispatchFacts& facts)
{
    CTaskDispatchDlg dlg;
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
    dlg.m_pDriverRows = DriverSearchRows();
    return dlg.DoModal(parent) == IDOK;
}

bool RunDispatchResults(QWidget* parent, const std::string& taskNo, const std::string& title, int mode)
{
    CReceiptDlg dlg;
    dlg.m_strTaskNo = taskNo;
    if (!title.empty())
        dlg.m_strTitle = title;
    dlg.m_bNoMenu = mode != 0;
    return dlg.DoModal(parent) == IDOK;
}

namespace {
int g_nPrintLayoutWithoutMain = 0;
} // namespace

int PrintLayout()
{
    CMainWnd* pMain = BoardMainWnd();
    return pMain ? pMain->m_nPrintLayout : g_nPrintLayoutWithoutMain;
}

void SetPrintLayout(int layout)
{
    if (CMainWnd* pMain = BoardMainWnd())
        pMain->m_nPrintLayout = layout;
    else
        g_nPrintLayoutWithoutMain = layout;
}

void RunReportList(QWidget* parent, int mode, const std::string& filter)
{
    CReportDlg dlg;
    dlg.m_nMode = mode;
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

void RunTaskView(QWidget* parent, TaskRecord& task)
{
    CTask_situation dlg;
    dlg.FillFromTask(task);
    dlg.DoModal(parent);
}

void RunVehicleTrip(QWidget* parent, const VehicleTripFacts& facts)
{
    CVehicleTripDlg dlg;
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

void RunUnloadList(QWidget* parent, const std::string& taskNo)
{
    CUnloadListDlg dlg;
    dlg.m_strTaskNo = taskNo;
    dlg.DoModal(parent);
}

void RunWaybills(QWidget* parent, TaskRecord* task)
{
    CWaybillDlg dlg;
    if (task)
        dlg.m_strTaskNo = task->bianhao.str();
    dlg.DoModal(parent);
}

void RunRegain(QWidget* parent)
{
    CRegainDlg dlg;
    dlg.DoModal(parent);
}
