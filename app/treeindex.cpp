/*
 * Spares a refill from scanning the tree for each item by keeping maps from text to item, one for
 * the top level and one for each parent that was searched. New items enter these maps at once but
 * wait in lists until Flush hands them to the tree in batches. Lookups therefore also find items
 * that are not in the tree yet.
 */
#include "app/treeindex.h"

TreeIndex::TreeIndex(CTreeCtrl* pTree)
    : m_pTree(pTree)
{
    if (!m_pTree)
        return;
    // emplace leaves an existing key alone, so among items of equal text the first one stays in
    // the index.
    for (HTREEITEM top = m_pTree->GetChildItem(TVI_ROOT); top; top = m_pTree->GetNextSiblingItem(top))
        m_top.emplace(m_pTree->GetItemText(top), top);
}

HTREEITEM TreeIndex::TopItem(const std::string& text, int image)
{
    if (const auto it = m_top.find(text); it != m_top.end())
        return it->second;
    HTREEITEM item = m_pTree->NewItem(text, image, image);
    m_newTop.append(item);
    m_top.emplace(text, item);
    return item;
}

HTREEITEM TreeIndex::ChildItem(HTREEITEM parent, const std::string& text, int image)
{
    auto& children = Children(parent);
    if (const auto it = children.find(text); it != children.end())
        return it->second;
    // NewChild rather than AddChild, which would enter the item in the index itself.
    HTREEITEM item = NewChild(parent, text, image);
    children.emplace(text, item);
    return item;
}

HTREEITEM TreeIndex::AddChild(HTREEITEM parent, const std::string& text, int image)
{
    HTREEITEM item = NewChild(parent, text, image);
    // Children that nobody looks up among (the contracts under their
    // customer) are not indexed.
    if (const auto it = m_children.find(parent); it != m_children.end())
        it->second.emplace(text, item);
    return item;
}

std::unordered_map<std::string, HTREEITEM>& TreeIndex::Children(HTREEITEM parent)
{
    // The index is filled only when the entry is new; later additions go through ChildItem and
    // AddChild, which keep it current.
    const auto [it, made] = m_children.try_emplace(parent);
    if (made) {
        // The children so far, in their order: those in the tree, then those
        // waiting for Flush.
        for (int i = 0; i < parent->childCount(); ++i)
            it->second.emplace(m_pTree->GetItemText(parent->child(i)), parent->child(i));
        if (const auto waiting = m_newChildren.find(parent); waiting != m_newChildren.end())
            for (HTREEITEM child : waiting->second)
                it->second.emplace(m_pTree->GetItemText(child), child);
    }
    return it->second;
}

void TreeIndex::Flush()
{
    if (!m_pTree)
        return;
    for (auto& [parent, items] : m_newChildren)
        m_pTree->AddItems(parent, items);
    // Cleared so that a second Flush, such as the destructor's, does not add the same items again.
    // The text indexes stay, as the items live on in the tree.
    m_newChildren.clear();
    m_pTree->AddItems(TVI_ROOT, m_newTop);
    m_newTop.clear();
}

HTREEITEM TreeIndex::NewChild(HTREEITEM parent, const std::string& text, int image)
{
    HTREEITEM item = m_pTree->NewItem(text, image, image);
    // treeWidget() is null while the parent, or an ancestor of it, still waits for Flush. The
    // child can then be attached directly and reaches the tree along with that parent.
    if (parent->treeWidget()) {
        // Under an item already in the tree: added with the others.
        m_newChildren[parent].append(item);
    } else {
        parent->addChild(item);
    }
    return item;
}
