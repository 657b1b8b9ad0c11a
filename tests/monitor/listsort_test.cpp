// The column sort of the alarm list and the in/out report.
#include "dispatch/listsort.h"

#include <gtest/gtest.h>

namespace {

// Checks the comparison and the click rule that sorted lists use. A state holds a direction, where
// 0 ascends and 1 reverses the result, and a column.
TEST(ListSort, TextsCompareInGbkOrderWithoutAsciiCase)
{
    const ListSortState up { 0, 0 }, down { 1, 0 };
    EXPECT_LT(CompareListText("沪A1", "京A1", up), 0);
    EXPECT_GT(CompareListText("沪A1", "京A1", down), 0);
    // Digits compare as characters: '1' is below '9', so "10" comes first.
    EXPECT_LT(CompareListText("10", "9", up), 0);
    EXPECT_EQ(CompareListText("abc", "ABC", up), 0);
    EXPECT_LT(CompareListText("", "a", up), 0);
}

TEST(ListSort, ColumnClicksInvertTheStoredColumnAndStartOthersAscending)
{
    struct Step {
        int column;
        ListSortState after;
    };
    // From the state at start-up: column 0 ascending.
    const Step steps[] = {
        { 0, { 1, 0 } },
        { 0, { 0, 0 } },
        { 3, { 0, 3 } },
        { 3, { 1, 3 } },
        { 0, { 0, 0 } },
        { 4, { 0, 4 } },
    };
    // One state runs through all steps, so each expectation depends on the clicks before it.
    ListSortState state;
    for (const Step& s : steps) {
        ClickSortColumn(state, s.column);
        EXPECT_EQ(state.nDirection, s.after.nDirection) << s.column;
        EXPECT_EQ(state.nColumn, s.after.nColumn) << s.column;
    }
}

} // namespace
