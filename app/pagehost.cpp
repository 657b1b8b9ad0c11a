/*
 * Passes each page call on to the std::function the main window has set for it. Every method tests
 * its function first, because calling an empty std::function throws std::bad_function_call. Calls
 * run directly, so a page continues only after the handler returns, and results come back
 * unchanged. A new call needs both the member and a method with this test.
 */
#include "app/pagehost.h"

// Negative arguments are passed through untouched; keeping the current page is up to the handler.
void PageHost::ShowPage(int nPage, int nSubPage) const
{
    if (showPage)
        showPage(nPage, nSubPage);
}

void PageHost::OpenRecordsPage() const
{
    if (openRecordsPage)
        openRecordsPage();
}

void PageHost::OpenMarkerPage() const
{
    if (openMarkerPage)
        openMarkerPage();
}

void PageHost::OpenMonitorPage() const
{
    if (openMonitorPage)
        openMonitorPage();
}

void PageHost::CheckMenuButton(int id, bool bCheck) const
{
    if (checkMenuButton)
        checkMenuButton(id, bCheck);
}

// False also stands for a handler that is not set, so the caller can't tell the two apart.
bool PageHost::EditSelectedRecord() const
{
    return editSelectedRecord ? editSelectedRecord() : false;
}

bool PageHost::DeleteSelectedRecord() const
{
    return deleteSelectedRecord ? deleteSelectedRecord() : false;
}

void PageHost::NoteOwnSave(const std::string& type, const std::string& id) const
{
    if (noteOwnSave)
        noteOwnSave(type, id);
}

void PageHost::ReloadAllData() const
{
    if (reloadAllData)
        reloadAllData();
}

std::string PageHost::FormatVehicleLabel(const std::string& vehicleId) const
{
    return formatVehicleLabel ? formatVehicleLabel(vehicleId) : std::string();
}

// The fallback 0 is none of the modes 1 to 4, so a page without a host is in no mode.
int PageHost::FormMode() const
{
    return formMode ? formMode() : 0;
}

void PageHost::SetFormMode(int nMode) const
{
    if (setFormMode)
        setFormMode(nMode);
}

void PageHost::SetTaskCount(int nCount) const
{
    if (setTaskCount)
        setTaskCount(nCount);
}

// Takes a change, where SetTaskCount takes the total: after SetTaskCount(5), a delta of -1 is
// meant to leave 4.
void PageHost::AddTaskCount(int nDelta) const
{
    if (addTaskCount)
        addTaskCount(nDelta);
}

void PageHost::AlarmsSeen() const
{
    if (alarmsSeen)
        alarmsSeen();
}

void PageHost::InfosSeen() const
{
    if (infosSeen)
        infosSeen();
}

bool PageHost::Reconnecting() const
{
    return reconnecting ? reconnecting() : false;
}

void PageHost::ResetRecvBuffer() const
{
    if (resetRecvBuffer)
        resetRecvBuffer();
}

// Null when no handler is set, so the result needs a test before use.
CMySocket* PageHost::NewPushSocket() const
{
    return newPushSocket ? newPushSocket() : nullptr;
}

// Without a handler this returns false and leaves *pFailure as it was, so a caller showing that
// text should initialise it.
bool PageHost::LoadAllData(std::string* pFailure) const
{
    return loadAllData ? loadAllData(pFailure) : false;
}

void PageHost::LoginSucceeded() const
{
    if (loginSucceeded)
        loginSucceeded();
}

void PageHost::Logout() const
{
    if (logout)
        logout();
}

void PageHost::LogoutQuietly() const
{
    if (logoutQuietly)
        logoutQuietly();
}
