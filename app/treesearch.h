#pragma once

// Depth-first search of a tree control by item text.

#include "kit/treectrl.h"

#include <string>

// Searches pre-order from item across its following siblings and all their
// subtrees; returns the first item whose text equals text exactly, or null.
// From the tree's root item it searches the whole tree.
HTREEITEM SearchTreeItem(HTREEITEM item, const std::string& text, const CTreeCtrl* pTree);

// The item of a vehicle anywhere in a tree: its text is the plate alone or
// the plate followed by "(" (the internal number in brackets), so a longer
// plate that begins alike is not taken. Null for an empty plate or no item.
HTREEITEM FindVehicleTreeItem(const CTreeCtrl* pTree, const std::string& code);
