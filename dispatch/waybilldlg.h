#pragma once

// CWaybillDlg: "运单管理", the dispatches (waybills) of one task recorded
// between two days, for one vehicle or all, with their planned, delivered and
// returned volumes. The row menu "修改" opens the transport note window,
// where the returned concrete of one dispatch is entered.
//
// The window keeps the task's number only and closes when the task is gone.

#include "app/model/plantrecords.h"
#include "dispatch/taskwatch.h"
#include "kit/uiwnd.h"

#include <string>

struct TaskRecord;

class CWaybillDlg : public CUIWnd {
    Q_OBJECT
public:
    CWaybillDlg();
    ~CWaybillDlg() override;

    void SetSkinWindowId() override;
    // The records the window reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    // The task, set by the opener (empty: nothing is queried).
    std::string m_strTaskNo;
    // The vehicle combo's text; empty for every vehicle.
    std::string m_strVehicle;
    // The row whose menu was opened; -1 none.
    int m_nRow = -1;

    // Handlers (also driven by tests).
    void OnQuery();
    void OnEditRow();

    enum : int { ID_WAYBILL_EDIT = 616 };

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnListRClick(const NotifyInfo& info);
    void OnCloseBox();

    TaskWatch m_watch;
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
