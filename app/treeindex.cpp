#include "app/treeindex.h"

TreeIndex::TreeIndex(CTreeCtrl* pTree)
    : m_pTree(pTree)
{
    if (!m_pTree)
        return;
    for (HTREEITEM top = m_pTree->GetChildItem(TVI_ROOT); top; top = m_pTree->GetNextSiblingItem(top)) {
        m_top.emplace(m_pTree->GetItemText(top), top);
        auto& children = m_children[top];
        for (HTREEITEM child = m_pTree->GetChildItem(top); child; child = m_pTree->GetNextSiblingItem(child))
            children.emplace(m_pTree->GetItemText(child), child);
    }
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
    auto& children = m_children[parent];
    if (const auto it = children.find(text); it != children.end())
        return it->second;
    HTREEITEM item = NewChild(parent, text, image);
    children.emplace(text, item);
    return item;
}

HTREEITEM TreeIndex::AddChild(HTREEITEM parent, const std::string& text, int image)
{
    HTREEITEM item = NewChild(parent, text, image);
    m_children[parent].emplace(text, item);
    return item;
}

void TreeIndex::Flush()
{
    if (!m_pTree)
        return;
    for (auto& [parent, items] : m_newChildren)
        m_pTree->AddItems(parent, items);
    m_newChildren.clear();
    m_pTree->AddItems(TVI_ROOT, m_newTop);
    m_newTop.clear();
}

HTREEITEM TreeIndex::NewChild(HTREEITEM parent, const std::string& text, int image)
{
    HTREEITEM item = m_pTree->NewItem(text, image, image);
    if (parent->treeWidget()) {
        // Under an item already in the tree: added with the others.
        m_newChildren[parent].append(item);
    } else {
        parent->addChild(item);
    }
    return item;
}
