#pragma once

// The main window: the menu bar and the module pages below it.

#include "kit/uiwnd.h"

class CMainWnd : public CUIWnd {
    Q_OBJECT
public:
    CMainWnd();
    ~CMainWnd() override;

    void SetSkinWindowId() override;

protected:
    int OnCreate() override;
    void OnClose() override;

    // --- Push connection: framing and dispatch by message code ---

    // --- Push handlers: session, groups, vehicles, state changes ---

    // --- Positions, alarms and trips ---

    // --- Full load and per-record updates ---

    // --- Timers, logout and reset ---

private:
    int InitControls();
};
