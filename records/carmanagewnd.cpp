#include "records/carmanagewnd.h"

#include "res/resource.h"

CCarManageWnd::CCarManageWnd() = default;

CCarManageWnd::~CCarManageWnd() = default;

void CCarManageWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_CAR_MANAGE;
}

CTreeCtrl* CCarManageWnd::Tree() const
{
    return GetDlgItemAs<CTreeCtrl>(IDC_TREECTRL_CAR_LIST);
}

namespace {

template <class Match> HTREEITEM FindItem(const CTreeCtrl& tree, HTREEITEM item, const Match& match)
{
    for (; item; item = tree.GetNextSiblingItem(item)) {
        if (match(tree.GetItemText(item)))
            return item;
        if (HTREEITEM child = tree.GetChildItem(item)) {
            if (HTREEITEM found = FindItem(tree, child, match))
                return found;
        }
    }
    return nullptr;
}

}  // namespace

HTREEITEM CCarManageWnd::FindTreeItemByText(HTREEITEM item, const std::string& text) const
{
    const CTreeCtrl* pTree = Tree();
    if (!pTree)
        return nullptr;
    return FindItem(*pTree, item, [&text](const std::string& itemText) { return itemText == text; });
}

HTREEITEM CCarManageWnd::FindTreeItemByPrefix(HTREEITEM item, const std::string& text) const
{
    const CTreeCtrl* pTree = Tree();
    if (!pTree)
        return nullptr;
    return FindItem(*pTree, item, [&text](const std::string& itemText) { return itemText.starts_with(text); });
}

HTREEITEM CCarManageWnd::RootItem() const
{
    const CTreeCtrl* pTree = Tree();
    if (!pTree)
        return nullptr;
    // The item kept at the login, while it is still in the tree; else the
    // tree's first item.
    if (m_hRootItem && pTree->indexOfTopLevelItem(m_hRootItem) >= 0)
        return m_hRootItem;
    return pTree->GetRootItem();
}

void CCarManageWnd::InsertVehicleItem(const std::string& groupName, const std::string& text)
{
    CTreeCtrl* pTree = Tree();
    if (!pTree)
        return;
    HTREEITEM root = RootItem();
    HTREEITEM group = FindTreeItemByText(root, groupName);
    pTree->InsertItem(text, 8, 8, group ? group : root);
}
