#pragma once

// CRegainDlg: the restore of finished tasks. It fetches the tasks finished
// within two days ("taskFinish"), lets the dispatcher tick some and asks the
// server to put each ticked task back into work ("huidanhuigun"). It changes
// no record itself: restored tasks come back through the change notices.

#include "kit/uiwnd.h"

class CRegainDlg : public CUIWnd {
    Q_OBJECT
public:
    CRegainDlg();
    ~CRegainDlg() override;

    void SetSkinWindowId() override;

    // Handlers (also driven by tests).
    void OnDtnDatetimechangeDatetimeEnd(); // "获取"
    void OnBtnRegain(); // "恢复"
    void OnCheckAll(); // "全选"
    void OnCheckInvert(); // "反选"

    // Exchanged with the two checks.
    int m_nCheckAll = 0;
    int m_nCheckInvert = 0;

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnCloseBox();
};
