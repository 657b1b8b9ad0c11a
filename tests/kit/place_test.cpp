// What a refill keeps of a list or a tree: the selection, the open branches
// and both scroll places, on the rows and items that are still there; and
// what a delete leaves selected.
#include "kit/listctrl.h"
#include "kit/treectrl.h"

#include <QHeaderView>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Row i holds "KH" and "客户" with its number, so a row can be told by its text wherever it lands.
// The index skipped is left out and later rows move up by one but keep their numbers: Rows(200,
// 121) gives 199 rows with KH122 at index 121. The default -1 matches no index, so all rows come.
std::vector<std::vector<std::string>> Rows(int count, int skipped = -1)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i)
        if (i != skipped)
            rows.push_back({ "KH" + std::to_string(i), "客户" + std::to_string(i) });
    return rows;
}

// The refill shifts rows so that a place kept by row number would fail. One row goes in on top and
// KH121 drops out, so KH120 moves from row 120 to 121, where the mark was, while KH150 loses one
// and gains one and stays at 150.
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
    // The place has to be taken while the old rows are still there, before DeleteAllItems.
    const CListCtrl::Place place = list.SavePlace();

    // Refilled without the customer of row 121, and one more row on top.
    list.DeleteAllItems();
    std::vector<std::vector<std::string>> rows = Rows(200, 121);
    rows.insert(rows.begin(), { "KH999", "新客户" });
    list.InsertRows(0, rows);
    list.RestorePlace(place);

    // Compared by the text of column 0 and not by row number, as the numbers have moved.
    std::vector<std::string> selected;
    for (int row : list.GetSelectedItems())
        selected.push_back(list.GetItemText(row, 0));
    EXPECT_EQ(selected, (std::vector<std::string> { "KH120", "KH150" }));
    EXPECT_EQ(list.GetSelectionMark(), -1); // its row is gone
    // The scroll value itself is kept: it stays at 110 although a row was added above the view.
    EXPECT_EQ(list.verticalScrollBar()->value(), 110);
}

TEST(Place, ATreeRefilledKeepsItsOpenBranchesSelectionAndScrollPlace)
{
    CTreeCtrl tree;
    tree.resize(200, 150);
    // Each customer has contracts with the same three texts, so a contract's text alone does not
    // tell which one was open; its parent counts too. The innermost texts differ: customer 20,
    // contract 1 gives RWD201.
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
    // Read back and not taken as 12, because a scroll bar clamps a value to its range.
    const int scroll = tree.verticalScrollBar()->value();
    const CTreeCtrl::Place place = tree.SavePlace();

    // The item pointers taken above belong to the first fill. From here on, items are looked up
    // again by index.
    tree.DeleteAllItems();
    fill();
    tree.RestorePlace(place);
    EXPECT_TRUE(tree.topLevelItem(2)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(20)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(20)->child(1)->isExpanded());
    // The closed ones are checked as well, since a restore that opened every branch would pass the
    // three checks above.
    EXPECT_FALSE(tree.topLevelItem(20)->child(0)->isExpanded());
    EXPECT_FALSE(tree.topLevelItem(3)->isExpanded());
    ASSERT_NE(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "RWD201");
    EXPECT_EQ(tree.verticalScrollBar()->value(), scroll);
}

// Both scroll places survive a refill, whichever row or item is selected
// (selecting one again must not bring its first column into view).
struct ScrollCase {
    const char* name;
    // Read by the list test only; the tree test runs the same steps for both cases with a
    // selection.
    bool bSingleSelection;
    // Whether something is selected before the refill, and so also whether it is expected to be
    // selected after it.
    bool bSelected;
};

class ScrollPlace : public ::testing::TestWithParam<ScrollCase> { };

TEST_P(ScrollPlace, AListKeepsBothScrollPlacesThroughARefill)
{
    const ScrollCase& c = GetParam();
    CListCtrl list;
    list.resize(300, 200);
    // Eight columns of 150 make 1200 in a list 300 wide, so there is room to scroll to 600. The
    // ASSERT below stops the test if that place was not reached.
    for (int i = 0; i < 8; ++i)
        list.InsertColumn(i, "列" + std::to_string(i), LVCFMT_LEFT, 150);
    list.SetSingleSelection(c.bSingleSelection);
    list.InsertRows(0, Rows(200));
    list.show();
    if (c.bSelected) {
        list.SetItemSelected(130, true);
        list.SetSelectionMark(130);
    }
    // Scrolled after the selection is made, as selecting a row may itself move the view.
    list.verticalScrollBar()->setValue(120);
    list.horizontalScrollBar()->setValue(600);
    ASSERT_EQ(list.horizontalScrollBar()->value(), 600);
    const int vertical = list.verticalScrollBar()->value();
    const CListCtrl::Place place = list.SavePlace();

    list.DeleteAllItems();
    list.InsertRows(0, Rows(200));
    list.RestorePlace(place);
    EXPECT_EQ(list.verticalScrollBar()->value(), vertical);
    EXPECT_EQ(list.horizontalScrollBar()->value(), 600);
    EXPECT_EQ(list.IsItemSelected(130), c.bSelected);
}

TEST_P(ScrollPlace, ATreeKeepsBothScrollPlacesThroughARefill)
{
    const ScrollCase& c = GetParam();
    CTreeCtrl tree;
    tree.resize(200, 150);
    // Items wider than the view, as a long customer and contract name.
    tree.header()->setStretchLastSection(false);
    // The only column is far wider than the 200 of the view, which gives the horizontal bar its
    // range. With the last section stretched, the header would size this column itself.
    tree.setColumnWidth(0, 900);
    auto fill = [&tree] {
        for (int k = 0; k < 40; ++k)
            tree.InsertItem("客户" + std::to_string(k) + std::string(60, 'x'));
    };
    fill();
    tree.show();
    if (c.bSelected)
        tree.SelectItem(tree.topLevelItem(25));
    tree.verticalScrollBar()->setValue(10);
    tree.horizontalScrollBar()->setValue(400);
    ASSERT_EQ(tree.horizontalScrollBar()->value(), 400);
    // The vertical value is the one reached; only the horizontal one is asserted as a number.
    const int vertical = tree.verticalScrollBar()->value();
    const CTreeCtrl::Place place = tree.SavePlace();

    tree.DeleteAllItems();
    fill();
    tree.RestorePlace(place);
    EXPECT_EQ(tree.verticalScrollBar()->value(), vertical);
    EXPECT_EQ(tree.horizontalScrollBar()->value(), 400);
    EXPECT_EQ(tree.GetSelectedItem() != nullptr, c.bSelected);
}

const ScrollCase kScrollCases[] = {
    { "NothingSelected", false, false },
    { "RowsSelected", false, true },
    { "OneRowSelected", true, true },
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Refill, ScrollPlace, ::testing::ValuesIn(kScrollCases),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

// After a delete nothing is selected: the next delete aims at nothing the
// clerk did not pick.
TEST(Place, ATreeItemDeletedWithTheSelectionLeavesNothingSelected)
{
    struct Case {
        const char* name;
        int deleted; // top-level index deleted
        bool bSelectChild; // the selection is a child of the deleted item
    };
    // Both cases delete top-level item 1. In the second the selected child goes along with its
    // parent, though it is not itself the item passed to DeleteItem.
    for (const Case& c : { Case { "the selected item", 1, false }, Case { "the selected item's parent", 1, true } }) {
        SCOPED_TRACE(c.name);
        CTreeCtrl tree;
        tree.resize(200, 150);
        for (int k = 0; k < 3; ++k) {
            HTREEITEM top = tree.InsertItem("客户" + std::to_string(k));
            tree.InsertItem("合同" + std::to_string(k), -1, -1, top);
        }
        tree.show();
        HTREEITEM selected = c.bSelectChild ? tree.topLevelItem(1)->child(0) : tree.topLevelItem(1);
        tree.Expand(tree.topLevelItem(1));
        tree.SelectItem(selected);
        ASSERT_EQ(tree.GetSelectedItem(), selected);
        tree.DeleteItem(tree.topLevelItem(c.deleted));
        // Items 0 and 2 are still in the tree, so a selection that moved on to a neighbour would
        // show here. The control's own answer and Qt's list of selected items must agree. The
        // pointer selected is not used after the delete.
        EXPECT_EQ(tree.GetSelectedItem(), nullptr);
        EXPECT_TRUE(tree.selectedItems().isEmpty());
    }
    // Another item deleted leaves the selection as it is.
    CTreeCtrl tree;
    for (int k = 0; k < 3; ++k)
        tree.InsertItem("客户" + std::to_string(k));
    tree.show();
    tree.SelectItem(tree.topLevelItem(2));
    tree.DeleteItem(tree.topLevelItem(0));
    ASSERT_NE(tree.GetSelectedItem(), nullptr);
    // The item moved from index 2 to 1 when item 0 went, so it is known by its text.
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "客户2");
}

TEST(Place, AListSelectsNothingAfterSelectNone)
{
    for (bool single : { false, true }) {
        SCOPED_TRACE(single ? "single selection" : "extended selection");
        CListCtrl list;
        list.InsertColumn(0, "客户编号");
        list.SetSingleSelection(single);
        list.InsertRows(0, Rows(10));
        list.show();
        list.SetItemSelected(4, true);
        list.SetSelectionMark(4);
        // Clears three things checked below: the selected rows, the mark and Qt's current item,
        // which Qt keeps apart from the selection.
        list.SelectNone();
        EXPECT_EQ(list.GetSelectedCount(), 0);
        EXPECT_EQ(list.GetSelectionMark(), -1);
        EXPECT_EQ(list.currentItem(), nullptr);
        // A refill brings no selection back.
        const CListCtrl::Place place = list.SavePlace();
        list.DeleteAllItems();
        list.InsertRows(0, Rows(10));
        list.RestorePlace(place);
        EXPECT_EQ(list.GetSelectedCount(), 0);
    }
}

} // namespace
