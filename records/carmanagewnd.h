#pragma once

// The vehicle management page: the vehicles by group and the vehicle form.

#include "kit/treectrl.h"
#include "kit/uiwnd.h"

#include <string>

class CCarManageWnd : public CUIWnd {
    Q_OBJECT
public:
    CCarManageWnd();
    ~CCarManageWnd() override;

    void SetSkinWindowId() override;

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
};
