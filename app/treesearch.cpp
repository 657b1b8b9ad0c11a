/*
 * Two recursive searches that loop over siblings and recurse only into children, so the call depth
 * follows the depth of the tree and not its number of items. An item is tested before its
 * children, and the first match ends the search.
 */
#include "app/treesearch.h"

HTREEITEM SearchTreeItem(HTREEITEM item, const std::string& text, const CTreeCtrl* pTree)
{
    if (!pTree)
        return nullptr;
    for (; item; item = pTree->GetNextSiblingItem(item)) {
        if (pTree->GetItemText(item) == text)
            return item;
        if (pTree->ItemHasChildren(item))
            if (HTREEITEM found = SearchTreeItem(pTree->GetChildItem(item), text, pTree))
                return found;
    }
    return nullptr;
}

namespace {

HTREEITEM FindVehicleFrom(const CTreeCtrl& tree, HTREEITEM item, const std::string& code)
{
    for (; item; item = tree.GetNextSiblingItem(item)) {
        // For code "A12" both "A12" and "A12(7)" match, but "A123" does not. The length tests come
        // first, so no character past the end of the text is read.
        const std::string text = tree.GetItemText(item);
        if (text.size() >= code.size() && text.compare(0, code.size(), code) == 0
            && (text.size() == code.size() || text[code.size()] == '('))
            return item;
        if (HTREEITEM found = FindVehicleFrom(tree, tree.GetChildItem(item), code))
            return found;
    }
    return nullptr;
}

} // namespace

HTREEITEM FindVehicleTreeItem(const CTreeCtrl* pTree, const std::string& code)
{
    if (!pTree || code.empty())
        return nullptr;
    return FindVehicleFrom(*pTree, pTree->GetChildItem(TVI_ROOT), code);
}
