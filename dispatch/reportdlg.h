#pragma once

// The in/out report: the lines of a day's in/out log, for one vehicle (mode
// 0, "车辆报告"), one task (mode 1, "任务报告") or all (mode 2, "信息报告"),
// newest first. "查看更多" adds the day before the earliest one shown.

#include "kit/uiwnd.h"

#include <QDateTime>

#include <string>

class CListCtrl;

class CReportDlg : public CUIWnd {
    Q_OBJECT
public:
    CReportDlg();
    ~CReportDlg() override;

    void SetSkinWindowId() override;

    std::string m_strTaskFilter; // the task number, mode 1
    std::string m_strVehicleFilter; // the vehicle's plate, mode 0
    int m_nMode = 0;
    // The day shown last; it starts today and only moves back.
    QDateTime m_date;
    CListCtrl* m_pList = nullptr;

    // Adds the lines of m_date's file and sorts every row newest first.
    void LoadDay();
    // "查看更多": the day before.
    void OnMore();

protected:
    int OnCreate() override;

private:
    int InitControls();
    void OnColumnClick(const NotifyInfo& info);
    void OnCloseBox();
};
