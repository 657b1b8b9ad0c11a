#pragma once

// The monitor page: the GPS platform's map page in a browser host over the
// whole page, and the vehicle tree and list beside it.

#include "app/htmlwndctrl.h"
#include "app/scriptcaller.h"
#include "kit/uiwnd.h"

class CListCtrl;
class CTreeCtrl;

class CMonitorWnd : public CUIWnd {
    Q_OBJECT
public:
    CMonitorWnd();
    ~CMonitorWnd() override;

    void SetSkinWindowId() override;

    // Calls the functions of the page held by m_wndMap.
    CScriptCaller m_scriptCaller;
    // The target of the map scripts run as whole texts.
    CHtmlWndCtrl* m_pScriptView = nullptr;
    // The browser host over the placeholder; the main window navigates it.
    CHtmlWndCtrl m_wndMap;
    // The vehicle information list (kept hidden): a row per vehicle, column
    // 0 its plate; position reports update their vehicle's row.
    CListCtrl* m_pInfoList = nullptr;
    // The vehicle tree: groups at the top level, their vehicles under them
    // (text plate and internal number, item data the vehicle id).
    CTreeCtrl* m_pTree = nullptr;
    bool m_bCreated = false;

protected:
    int OnCreate() override;
    void OnSize(int type, int cx, int cy) override;

private:
    int InitControls();
    // The placeholder's rectangle stretched with the page.
    CRect MapRect() const;
};
