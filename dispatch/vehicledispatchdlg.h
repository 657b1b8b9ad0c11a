#pragma once

// The vehicle dispatch window "车辆派单": one vehicle, every task; the
// dispatcher picks a task, checks the volume and closes with "完成". The
// opener sends the dispatch request with what it reads back after OK.

#include "app/model/plantrecords.h"
#include "kit/uiwnd.h"

#include <string>

class CVehicleDispatchDlg : public CUIWnd {
    Q_OBJECT
public:
    CVehicleDispatchDlg();
    ~CVehicleDispatchDlg() override;

    void SetSkinWindowId() override;
    // The records the window reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    // Inserts a row for every task, the last task of the list first.
    void FillTaskList();

    // Set by the opener.
    std::string m_strPlate; // the vehicle's code
    std::string m_strNbId; // its internal number
    std::string m_strRatedLoad; // its rated load
    std::string m_strDriver;
    std::string m_strPosition;
    // The picked task, read by the opener after OK. An empty m_strRwdId
    // means that no task was picked.
    std::string m_strCarNbId;
    std::string m_strRwdId;
    std::string m_strChangqu;
    std::string m_strGongdi;
    std::string m_strFangliang; // preset from m_strRatedLoad, editable
    std::string m_strBiaohao;

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;
    // Enter finishes the window with the same checks as "完成".
    void OnOK() override;

private:
    void OnFinish();
    void OnClickTaskList(const NotifyInfo& info);
    void OnCloseBox();
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
