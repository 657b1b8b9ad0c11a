#pragma once

// The marker page: the plant areas and sites in a list, the chosen one's
// number, name, kind and corners in a form, the page's own map on which a
// marker's rectangle is drawn and from which a circle or a rectangle is
// taken as corners, and the delete of markers on the server.

#include "app/browser/htmlwndctrl.h"
#include "app/model/plantrecords.h"
#include "kit/imagelist.h"
#include "kit/uiwnd.h"
#include "rules/markerrules.h"

#include <QPointer>
#include <QRect>

#include <string>
#include <utility>
#include <vector>

class CContractWnd;
class CTaskSheetWnd;
class PageHost;
class CListCtrl;
struct MarkerRecord;

class CMarkerWnd : public CUIWnd {
    Q_OBJECT
public:
    CMarkerWnd();
    ~CMarkerWnd() override;

    void SetSkinWindowId() override;
    // The records the page reads and deletes a marker from; without them its
    // lists read as empty and stay so.
    void SetRecords(PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }
    // What the page asks of the window that holds it.
    void SetPageHost(const PageHost* pHost);
    // The pages whose site and plant combos follow a deleted marker.
    void SetComboPages(CContractWnd* pContractPage, CTaskSheetWnd* pTaskSheet);

    // Refills the list from the marker list: each marker inserted at the
    // top, so the rows show the list in reverse order.
    void OnRefresh();

    // The handlers of the page's controls.
    void OnAdd();
    void OnDelete();
    void OnImportCircle();
    void OnImportRect();
    void OnListClick(const NotifyInfo& info);
    void OnListDblClk(const NotifyInfo& info);

    // Selects the marker's row and shows the marker in the form.
    void ShowMarker(const MarkerRecord& marker);
    // Empties the form (the logout; a marker shown there deleted).
    void ClearForm();

    // The page's map shows the markers its list shows: after a marker was
    // deleted ("del"), added ("add") or changed (any other mode) here or by
    // another desk, the map is told; a rectangle drawn for a marker that
    // went or changed goes with a fresh map.
    void OnMarkerChanged(const std::string& id, const std::string& mode);
    // The map loaded afresh from the address conf.ini names now (a new
    // login): the server's markers, nothing drawn.
    void ReloadMap();

    std::string m_strName;
    markerrules::Corners m_corners; // north-west and south-east
    std::string m_strRadius; // metres, for the circle import
    std::string m_strNumber;
    std::string m_strKind; // "厂区" or "工地"
    // The address of the page's map, from the program's conf.ini.
    std::string m_strMapUrl;
    // The marker whose rectangle the map shows (a double click), or empty.
    std::string m_strDrawnId;

    // The page's map, navigated once when the page is created. It takes the
    // page's width under the detail block and the import buttons, at least
    // kMapMinHeight high when the page leaves room for it (OnSize).
    CHtmlWndCtrl m_wndMap;
    static constexpr int kMapMinHeight = 300;

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;
    // Lays the list, the detail block with the import buttons and the map
    // out for the page's size.
    void OnSize(int type, int cx, int cy) override;

private:
    const PageHost* m_pHost = nullptr;
    QPointer<CContractWnd> m_pContractPage;
    QPointer<CTaskSheetWnd> m_pTaskSheet;
    CListCtrl* List() const;
    static std::string MapAddress();
    // The column-0 texts (marker ids) of the selected rows, from the top.
    std::vector<std::string> SelectedIds() const;
    // Checks and deletes one marker on the server; true when it was deleted.
    bool DeleteOne(const std::string& id);
    void Box(const std::string& text);

    CImageList m_ImageList;
    // The list's skin place, and the controls the skin puts below it (the
    // detail block and the import buttons) with their skin places: they
    // follow the list's bottom.
    QRect m_rcListSkin;
    std::vector<std::pair<QPointer<QWidget>, QRect>> m_belowList;
    PlantRecords* m_pRecords = &PlantRecords::Empty();
};
