#pragma once

// The alarm list "报警信息": today's alarm log, one row per logged alarm,
// newest first, sorted by any column at a click on its title (the sort
// state is kept for the program's lifetime in g_alarmListSort).

#include "kit/uiwnd.h"

class CListCtrl;

class CAlarmListDlg : public CUIWnd {
    Q_OBJECT
public:
    CAlarmListDlg();
    ~CAlarmListDlg() override;

    void SetSkinWindowId() override;

    CListCtrl* m_pList = nullptr;

protected:
    int OnCreate() override;

private:
    void InitColumns();
    void LoadAlarmLog();
    void OnColumnClick(const NotifyInfo& info);
    void OnCloseList();
};
