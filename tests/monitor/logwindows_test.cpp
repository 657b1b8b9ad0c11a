// The alarm list and the in/out report on log files of their own folder.
#include "app/support/logs.h"
#include "dispatch/alarmlistdlg.h"
#include "dispatch/listsort.h"
#include "dispatch/reportdlg.h"
#include "kit/listctrl.h"
#include "kit/testresponder.h"
#include "res/resource.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

namespace {

// Drives the alarm list and the report window from log file to list cell. Each test writes day
// files into a temporary folder, creates a window, which reads them by the fixed clock of the test
// responder, and compares the cells with the expected rows. Header clicks and the button for
// earlier days go in as notifications and commands, as the controls would send them. The two sort
// states are globals that outlive a window, so the fixture resets them before each test, while one
// test relies on their surviving from one window to the next.
class LogWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_r = kit::TestResponder::Get();
        m_r->Reset();
        m_r->SetExeFolder(m_dir.path().toStdString());
        // 2026-12-16 12:00 local time.
        std::tm t {};
        // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026.
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 16;
        t.tm_hour = 12;
        // With -1, mktime works out itself whether daylight saving applies, so the clock stands at
        // noon local time in any zone.
        t.tm_isdst = -1;
        m_r->SetClock(std::mktime(&t));
        // A column left over from an earlier test would change which way the first click sorts.
        g_alarmListSort = ListSortState {};
        g_reportListSort = ListSortState {};
    }
    void TearDown() override { m_r->Reset(); }

    // Call it only after SetExeFolder: the file must land in the temporary folder where the
    // windows look. A second call for the same day replaces the text.
    void WriteLog(const std::string& folder, int day, const std::string& text)
    {
        // An ofstream makes no folders, so without this step the file would silently not be
        // written.
        QDir(m_dir.path()).mkpath(QString::fromStdString(folder));
        std::ofstream(LogFileForDay(folder, 2026, 12, day), std::ios::binary) << text;
    }
    // Reads the rows from top to bottom, so comparing the result checks the order and the number
    // of rows together.
    static std::vector<std::string> Column(const CListCtrl& list, int column)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetItemCount(); ++i)
            texts.push_back(list.GetItemText(i, column));
        return texts;
    }
    // Sends the notification a header click produces, so the window's own handler picks the
    // direction and sorts.
    static void ClickColumn(CUIWnd& wnd, int listId, int column)
    {
        NotifyInfo info;
        info.id = listId;
        info.code = LVN_COLUMNCLICK;
        info.subItem = column;
        wnd.SendNotify(info);
    }

    QTemporaryDir m_dir;
    kit::TestResponder* m_r = nullptr;
};

// The times stand in neither rising nor falling order, so newest first can come neither from the
// file order nor from its reverse.
const char* const kAlarms = "2026-12-16 08:00:05  川A10002(02),ACC开 超速报警,9,二环路\r\n"
                            "2026-12-16 09:30:00  沪A1(05),ACC开 断电报警,10,工地,北门\r\n"
                            "2026-12-16 07:15:00  京A1(07),ACC开 GPS定位,85,厂区\r\n";

TEST_F(LogWindows, AlarmListShowsTodaysAlarmsNewestFirstAndSortsByColumns)
{
    // Yesterday's file must add no row; its plate and time appear in none of the expected columns.
    WriteLog("AlarmLog", 15, "2026-12-15 23:00:00  川A9(09),超速报警,99,昨天\r\n");
    WriteLog("AlarmLog", 16, kAlarms);
    {
        CAlarmListDlg dlg;
        ASSERT_TRUE(dlg.CreateTopLevel("alarms"));
        const CListCtrl& list = *dlg.m_pList;
        EXPECT_EQ(list.GetColumnCount(), 5);
        EXPECT_EQ(Column(list, 0),
            (std::vector<std::string> { "2026-12-16 09:30:00", "2026-12-16 08:00:05", "2026-12-16 07:15:00" }));
        // Two spaces follow the time in the log, and the second stays in front of the plate.
        EXPECT_EQ(Column(list, 1), (std::vector<std::string> { " 沪A1(05)", " 川A10002(02)", " 京A1(07)" }));
        // The expected texts lack the "ACC开 " that stands before the alarm in the log.
        EXPECT_EQ(Column(list, 2), (std::vector<std::string> { "断电报警", "超速报警", "GPS定位" }));
        // The place ends at the next comma, so "工地,北门" shows as "工地".
        EXPECT_EQ(Column(list, 4), (std::vector<std::string> { "工地", "二环路", "厂区" }));

        // Column 0 ascending is stored: its first click turns descending.
        ClickColumn(dlg, IDC_LSTCTRL_ALARMINFO, 0);
        EXPECT_EQ(Column(list, 0).front(), "2026-12-16 09:30:00");
        ClickColumn(dlg, IDC_LSTCTRL_ALARMINFO, 0);
        EXPECT_EQ(Column(list, 0).front(), "2026-12-16 07:15:00");
        // Speeds compare as texts; plates in GBK order (沪 before 京).
        ClickColumn(dlg, IDC_LSTCTRL_ALARMINFO, 3);
        EXPECT_EQ(Column(list, 3), (std::vector<std::string> { "10", "85", "9" }));
        ClickColumn(dlg, IDC_LSTCTRL_ALARMINFO, 1);
        // The leading space is the same in all rows, so the plate's first character decides: its
        // first GBK byte is B4 for 川, BB for 沪 and BE for 京.
        EXPECT_EQ(Column(list, 1), (std::vector<std::string> { " 川A10002(02)", " 沪A1(05)", " 京A1(07)" }));
        ClickColumn(dlg, IDC_LSTCTRL_ALARMINFO, 3);
        dlg.DestroyWindow();
    }
    // The state lives on: another column was stored, so the time sorts ascending.
    CAlarmListDlg again;
    ASSERT_TRUE(again.CreateTopLevel("alarms"));
    // A new window opens newest first although column 3 is the stored one; the stored state
    // matters only from the next click on.
    EXPECT_EQ(Column(*again.m_pList, 0).front(), "2026-12-16 09:30:00");
    ClickColumn(again, IDC_LSTCTRL_ALARMINFO, 0);
    EXPECT_EQ(Column(*again.m_pList, 0).front(), "2026-12-16 07:15:00");
    again.DestroyWindow();
}

TEST_F(LogWindows, AlarmListReadsPastAnOverlongLineAndOpensEmptyWithoutAFile)
{
    {
        CAlarmListDlg dlg;
        // Creation must succeed without a log file for the day; the list is then simply empty.
        ASSERT_TRUE(dlg.CreateTopLevel("alarms"));
        EXPECT_EQ(dlg.m_pList->GetItemCount(), 0);
        dlg.DestroyWindow();
    }
    // The long line stands first, so a reader that stopped at it would lose the three alarms
    // behind it.
    WriteLog("AlarmLog", 16, "2026-12-16 08:00:00  川A1(01),超速报警,9," + std::string(3000, 'x') + "\r\n" + kAlarms);
    CAlarmListDlg dlg;
    ASSERT_TRUE(dlg.CreateTopLevel("alarms"));
    // The long line still gives a row of its own: one plus the three alarms.
    EXPECT_EQ(dlg.m_pList->GetItemCount(), 4);
    EXPECT_EQ(dlg.m_pList->GetItemText(0, 4), "工地");
    dlg.DestroyWindow();
}

// The blank line must not become a row: the unfiltered report expects three rows from these four
// lines.
const char* const kInOut16 = "2026-12-16 08:00:00  20261216001:川A10001离开厂区\r\n"
                             "\r\n"
                             "2026-12-16 09:00:00  20261216001:川A10002到达工地\r\n"
                             "2026-12-16 10:00:00  20261216002:川A10001到达工地\r\n";
const char* const kInOut15 = "2026-12-15 18:00:00  20261215007:川A10001返回厂区\r\n";
const char* const kInOut14 = "2026-12-14 07:00:00  20261214003:川A10003离开厂区\r\n";

TEST_F(LogWindows, ReportModesFilterTheDayNewestFirst)
{
    WriteLog("InOutLog", 16, kInOut16);
    struct Case {
        int mode;
        std::string filter;
        std::string title;
        std::vector<std::string> times;
    };
    // Mode 0 filters by the vehicle text, mode 1 by the task text, and mode 2 takes every entry.
    // The vehicle filter is a plain search in the text, not a match of the plate field.
    const Case cases[] = {
        { 0, "川A10001", "车辆报告", { "2026-12-16 10:00:00", "2026-12-16 08:00:00" } },
        { 0, "川A10009", "车辆报告", {} },
        // The plate text "1216001" stands inside a task number.
        { 0, "1216001", "车辆报告", { "2026-12-16 09:00:00", "2026-12-16 08:00:00" } },
        { 1, "20261216002", "任务报告", { "2026-12-16 10:00:00" } },
        { 2, "", "信息报告", { "2026-12-16 10:00:00", "2026-12-16 09:00:00", "2026-12-16 08:00:00" } },
    };
    for (const Case& c : cases) {
        CReportDlg dlg;
        // Mode and filter are set before creation, because the rows and the title are checked
        // right after it.
        dlg.m_nMode = c.mode;
        (c.mode == 0 ? dlg.m_strVehicleFilter : dlg.m_strTaskFilter) = c.filter;
        ASSERT_TRUE(dlg.CreateTopLevel("report"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_STA_TITLE), c.title);
        EXPECT_EQ(Column(*dlg.m_pList, 0), c.times) << c.mode << c.filter;
        dlg.DestroyWindow();
    }
    CReportDlg dlg;
    dlg.m_nMode = 2;
    ASSERT_TRUE(dlg.CreateTopLevel("report"));
    EXPECT_EQ(dlg.m_pList->GetItemText(0, 1), " 20261216002:川A10001到达工地");
    dlg.DestroyWindow();
}

TEST_F(LogWindows, MoreAddsEarlierDaysAndAMissingFileKeepsTheTitle)
{
    // The 15th is left out on purpose, so that the button meets a gap between two days with logs.
    WriteLog("InOutLog", 16, kInOut16);
    WriteLog("InOutLog", 14, kInOut14);
    {
        CReportDlg dlg;
        dlg.m_nMode = 2;
        ASSERT_TRUE(dlg.CreateTopLevel("report"));
        dlg.SendCommand(IDC_BTN_MORE); // the 15th: no file
        EXPECT_EQ(dlg.m_pList->GetItemCount(), 3);
        // The empty day still counted as a step, so this second press reaches the 14th instead of
        // trying the 15th again.
        dlg.SendCommand(IDC_BTN_MORE);
        EXPECT_EQ(Column(*dlg.m_pList, 0),
            (std::vector<std::string> {
                "2026-12-16 10:00:00", "2026-12-16 09:00:00", "2026-12-16 08:00:00", "2026-12-14 07:00:00" }));
        dlg.DestroyWindow();
    }
    WriteLog("InOutLog", 15, kInOut15);
    CReportDlg dlg;
    dlg.m_nMode = 0;
    dlg.m_strVehicleFilter = "川A10001";
    ASSERT_TRUE(dlg.CreateTopLevel("report"));
    dlg.SendCommand(IDC_BTN_MORE);
    // The filter also holds for added days: the 14th names only 川A10003, so this press adds no
    // row.
    dlg.SendCommand(IDC_BTN_MORE);
    EXPECT_EQ(Column(*dlg.m_pList, 0),
        (std::vector<std::string> { "2026-12-16 10:00:00", "2026-12-16 08:00:00", "2026-12-15 18:00:00" }));
    // Sorting by the content keeps its own state apart from the alarm list's.
    NotifyInfo info;
    info.id = IDC_LSTCTRL_REPOR;
    info.code = LVN_COLUMNCLICK;
    info.subItem = 1;
    dlg.SendNotify(info);
    EXPECT_EQ(g_reportListSort.nColumn, 1);
    EXPECT_EQ(g_alarmListSort.nColumn, 0);
    // A newly chosen column starts ascending, so the task number 20261215007 comes before those of
    // the 16th.
    EXPECT_EQ(dlg.m_pList->GetItemText(0, 1), " 20261215007:川A10001返回厂区");
    dlg.DestroyWindow();

    // A day with no file at all: nothing, the title still set.
    m_r->AdvanceClock(-30 * 86400);
    // Thirty days back is 16 November 2026, a day for which no log was written.
    CReportDlg empty;
    empty.m_nMode = 1;
    empty.m_strTaskFilter = "20261216001";
    ASSERT_TRUE(empty.CreateTopLevel("report"));
    EXPECT_EQ(empty.GetDlgItemText(IDC_STA_TITLE), "任务报告");
    EXPECT_EQ(empty.m_pList->GetItemCount(), 0);
    empty.DestroyWindow();
}

} // namespace
