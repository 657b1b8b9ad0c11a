#pragma once

// CVehicleTripDlg: "车辆运输情况", where one truck is in its delivery cycle:
// its current dispatch, its four cycle times and one row of position data.
// The opener asks the server for the cycle times first and fills the
// members.

#include "app/model/plantrecords.h"
#include "kit/uiwnd.h"

#include <string>

class CVehicleTripDlg : public CUIWnd {
    Q_OBJECT
public:
    CVehicleTripDlg();
    ~CVehicleTripDlg() override;

    void SetSkinWindowId() override;
    // The records the window reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    // Exchanged with the edits.
    std::string m_strPlate;
    std::string m_strDriver;
    std::string m_strTaskNo;
    std::string m_strGrade;
    std::string m_strProject;
    std::string m_strPourPos;
    std::string m_strTripNo;
    std::string m_strVolume;
    std::string m_strState;
    std::string m_strPlantLeave;
    std::string m_strSiteArrive;
    std::string m_strSiteLeave;
    std::string m_strPlantArrive;
    // The vehicle shown, by id; its position row is read when the window is
    // made.
    std::string m_strVehicleId;

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnCloseBox();
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
