#pragma once

// The items of a tree that a load or a refill files under, found by text: a
// parent among the top-level items only, a child among its parent's direct
// children only, so that an item never lands under a namesake elsewhere in
// the tree. New items are built aside and reach the tree together (Flush),
// in the order they were made.

#include "kit/treectrl.h"

#include <QList>

#include <string>
#include <unordered_map>

class TreeIndex {
public:
    // Indexes the items the tree holds now; a null tree makes nothing.
    explicit TreeIndex(CTreeCtrl* pTree);
    ~TreeIndex() { Flush(); }
    TreeIndex(const TreeIndex&) = delete;
    TreeIndex& operator=(const TreeIndex&) = delete;

    // The first top-level item of text, made last when missing.
    HTREEITEM TopItem(const std::string& text, int image);
    // The first child of parent with text, made last when missing.
    HTREEITEM ChildItem(HTREEITEM parent, const std::string& text, int image);
    // A new last child of parent (no lookup).
    HTREEITEM AddChild(HTREEITEM parent, const std::string& text, int image);

    // The items made so far into the tree.
    void Flush();

    CTreeCtrl* Tree() const { return m_pTree; }

private:
    HTREEITEM NewChild(HTREEITEM parent, const std::string& text, int image);
    // The children of parent by text, indexed when first asked for.
    std::unordered_map<std::string, HTREEITEM>& Children(HTREEITEM parent);

    CTreeCtrl* m_pTree;
    std::unordered_map<std::string, HTREEITEM> m_top;
    std::unordered_map<HTREEITEM, std::unordered_map<std::string, HTREEITEM>> m_children; // of the parents asked for
    QList<HTREEITEM> m_newTop; // new top-level items, in order
    std::unordered_map<HTREEITEM, QList<HTREEITEM>> m_newChildren; // new children of items in the tree
};
