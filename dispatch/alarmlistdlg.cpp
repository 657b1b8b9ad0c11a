/*
 * Fills a list control with the current day's alarm log. OnCreate fetches the control, sets up the
 * columns and then loads the rows; the other methods rely on m_pList without checking it again.
 * Opening sorts with a fixed state, while title clicks go through g_alarmListSort, so a click
 * carries on from the state an earlier window left.
 */
#include "dispatch/alarmlistdlg.h"

#include "app/support/logs.h"
#include "dispatch/listsort.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "res/resource.h"
#include "rules/logreaders.h"

#include <QDate>

#include <vector>

CAlarmListDlg::CAlarmListDlg()
{
    OnNotify(IDC_LSTCTRL_ALARMINFO, LVN_COLUMNCLICK, &CAlarmListDlg::OnColumnClick);
    OnCommand(IDC_BTN_CLOSELIST, &CAlarmListDlg::OnCloseList);
}

CAlarmListDlg::~CAlarmListDlg() = default;

void CAlarmListDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WINDOW_ALARM_LIST;
}

int CAlarmListDlg::OnCreate()
{
    m_pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_ALARMINFO);
    if (!m_pList)
        return -1;
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    InitColumns();
    LoadAlarmLog();
    return 0;
}

void CAlarmListDlg::InitColumns()
{
    const std::pair<const char*, int> columns[] = {
        { "报警时间", 150 },
        { "车辆名称", 150 },
        { "报警类型", 150 },
        { "速度", 150 },
        { "位置", 300 },
    };
    int column = 0;
    for (const auto& [title, width] : columns)
        m_pList->InsertColumn(column++, title, LVCFMT_LEFT, width);
    // The time, the plate and the speed.
    m_pList->SetWholeColumns({ 0, 1, 3 });
}

void CAlarmListDlg::LoadAlarmLog()
{
    // The day is read once, so a window left open past midnight keeps the old day's rows.
    const QDate today = kit::NowDateTime().date();
    const std::string path = LogFileForDay("AlarmLog", today.year(), today.month(), today.day());
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : ReadLogLines(path)) {
        AlarmRow a = ParseAlarmLine(line);
        // The cells follow the order of the titles in InitColumns; a column that moves has to move
        // in both places.
        rows.push_back({ std::move(a.strTime), std::move(a.strVehicle), std::move(a.strType), std::move(a.strSpeed),
            std::move(a.strPosition) });
    }
    m_pList->InsertRows(m_pList->GetItemCount(), rows);
    // Newest first; the stored sort state stays as it is.
    SortListByColumn(*m_pList, ListSortState { 1, 0 });
}

void CAlarmListDlg::OnColumnClick(const NotifyInfo& info)
{
    // A negative subItem names no column and must not reach the stored sort state.
    if (info.subItem < 0)
        return;
    ClickSortColumn(g_alarmListSort, info.subItem);
    SortListByColumn(*m_pList, g_alarmListSort);
}

void CAlarmListDlg::OnCloseList()
{
    EndDialog(IDCANCEL);
}
