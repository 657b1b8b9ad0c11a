#pragma once

// The dispatch results window "派车结果" (and, opened for a receipt,
// "回单信息"): the transport notes of one task as the server lists them, each
// with its state, and the total of the finished and running volumes. From a
// note's row the dispatcher prints its transport note.

#include "app/model/plantrecords.h"
#include "kit/uiwnd.h"

#include <string>

class CListCtrl;

class CReceiptDlg : public CUIWnd {
    Q_OBJECT
public:
    // Commands of the row menu.
    enum : int {
        ID_RESULTS_PRINT = 500,
        ID_RESULTS_DISPATCH = 501,
        ID_RESULTS_CONFIG = 502,
    };

    CReceiptDlg();
    ~CReceiptDlg() override;

    void SetSkinWindowId() override;
    // The records the window reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    std::string m_strTaskNo; // the task; set by the opener
    std::string m_strTitle = "回单信息"; // shown in the title
    bool m_bNoMenu = true; // while true the list offers no row menu
    int m_nMenuRow = -1; // the row of the last right click, or -1
    std::string m_strRwdEdit;
    std::string m_strGradeEdit;
    std::string m_strTotalEdit;

    CListCtrl* List() const;

    // Handlers, public for the tests.
    void OnListRClick(const NotifyInfo& info);
    void OnPrint();
    void OnMenuDispatch();
    void OnMenuConfig();

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override { OnConfirm(); }

private:
    bool InitControls();
    void LoadResults();
    void OnConfirm();
    void OnCloseBox();
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
