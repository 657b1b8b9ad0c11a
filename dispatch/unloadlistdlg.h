#pragma once

// CUnloadListDlg: "卸料查看", the trucks of one task that are at the site and
// unloading or have unloaded, with their site arrival and unloading times
// (asked from the server for each truck as the list is made).

#include "app/model/plantrecords.h"
#include "dispatch/taskwatch.h"
#include "kit/uiwnd.h"

#include <string>

class CUnloadListDlg : public CUIWnd {
    Q_OBJECT
public:
    CUnloadListDlg();
    ~CUnloadListDlg() override;

    void SetSkinWindowId() override;
    // The records the window reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    // The task, set by the opener.
    std::string m_strTaskNo;

protected:
    int OnCreate() override;

private:
    void FillList();
    void OnCloseBox();

    TaskWatch m_watch;
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
