#include "app/recordtrees.h"

#include "app/treeindex.h"
#include "app/treesearch.h"

#include <QVariant>

namespace recordtrees {

namespace {
// The item's key, apart from the item data of the kit.
constexpr int kKeyRole = Qt::UserRole + 7;
} // namespace

void SetItemKey(HTREEITEM item, const std::string& key)
{
    if (item)
        item->setData(0, kKeyRole, QString::fromStdString(key));
}

std::string ItemKey(HTREEITEM item)
{
    return item ? item->data(0, kKeyRole).toString().toStdString() : std::string();
}

HTREEITEM FindTopItem(const CTreeCtrl& tree, const std::string& text)
{
    for (HTREEITEM item = tree.GetChildItem(TVI_ROOT); item; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item) == text)
            return item;
    return nullptr;
}

HTREEITEM FindChildItem(const CTreeCtrl& tree, HTREEITEM parent, const std::string& text)
{
    if (!parent)
        return nullptr;
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item) == text)
            return item;
    return nullptr;
}

HTREEITEM AddContractItem(
    TreeIndex& index, const std::string& customerText, const std::string& projectName, const std::string& bianhao)
{
    HTREEITEM item = index.AddChild(index.TopItem(customerText, kImageCustomer), projectName, kImageContract);
    SetItemKey(item, bianhao);
    return item;
}

HTREEITEM AddTaskItem(
    TreeIndex& index, const std::string& customerText, const std::string& contractText, const std::string& taskNumber)
{
    HTREEITEM customer = index.TopItem(customerText, kImageCustomer);
    HTREEITEM contract = index.ChildItem(customer, contractText, kImageContract);
    return index.AddChild(contract, "RWD" + taskNumber, kImageTask);
}

HTREEITEM InsertContractItem(
    CTreeCtrl& tree, const std::string& customerText, const std::string& projectName, const std::string& bianhao)
{
    TreeIndex index(&tree);
    return AddContractItem(index, customerText, projectName, bianhao);
}

HTREEITEM FindContractItem(const CTreeCtrl& tree, const std::string& bianhao)
{
    for (HTREEITEM top = tree.GetChildItem(TVI_ROOT); top; top = tree.GetNextSiblingItem(top))
        for (HTREEITEM item = tree.GetChildItem(top); item; item = tree.GetNextSiblingItem(item))
            if (ItemKey(item) == bianhao)
                return item;
    return nullptr;
}

HTREEITEM InsertTaskItem(
    CTreeCtrl& tree, const std::string& customerText, const std::string& contractText, const std::string& taskNumber)
{
    TreeIndex index(&tree);
    return AddTaskItem(index, customerText, contractText, taskNumber);
}

HTREEITEM FindTaskItem(const CTreeCtrl& tree, const std::string& taskNumber)
{
    return SearchTreeItem(tree.GetRootItem(), "RWD" + taskNumber, &tree);
}

void ShowSavedItem(CTreeCtrl& tree, HTREEITEM item)
{
    if (!item)
        return;
    for (HTREEITEM parent = tree.GetParentItem(item); parent; parent = tree.GetParentItem(parent))
        tree.Expand(parent);
    tree.SelectItemQuietly(item);
    tree.EnsureVisible(item);
}

} // namespace recordtrees
