#pragma once

// The vehicle management page: the vehicles by group and the vehicle form,
// where a vehicle is given its internal number, rated load and kind.

#include "app/model/plantrecords.h"
#include "app/net/postreply.h"
#include "kit/treectrl.h"
#include "kit/uiwnd.h"

#include <QPointer>

#include <string>

class CDriverSearchWnd;
class CImageList;
class PageHost;
struct VehicleRecord;

class CCarManageWnd : public CUIWnd {
    Q_OBJECT
public:
    CCarManageWnd();
    ~CCarManageWnd() override;

    void SetSkinWindowId() override;
    // The records the page reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }
    // What the page asks of the window that holds it.
    void SetPageHost(const PageHost* pHost);
    // The driver rows whose vehicle texts follow a vehicle's change.
    void SetDriverSearch(CDriverSearchWnd* pDriverSearch);
    // The images of the vehicle tree, set on it when the page is created.
    void SetTreeImages(const CImageList* pImages);

    // The tree of groups and vehicles (IDC_TREECTRL_CAR_LIST), or null.
    CTreeCtrl* Tree() const;
    // Depth first from item across its following siblings: the first item
    // whose text equals text, or begins with it; null when none.
    HTREEITEM FindTreeItemByText(HTREEITEM item, const std::string& text) const;
    HTREEITEM FindTreeItemByPrefix(HTREEITEM item, const std::string& text) const;
    // Inserts a vehicle item (image 8) as the last child of its group's
    // item, or of the root item when the group has none.
    void InsertVehicleItem(const std::string& groupName, const std::string& text);

    // The root item (the user name), set after the socket login.
    HTREEITEM m_hRootItem = nullptr;
    // m_hRootItem while it is in the tree, else the tree's first item.
    HTREEITEM RootItem() const;

    // The form's texts, named as the vehicle's fields: the plate, only
    // shown, and the internal number, rated load and kind that "确定" sends.
    struct Form {
        std::string code;
        std::string nb_ID;
        std::string decideCount;
        std::string carType;
    };
    Form m_form;
    // The id of the vehicle last selected in the tree; empty when the item
    // was no vehicle. The vehicle and its item are looked up by it when
    // they are used, so a vehicle that went meanwhile is simply not found.
    std::string m_strSelVehicleId;
    // Empties the form and forgets the vehicle selected (the logout).
    void ClearForm();

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnTreeSelChanged(const NotifyInfo& info);
    // "确定": sends the vehicle's new internal number, rated load and kind.
    void OnSetVehicleState();
    // Posts the change; a failed post is shown.
    net::Reply PostVehicleChange(const VehicleRecord& vehicle, const std::string& flag);
    // The change kept in the vehicle, its tree item and its drivers' rows.
    void ApplyLocally(VehicleRecord& vehicle);
    // The tree item of a vehicle: its "plate(internal number)", else an item
    // of its plate.
    HTREEITEM FindVehicleItem(const VehicleRecord& vehicle) const;
    const PageHost* m_pHost = nullptr;
    QPointer<CDriverSearchWnd> m_pDriverSearch;
    const CImageList* m_pTreeImages = nullptr;
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
