#pragma once

// What the pages ask of the window that holds them: another page shown, a
// save noted, the session's counters told, the login carried on (the
// records and the presenter are given to the pages apart). The main window
// sets each call when it creates its pages. A call that is not set does
// nothing and answers false, 0, null or the empty text, so a page without
// its host (tests) does nothing instead of failing.

#include <functional>
#include <string>

class CMySocket;

class PageHost {
public:
    // --- Set by the main window ---
    std::function<void(int nPage, int nSubPage)> showPage;
    std::function<void()> openRecordsPage;
    std::function<void()> openMarkerPage;
    std::function<void()> openMonitorPage;
    std::function<void(int id, bool bCheck)> checkMenuButton;

    std::function<bool()> editSelectedRecord;
    std::function<bool()> deleteSelectedRecord;
    std::function<void(const std::string& type, const std::string& id)> noteOwnSave;
    std::function<void()> reloadAllData;
    std::function<std::string(const std::string& vehicleId)> formatVehicleLabel;

    std::function<int()> formMode;
    std::function<void(int nMode)> setFormMode;
    std::function<void(int nCount)> setTaskCount;
    std::function<void(int nDelta)> addTaskCount;
    std::function<void()> alarmsSeen;
    std::function<void()> infosSeen;

    std::function<bool()> reconnecting;
    std::function<void()> resetRecvBuffer;
    std::function<CMySocket*()> newPushSocket;
    std::function<bool(std::string* pFailure)> loadAllData;
    std::function<void()> loginSucceeded;
    std::function<void()> logout;
    std::function<void()> logoutQuietly;

    // --- Called by the pages ---
    // Module pages as the main window numbers them; a negative argument
    // keeps the current value.
    void ShowPage(int nPage, int nSubPage) const;
    void OpenRecordsPage() const;
    void OpenMarkerPage() const;
    void OpenMonitorPage() const;
    // Checks or unchecks a radio of the menu bar.
    void CheckMenuButton(int id, bool bCheck) const;

    // The records toolbar's update and delete of the selected row.
    bool EditSelectedRecord() const;
    bool DeleteSelectedRecord() const;
    // A record this desk has just saved (type as the change notices name it).
    void NoteOwnSave(const std::string& type, const std::string& id) const;
    // The full reload of the records.
    void ReloadAllData() const;
    // "%s(%s)" of the vehicle's plate and internal number.
    std::string FormatVehicleLabel(const std::string& vehicleId) const;

    // The records form's mode: 1 add, 2 update, 3 delete, 4 search.
    int FormMode() const;
    void SetFormMode(int nMode) const;
    // The number of tasks that have cards.
    void SetTaskCount(int nCount) const;
    void AddTaskCount(int nDelta) const;
    // The alarm and information lists were opened: their counters start again.
    void AlarmsSeen() const;
    void InfosSeen() const;

    // The program is logging in again by itself after a lost connection.
    bool Reconnecting() const;
    void ResetRecvBuffer() const;
    // A new push socket whose data go to the main window's receive call.
    CMySocket* NewPushSocket() const;
    bool LoadAllData(std::string* pFailure) const;
    void LoginSucceeded() const;
    void Logout() const;
    // A logout that was not asked for by the user: a refusal is traced, not shown.
    void LogoutQuietly() const;
};
