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

private:
    int InitControls();
};
