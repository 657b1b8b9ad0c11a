// What a refill keeps of a list or a tree: the selection, the open branches
// and the scroll place, on the rows and items that are still there.
#include "kit/listctrl.h"
#include "kit/treectrl.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::vector<std::string>> Rows(int count, int skipped = -1)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i)
        if (i != skipped)
            rows.push_back({ "KH" + std::to_string(i), "客户" + std::to_string(i) });
    return rows;
}

TEST(Place, AListRefilledKeepsItsSelectedRowsMarkAndScrollPlace)
{
    CListCtrl list;
    list.resize(300, 200);
    list.InsertColumn(0, "客户编号");
    list.InsertColumn(1, "客户名称");
    list.InsertRows(0, Rows(200));
    list.show();
    list.SetItemSelected(120, true);
    list.SetItemSelected(121, true);
    list.SetItemSelected(150, true);
    list.SetSelectionMark(121);
    list.verticalScrollBar()->setValue(110);
    const CListCtrl::Place place = list.SavePlace();

    // Refilled without the customer of row 121, and one more row on top.
    list.DeleteAllItems();
    std::vector<std::vector<std::string>> rows = Rows(200, 121);
    rows.insert(rows.begin(), { "KH999", "新客户" });
    list.InsertRows(0, rows);
    list.RestorePlace(place);

    std::vector<std::string> selected;
    for (int row : list.GetSelectedItems())
        selected.push_back(list.GetItemText(row, 0));
    EXPECT_EQ(selected, (std::vector<std::string> { "KH120", "KH150" }));
    EXPECT_EQ(list.GetSelectionMark(), -1); // its row is gone
    EXPECT_EQ(list.verticalScrollBar()->value(), 110);
}

TEST(Place, ATreeRefilledKeepsItsOpenBranchesSelectionAndScrollPlace)
{
    CTreeCtrl tree;
    tree.resize(200, 150);
    auto fill = [&tree] {
        for (int c = 0; c < 30; ++c) {
            HTREEITEM customer = tree.InsertItem("客户" + std::to_string(c));
            for (int k = 0; k < 3; ++k) {
                HTREEITEM contract = tree.InsertItem("合同" + std::to_string(k), -1, -1, customer);
                tree.InsertItem("RWD" + std::to_string(c * 10 + k), -1, -1, contract);
            }
        }
    };
    fill();
    tree.show();
    HTREEITEM customer = tree.topLevelItem(20);
    HTREEITEM contract = customer->child(1);
    tree.Expand(tree.topLevelItem(2));
    tree.Expand(customer);
    tree.Expand(contract);
    tree.SelectItem(contract->child(0));
    tree.verticalScrollBar()->setValue(12);
    const int scroll = tree.verticalScrollBar()->value();
    const CTreeCtrl::Place place = tree.SavePlace();

    tree.DeleteAllItems();
    fill();
    tree.RestorePlace(place);
    EXPECT_TRUE(tree.topLevelItem(2)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(20)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(20)->child(1)->isExpanded());
    EXPECT_FALSE(tree.topLevelItem(20)->child(0)->isExpanded());
    EXPECT_FALSE(tree.topLevelItem(3)->isExpanded());
    ASSERT_NE(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "RWD201");
    EXPECT_EQ(tree.verticalScrollBar()->value(), scroll);
}

} // namespace
