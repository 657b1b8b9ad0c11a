#pragma once

// A tree as nested text, for comparing a whole tree at once: "A[B[C],D]"
// (items without children bare).

#include "kit/treectrl.h"

#include <string>

namespace testtree {

inline std::string Shape(const CTreeCtrl& tree, HTREEITEM first)
{
    std::string out;
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
        if (!out.empty())
            out += ",";
        out += tree.GetItemText(item);
        if (HTREEITEM child = tree.GetChildItem(item))
            out += "[" + Shape(tree, child) + "]";
    }
    return out;
}

} // namespace testtree
