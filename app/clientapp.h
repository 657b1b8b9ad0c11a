#pragma once

// The application object: start-up and exit of the client.

#include <memory>

class CMainWnd;
class QLocale;
class QIcon;
class QTimer;

class CClientApp {
public:
    CClientApp();
    ~CClientApp();

    // Start-up: the folders of the program's files (a file that cannot be
    // written is said in a box), the icon, skin check, main window creation,
    // caption, show, and the removal of old trace files (again every day).
    // False ends the program.
    bool InitInstance();
    // Deletes the main window; returns the exit code.
    int ExitInstance();

    CMainWnd* m_pMainWnd = nullptr;

private:
    std::unique_ptr<QTimer> m_pTraceTimer;
};

extern CClientApp theApp;

// Numbers are written and read the C way ("%f" gives "0.500000") whatever
// the user's locale: the application object sets every category of the C
// library's locale from the environment, and this puts LC_NUMERIC back to
// "C". The widgets speak Chinese whatever the machine's locale: calendars,
// day and month names come from the Chinese locale of China. Called at
// start-up, once the application object exists and before any window.
void UseProgramLocales();

// Loads Qt's own translations into the language of locale (Debian's
// qt6-translations-l10n): Qt's menus and dialogs speak it. False, with a
// line in the trace log, when they are not installed.
bool LoadQtTranslations(const QLocale& locale);
// The program's icon at every size it is drawn in: the windows' icon.
QIcon ProgramIcon();

// Removes the trace files older than conf.ini's "TraceDays" of "log" (30
// days when not set) from the log folder.
void RemoveOldTraceLogs();

class PostWait;
// A post's wait on the windows' thread: the kit's guarded loop with its wait
// box (installed at start-up). False when the user gave it up.
bool WaitForPost(PostWait& wait);
