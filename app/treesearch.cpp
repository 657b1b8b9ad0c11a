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
