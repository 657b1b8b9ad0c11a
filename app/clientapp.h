#pragma once

// The application object: start-up and exit of the client.

class CMainWnd;
class QLocale;

class CClientApp {
public:
    CClientApp() = default;
    ~CClientApp();

    // Start-up: skin check, main window creation, caption, show. False ends
    // the program.
    bool InitInstance();
    // Deletes the main window; returns the exit code.
    int ExitInstance();

    CMainWnd* m_pMainWnd = nullptr;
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
