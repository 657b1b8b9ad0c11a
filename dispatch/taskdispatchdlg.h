#pragma once

// The task dispatch window "任务派车": one task, the idle vehicles. The
// dispatcher ticks vehicles into the dispatch list, adjusts each row's driver
// and volume, and "完成" sends one dispatch request per row, adding a
// temporary driver first where the chosen driver has no driver row for that
// vehicle.

#include "app/model/plantrecords.h"
#include "app/model/records.h"
#include "kit/uiwnd.h"
#include "rules/dispatchrules.h"

#include <string>

class CListCtrl;
class QEvent;

class CTaskDispatchDlg : public CUIWnd {
    Q_OBJECT
public:
    CTaskDispatchDlg();
    ~CTaskDispatchDlg() override;

    void SetSkinWindowId() override;
    // The records the window reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    // Fills the texts from the task, its contract, customer and markers; a
    // text whose record is not found stays empty.
    void FillFromTask(const TaskRecord& task);

    // One row of the vehicle table for every idle vehicle with an internal
    // number.
    void FillVehicleList();

    // Results of AddTempDriver.
    enum TempDriverResult { kDriverKnown = 0, kDriverAdded = 1, kDriverFailed = 2 };
    // The driver of a dispatch row: known (strDriverId receives the number of
    // the driver row it matched), added on the server as a temporary driver
    // (strDriverId receives the new id) or failed (a message was shown).
    int AddTempDriver(int nRow, std::string& strDriverId);

    // The texts of the task, set by the opener.
    std::string m_strTaskNo;
    std::string m_strProject;
    std::string m_strSite;
    std::string m_strPourPos;
    std::string m_strDispatched;
    std::string m_strRemaining;
    std::string m_strCustomer;
    std::string m_strPlant;
    std::string m_strGrade;
    std::string m_strPlanned;
    std::string m_strStartTime;
    std::string m_strEndTime;
    // The cell editors.
    std::string m_strCellText;
    std::string m_strDriver;

    // The driver rows the window reads; null: those of the driver search page.
    const DriverRows* m_pDriverRows = nullptr;

    // The vehicle table's sort, kept for the program's life.
    static dispatchrules::ColumnSort s_vehicleSort;

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const DriverRows& Drivers() const;
    CListCtrl* VehicleTable() const;
    CListCtrl* DispatchList() const;
    // Enter moves the focus to the dispatch list.
    bool TranslateEnter(QEvent* event);

    void OnDispatch();
    void OnClickVehicleTable(const NotifyInfo& info);
    void OnVehicleChanged(const NotifyInfo& info);
    void OnVehicleColumnClick(const NotifyInfo& info);
    void OnDblClkDispatchList(const NotifyInfo& info);
    void OnClickDispatchList(const NotifyInfo& info);
    void OnCellEditKillFocus();
    void OnDriverSelChange();
    void OnDriverKillFocus();
    void OnCloseBox();
    void SetRowDriver(const std::string& strName);
    bool DispatchRow(int nRow);

    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    int m_nDriverRow = -1;
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
