// The task tree's refill keeps its branches in the order they stood: the
// customers, the contracts under each and the tasks under each contract;
// what the tree did not hold comes last, in the order of the list.
#include "app/recordtrees.h"
#include "common/treeshape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testtree::Shape;

using Entries = std::vector<recordtrees::TaskEntry>;

struct OrderCase {
    const char* name;
    Entries before; // the tree as the last fill left it (empty: a new tree)
    Entries now; // the list's order at the refill
    const char* shape;
};

TEST(TaskTreeOrder, RefillsKeepTheBranchesWhereTheyStood)
{
    const Entries three = { { "甲", "一号楼", "1" }, { "乙", "主楼", "2" }, { "甲", "二号楼", "3" } };
    const OrderCase cases[] = {
        { "a new tree takes the list's order", {}, three, "甲[一号楼[RWD1],二号楼[RWD3]],乙[主楼[RWD2]]" },
        { "the list sorted anew", three, { three[2], three[1], three[0] },
            "甲[一号楼[RWD1],二号楼[RWD3]],乙[主楼[RWD2]]" },
        { "a new customer comes last", three, { { "丙", "桥", "4" }, three[1], three[0], three[2] },
            "甲[一号楼[RWD1],二号楼[RWD3]],乙[主楼[RWD2]],丙[桥[RWD4]]" },
        { "a new contract comes last under its customer", three,
            { { "甲", "三号楼", "5" }, three[2], three[0], three[1] },
            "甲[一号楼[RWD1],二号楼[RWD3],三号楼[RWD5]],乙[主楼[RWD2]]" },
        { "a new task comes last under its contract", three, { { "甲", "一号楼", "6" }, three[2], three[1], three[0] },
            "甲[一号楼[RWD1,RWD6],二号楼[RWD3]],乙[主楼[RWD2]]" },
        { "a task gone leaves its branch out", three, { three[2], three[1] }, "甲[二号楼[RWD3]],乙[主楼[RWD2]]" },
        { "a task moved to another contract goes with it", three, { { "乙", "主楼", "1" }, three[1], three[2] },
            "甲[二号楼[RWD3]],乙[主楼[RWD1,RWD2]]" },
    };
    for (const OrderCase& c : cases) {
        CTreeCtrl tree;
        recordtrees::RefillTaskItems(tree, c.before);
        recordtrees::RefillTaskItems(tree, c.now);
        EXPECT_EQ(Shape(tree, tree.GetChildItem(TVI_ROOT)), c.shape) << c.name;
    }
}

// A query's result keeps its header item first.
TEST(TaskTreeOrder, TheHeaderStaysFirst)
{
    CTreeCtrl tree;
    recordtrees::RefillTaskItems(tree, { { "乙", "主楼", "2" }, { "甲", "一号楼", "1" } }, "查询结果");
    recordtrees::RefillTaskItems(tree, { { "甲", "一号楼", "1" }, { "乙", "主楼", "2" } }, "查询结果");
    EXPECT_EQ(Shape(tree, tree.GetChildItem(TVI_ROOT)), "查询结果,乙[主楼[RWD2]],甲[一号楼[RWD1]]");
}

} // namespace
