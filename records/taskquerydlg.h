#pragma once

// The task query window "任务单查询": a customer name, a project name and a
// task number that the task sheet applies to its tree.

#include "app/model/plantrecords.h"
#include "kit/uiwnd.h"

#include <string>

class CTaskQueryDlg : public CUIWnd {
    Q_OBJECT
public:
    CTaskQueryDlg();
    ~CTaskQueryDlg() override;

    void SetSkinWindowId() override;
    // The records the window reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    // Read by the opener after OK.
    std::string m_strCustomer;
    std::string m_strContract;
    std::string m_strTaskNumber;

    void OnSubmit();

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnCloseBox();
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
