/*
 * Writes an alarm text with the local time of the call, and hides on close instead of ending the
 * window.
 */
#include "dispatch/alarmwnd.h"

#include "kit/seams.h"
#include "res/resource.h"

#include <ctime>

CAlarmWnd::CAlarmWnd()
{
    OnCommand(IDC_BTN_CLOSE_ALARM, &CAlarmWnd::OnCloseAlarm);
}

CAlarmWnd::~CAlarmWnd() = default;

void CAlarmWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WINDOW_ALARM;
}

void CAlarmWnd::ShowAlarmText(const std::string& text)
{
    const std::time_t now = kit::Now();
    std::tm local {};
    localtime_r(&now, &local);
    // The format gives 19 characters, 20 bytes with the terminator, so 32 are enough.
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    SetDlgItemText(IDC_STA_ALARM_INFO, buf);
    SetDlgItemText(IDC_EDT_ALARM_INFO, text);
}

void CAlarmWnd::OnCloseAlarm()
{
    ShowWindow(SW_HIDE);
}
