#pragma once

// CWaybillEditDlg: "运输单", one dispatch of a task where the dispatcher
// enters the returned concrete. "确定" sends the correction ("tuiliao") and,
// when the server accepts it, lowers the task's delivered volume.

#include "app/model/plantrecords.h"
#include "kit/uiwnd.h"

#include <string>

class CWaybillEditDlg : public CUIWnd {
    Q_OBJECT
public:
    CWaybillEditDlg();
    ~CWaybillEditDlg() override;

    void SetSkinWindowId() override;
    // The records the window reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    // Exchanged with the edits; the waybill window fills them from its row.
    std::string m_strVehicle; // "%s(%s)" of plate and internal number
    std::string m_strProject;
    std::string m_strTaskNo;
    std::string m_strScheduleNo;
    std::string m_strGrade;
    std::string m_strPlanned;
    std::string m_strDelivered;
    std::string m_strReturned;
    // The returned volume the server had recorded when the window opened;
    // the task's delivered volume is lowered by the difference only.
    std::string m_strRecordedReturned;
    // Set when the server accepted the correction.
    bool m_bSaved = false;

    // Handlers (also driven by tests).
    void OnKillFocusDelivered();
    void OnKillFocusReturned();
    void OnConfirm();

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override { OnConfirm(); }

private:
    // The check of the returned volume: true when it may be sent; a volume
    // below 0 becomes "0.0", one above the planned volume is refused with
    // its message.
    bool CheckReturned();
    void OnCloseBox();
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
