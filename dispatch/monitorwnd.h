#pragma once

// The monitor page: the GPS platform's map page in a browser host, the tree
// of vehicle groups and vehicles beside it (a checked vehicle is shown on
// the map) and the vehicle information list (kept hidden).

#include "app/browser/htmlwndctrl.h"
#include "app/browser/scriptcaller.h"
#include "app/model/plantrecords.h"
#include "kit/treectrl.h"
#include "kit/uiwnd.h"

#include <QPointer>

#include <string>

class CListCtrl;

class CDriverSearchWnd;
class PageHost;

class CMonitorWnd : public CUIWnd {
    Q_OBJECT
public:
    // Commands of the tree's pop-up menu.
    enum : int {
        ID_MONITOR_EDIT_VEHICLE = 500,
        ID_MONITOR_CLEAR_MARKERS = 501,
    };

    CMonitorWnd();
    ~CMonitorWnd() override;

    void SetSkinWindowId() override;
    // The records the page reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }
    // What the page asks of the window that holds it.
    void SetPageHost(const PageHost* pHost);
    // The driver rows whose vehicle texts follow a vehicle's change.
    void SetDriverSearch(CDriverSearchWnd* pDriverSearch);

    // Calls the functions of the page held by m_wndMap.
    CScriptCaller m_scriptCaller;
    // The target of the map scripts run as whole texts: the map that is
    // shown and navigated.
    CHtmlWndCtrl* m_pScriptView = nullptr;
    // The browser host beside the tree; the main window navigates it.
    CHtmlWndCtrl m_wndMap;
    // The vehicle information list (kept hidden): a row per vehicle, column
    // 0 its plate; position reports update their vehicle's row.
    CListCtrl* m_pInfoList = nullptr;
    // The vehicle tree, a child of the page: groups at the top level, their
    // vehicles under them (text "plate(number)", item data the vehicle id).
    CTreeCtrl* m_pTree = nullptr;
    // The item under the mouse at the last right click.
    HTREEITEM m_hMenuItem = nullptr;
    bool m_bCreated = false;

    // Puts the vehicle of a tree item on the map or takes it off; a group
    // item has no vehicle and sends nothing.
    void ShowVehicleOnMap(bool bShow, HTREEITEM item);
    // Command 501: clears every marker from the map.
    void ClearMarkers();
    // Command 500: edits the vehicle of m_hMenuItem.
    void OnEditVehicle();

    // The vehicle item of a vehicle id, or null.
    HTREEITEM FindVehicleItem(const std::string& vehicleId) const;

protected:
    int OnCreate() override;
    void OnSize(int type, int cx, int cy) override;

private:
    const PageHost* m_pHost = nullptr;
    QPointer<CDriverSearchWnd> m_pDriverSearch;
    int InitControls();
    void InitListColumns();
    void OnDocumentComplete();
    void OnTreeCheck(const NotifyInfo& info);
    void OnTreeDblClk(const NotifyInfo& info);
    void OnTreeRClick(const NotifyInfo& info);
    // Whether an item is still one of the tree's.
    bool IsTreeItem(HTREEITEM item) const;
    // The rectangles of the tree and of the map beside it.
    CRect TreeRect() const;
    CRect MapRect() const;
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
