/*
 * Sorts a list's rows by one column's text, with the column and direction kept in a state that
 * ClickSortColumn changes and SortListByColumn only reads.
 */
#include "dispatch/listsort.h"

#include "kit/gbk.h"
#include "kit/listctrl.h"

#include <vector>

ListSortState g_alarmListSort;
ListSortState g_reportListSort;

int CompareListText(const std::string& a, const std::string& b, const ListSortState& state)
{
    // Swapping the arguments reverses the order yet keeps equal texts equal.
    return state.nDirection == 0 ? kit::GbkCompareNoCase(a, b) : kit::GbkCompareNoCase(b, a);
}

void ClickSortColumn(ListSortState& state, int column)
{
    if (column == state.nColumn) {
        state.nDirection = state.nDirection == 0 ? 1 : 0;
    } else {
        state.nDirection = 0;
        state.nColumn = column;
    }
}

void SortListByColumn(CListCtrl& list, const ListSortState& state)
{
    // The texts are copied before the rows move, as the rows' own copies.
    std::vector<std::string> texts(static_cast<std::size_t>(list.GetItemCount()));
    for (int i = 0; i < list.GetItemCount(); ++i)
        texts[static_cast<std::size_t>(i)] = list.GetItemText(i, state.nColumn);
    // The indices a and b select from texts, so they must mean the rows' positions before the
    // sort.
    list.SortItemsEx([&](int a, int b) {
        return CompareListText(texts[static_cast<std::size_t>(a)], texts[static_cast<std::size_t>(b)], state);
    });
}
