#pragma once

// The dispatch board's calls into the rest of the client: the windows that a
// vehicle icon or a task card opens, the main window's pages and the status
// strip. One small function each, so every window is opened in one place.
// Each reaches the pages through the links the main window set when it made
// them, and does nothing when that page does not exist.

#include <QPointer>

#include <string>

class QWidget;
class CCarManageWnd;
class CCarStateWnd;
class CDispatchBoardWnd;
class CDriverSearchWnd;
class CManageToolbarWnd;
class CMonitorWnd;
class CScrollWndRWD;
class PageHost;
class PagePresenter;
class PlantRecords;
struct PageSettings;
struct TaskRecord;
struct VehicleRecord;
namespace carstate {
struct PageState;
}

// The host, the settings and the pages that the calls below reach. A page
// that is gone reads as null.
struct BoardLinks {
    const PageHost* pHost = nullptr;
    // The presenter that drops a vehicle.
    PagePresenter* pPresenter = nullptr;
    PageSettings* pSettings = nullptr;
    QPointer<CDispatchBoardWnd> pBoard;
    QPointer<CMonitorWnd> pMonitor;
    QPointer<CCarStateWnd> pStrip;
    QPointer<CCarManageWnd> pCarManage;
    QPointer<CDriverSearchWnd> pDriverSearch;
    QPointer<CManageToolbarWnd> pToolbar;
};
// Set by the main window when it creates its pages; without them (tests
// without a main window) every call finds nothing.
void SetBoardLinks(const BoardLinks& links);
// Takes the links back when they are the ones of that host; a newer main
// window's stay.
void ClearBoardLinks(const PageHost* pHost);

// The dispatch board page and its card panel, or null.
CDispatchBoardWnd* BoardPage();
CScrollWndRWD* BoardCardPanel();

// The settings from conf.ini that the board reads (all 0 without a main
// window).
struct BoardSettingValues {
    int nRows = 0; // row
    int nColumns = 0; // column
    int nShowTask = 0; // ShowTask
};
BoardSettingValues BoardSettings();
// The number of the records' tasks that have cards, told to the main window
// (whose count the pages read) and returned.
int SyncTaskCount(const PlantRecords& records);

// The trace log.
void BoardTrace(const std::string& text);

// ---------------------------------------------------------------- map

// Opens the monitor page (its menu radio checked, the board's unchecked) and
// centres its map on the vehicle.
void ShowVehicleOnMap(const std::string& vehicleId);
// Opens the monitor page and opens a marker on its map.
void OpenMarkerOnMap(const std::string& scriptId);
// Checks a marker's node on the monitor map ("SHOW").
void ShowMarkerNodeOnMap(const std::string& scriptId);

// ---------------------------------------------------------------- pages

// The records page with its vehicle page (menu radio of the records checked,
// the board's unchecked).
void OpenVehicleRecordsPage();
// The full reload of the records.
void ReloadAllRecords();
// The vehicle was taken out of the plant's own vehicles: its item in the
// vehicle management tree loses its internal number (and the record its
// nb_ID), or, with no item, the presenter drops the vehicle with its icons
// (PagePresenter::OnVehicleDeleted); the record may be gone afterwards.
void ForgetVehicleNumber(PlantRecords& records, VehicleRecord& vehicle);
// The driver id of a vehicle's driver (the driver search page's rows, "JS"
// stripped), or empty.
std::string DriverIdOfVehicle(const VehicleRecord& vehicle);

// ---------------------------------------------------------------- status strip

void StripShowIdleInPlant(); // radio "在厂空闲" checked, group rebuilt
void StripShowUnderRepair(); // radio "维修中" checked, group rebuilt
void StripUpdatePageText();
void StripShowPageState(const carstate::PageState& st);
void StripSetPlant(const std::string& markerId);
void StripSetTotals(const std::string& text); // IDC_STA_AllInfor

// ---------------------------------------------------------------- windows

// Each window below reads pRecords, the records of the card or icon that
// opens it; without them its lists read as empty.

// The vehicle dispatch window; true when it ended with OK, the choice then
// filled in.
struct VehicleDispatchChoice {
    std::string strPlate; // in: the vehicle's plate
    std::string strNbId; // in: its internal number
    std::string strRatedLoad; // in: its rated load
    std::string strRwdId; // out: the chosen task
    std::string strFangliang; // out: the volume as typed
    std::string strBiaohao; // out: the task's grade
    std::string strChangqu; // out: the plant name
    std::string strGongdi; // out: the site name
};
bool RunVehicleDispatch(QWidget* parent, PlantRecords* pRecords, VehicleDispatchChoice& choice);

// The task dispatch window; true when it ended with OK.
struct TaskDispatchFacts {
    std::string strTaskNo;
    std::string strProject; // the contract's project name
    std::string strCustomer; // the contract's customer name
    std::string strSite; // the contract's site marker name
    std::string strPosition; // sg_site
    std::string strDelivered; // Complete
    std::string strEstimated; // guliang
    std::string strGrade; // biaohao
    std::string strStart; // q_time
    std::string strEnd; // z_time
    std::string strRemaining; // "%0.2f" of guliang − Complete
    std::string strPlant; // the task's plant marker name
};
bool RunTaskDispatch(QWidget* parent, PlantRecords* pRecords, const TaskDispatchFacts& facts);

// The dispatch results window for a task; title empty = its own title
// ("回单信息"); mode 0 offers the row menu, -1 (the receipt) does not.
// Returns true when it ended with OK.
bool RunDispatchResults(
    QWidget* parent, PlantRecords* pRecords, const std::string& taskNo, const std::string& title, int mode);

// The layout of the transport note chosen last in the print settings (in the
// main window's settings; kept here without a main window).
int PrintLayout();
void SetPrintLayout(int layout);

// The report list: mode 0 vehicle ("车辆报告"), 1 task ("任务报告"), 2
// information ("信息报告"), with a filter text.
void RunReportList(QWidget* parent, int mode, const std::string& filter);

// The alarm list.
void RunAlarmList(QWidget* parent);

// The task view of a task.
void RunTaskView(QWidget* parent, PlantRecords* pRecords, TaskRecord& task);

// The vehicle trip window.
struct VehicleTripFacts {
    std::string strVehicleId; // the vehicle, for its position row
    std::string strPlate;
    std::string strTaskNo;
    std::string strPosition; // the task's sg_site
    std::string strVolume; // from the vehicle's transport note
    std::string strGrade;
    std::string strSite;
    std::string strNoteFlag; // "1" when from a note
    std::string strState;
    std::string strPlantLeave;
    std::string strSiteArrive;
    std::string strSiteLeave;
    std::string strPlantArrive;
};
void RunVehicleTrip(QWidget* parent, PlantRecords* pRecords, const VehicleTripFacts& facts);

// The unload list of a task.
void RunUnloadList(QWidget* parent, PlantRecords* pRecords, const std::string& taskNo);

// The waybills of a task (null when the task is gone: nothing is queried).
void RunWaybills(QWidget* parent, PlantRecords* pRecords, TaskRecord* task);

// The restore of finished tasks (the task sheet's "恢复任务").
void RunRegain(QWidget* parent);
