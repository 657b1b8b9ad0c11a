/*
 * Fills a two-column list with the log lines of one day and, on request, of the days before it.
 * Creation builds the columns and then loads the day in m_date. OnMore moves m_date back and loads
 * again, and a load appends to the rows already there, so the list grows and is sorted as a whole.
 * A header click sorts by g_reportListSort instead, a state kept outside the dialog.
 */
#include "dispatch/reportdlg.h"

#include "app/support/logs.h"
#include "dispatch/listsort.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "res/resource.h"
#include "rules/logreaders.h"

#include <vector>

CReportDlg::CReportDlg()
    : m_date(kit::NowDateTime())
{
    OnCommand(IDC_BTN_MORE, &CReportDlg::OnMore);
    OnCommand(IDC_BTN_CLOSE, &CReportDlg::OnCloseBox);
    OnNotify(IDC_LSTCTRL_REPOR, LVN_COLUMNCLICK, &CReportDlg::OnColumnClick);
}

CReportDlg::~CReportDlg() = default;

void CReportDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WINDOW_REPORT;
}

int CReportDlg::OnCreate()
{
    if (InitControls() != 0)
        return -1;
    LoadDay();
    return 0;
}

int CReportDlg::InitControls()
{
    m_pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_REPOR);
    if (!m_pList)
        return -1;
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_pList->InsertColumn(0, "信息时间", LVCFMT_LEFT, 150);
    m_pList->InsertColumn(1, "信息内容", LVCFMT_LEFT, 1000);
    m_pList->SetWholeColumns({ 0 });
    return 0;
}

void CReportDlg::LoadDay()
{
    const char* title = m_nMode == 0 ? "车辆报告" : m_nMode == 1 ? "任务报告" : "信息报告";
    SetDlgItemText(IDC_STA_TITLE, title);
    SetWindowText(title);
    if (!m_pList)
        return;
    // Modes other than 0 pass the task filter, mode 2 included.
    const std::string& filter = m_nMode == 0 ? m_strVehicleFilter : m_strTaskFilter;
    const QDate day = m_date.date();
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : ReadLogLines(LogFileForDay("InOutLog", day.year(), day.month(), day.day()))) {
        if (std::optional<ReportRow> row = ParseReportLine(line, m_nMode, filter))
            rows.push_back({ std::move(row->strTime), std::move(row->strContent) });
    }
    // The rows go in at the end, whatever their time, because the sort below gives the order.
    m_pList->InsertRows(m_pList->GetItemCount(), rows);
    // Every row, old and new, newest first; the stored sort state stays.
    SortListByColumn(*m_pList, ListSortState { 1, 0 });
}

void CReportDlg::OnMore()
{
    // The date moves before the load: from 1 March the first click reads the last day of February.
    m_date = m_date.addDays(-1);
    LoadDay();
}

void CReportDlg::OnColumnClick(const NotifyInfo& info)
{
    if (info.subItem < 0 || !m_pList)
        return;
    ClickSortColumn(g_reportListSort, info.subItem);
    SortListByColumn(*m_pList, g_reportListSort);
}

void CReportDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
