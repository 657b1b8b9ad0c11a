#pragma once

// The application object: start-up and exit of the client.

class CMainWnd;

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

class PostWait;
// A post's wait on the windows' thread: the kit's guarded loop with its wait
// box (installed at start-up). False when the user gave it up.
bool WaitForPost(PostWait& wait);
