// The tree index of a load: a child is found among its parent's children by
// text, whether they are in the tree already, waiting for Flush or made under
// a new parent, and AddChild before a lookup does not hide what it added.
#include "app/treeindex.h"

#include <gtest/gtest.h>

namespace {

TEST(TreeIndexTest, FindsTheFirstChildOfItsTextWhereverItWaits)
{
    CTreeCtrl tree;
    // 客户甲 { 合同一, 合同二, 合同一 } in the tree before the index.
    HTREEITEM a = tree.InsertItem("客户甲");
    HTREEITEM a1 = tree.InsertItem("合同一", -1, -1, a);
    HTREEITEM a2 = tree.InsertItem("合同二", -1, -1, a);
    tree.InsertItem("合同一", -1, -1, a);

    TreeIndex index(&tree);
    ASSERT_EQ(index.TopItem("客户甲", 0), a);
    // Children added under an item of the tree (waiting) and under a new one.
    HTREEITEM a3 = index.AddChild(a, "合同三", 0);
    HTREEITEM b = index.TopItem("客户乙", 0);
    HTREEITEM b1 = index.AddChild(b, "合同一", 0);
    HTREEITEM b2 = index.AddChild(b, "合同一", 0);
    ASSERT_NE(b1, b2);

    const struct {
        HTREEITEM parent;
        const char* text;
        HTREEITEM found; // null: a new child
    } cases[] = {
        { a, "合同一", a1 }, // the first of two in the tree
        { a, "合同二", a2 }, { a, "合同三", a3 }, // waiting for Flush
        { b, "合同一", b1 }, // under a new parent, the first of two
        { b, "合同二", nullptr }, { a, "合同二", a2 }, // indexed now: still the same
    };
    for (const auto& c : cases) {
        HTREEITEM item = index.ChildItem(c.parent, c.text, 0);
        if (c.found)
            EXPECT_EQ(item, c.found) << c.text;
        else
            EXPECT_EQ(tree.GetItemText(item), c.text);
    }
    // AddChild after the lookup: a later namesake, the first stays found.
    HTREEITEM a4 = index.AddChild(a, "合同四", 0);
    EXPECT_EQ(index.ChildItem(a, "合同四", 0), a4);
    EXPECT_EQ(index.ChildItem(a, "合同一", 0), a1);

    index.Flush();
    ASSERT_EQ(a->childCount(), 5);
    EXPECT_EQ(a->child(3), a3);
    EXPECT_EQ(a->child(4), a4);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    ASSERT_EQ(b->childCount(), 3);
    EXPECT_EQ(tree.GetItemText(b->child(2)), "合同二");
}

} // namespace
