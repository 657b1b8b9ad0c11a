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
