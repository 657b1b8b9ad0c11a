// Depth-first search of a tree by item text.
#include "app/treesearch.h"

#include <gtest/gtest.h>

namespace {

TEST(TreeSearchTest, FindsTheFirstItemInPreOrder)
{
    CTreeCtrl tree;
    // 客户甲 { 合同一 { RWD1 }, 合同二 { RWD2 } }, 客户乙 { 合同一 { RWD3 } }, 其他
    HTREEITEM a = tree.InsertItem("客户甲");
    HTREEITEM a1 = tree.InsertItem("合同一", -1, -1, a);
    HTREEITEM rwd1 = tree.InsertItem("RWD1", -1, -1, a1);
    HTREEITEM a2 = tree.InsertItem("合同二", -1, -1, a);
    HTREEITEM rwd2 = tree.InsertItem("RWD2", -1, -1, a2);
    HTREEITEM b = tree.InsertItem("客户乙");
    HTREEITEM b1 = tree.InsertItem("合同一", -1, -1, b);
    HTREEITEM rwd3 = tree.InsertItem("RWD3", -1, -1, b1);
    HTREEITEM other = tree.InsertItem("其他");
    const HTREEITEM root = tree.GetRootItem();

    const struct {
        HTREEITEM from;
        const char* text;
        HTREEITEM found;
    } cases[] = {
        { root, "客户甲", a },
        { root, "合同一", a1 }, // the first in pre-order
        { root, "RWD2", rwd2 },
        { root, "RWD3", rwd3 },
        { root, "其他", other },
        { root, "rwd1", nullptr }, // exact case
        { root, "RWD", nullptr }, // whole text
        { b, "合同一", b1 }, // from another item: its subtree first
        { a1, "RWD2", rwd2 }, // and its later siblings' subtrees
        { a1, "客户乙", nullptr }, // but not beyond its siblings
        { a2, "RWD1", nullptr }, // nor earlier siblings
        { rwd1, "RWD1", rwd1 },
        { nullptr, "客户甲", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SearchTreeItem(c.from, c.text, &tree), c.found);
    }
    EXPECT_EQ(SearchTreeItem(root, "客户甲", nullptr), nullptr);
}

TEST(TreeSearchTest, EmptyTreeFindsNothing)
{
    CTreeCtrl tree;
    EXPECT_EQ(SearchTreeItem(tree.GetRootItem(), "x", &tree), nullptr);
}

} // namespace
