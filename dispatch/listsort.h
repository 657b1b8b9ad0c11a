#pragma once

// The column sort of the alarm list and the in/out report: texts compared
// as the list shows them, and the sort state each list keeps for the
// program's lifetime (it survives closing and reopening the window).

#include <string>

class CListCtrl;

struct ListSortState {
    int nDirection = 0; // 0 ascending, 1 descending
    int nColumn = 0;
};

// The alarm list's and the in/out report's own states; both start at
// column 0 ascending.
extern ListSortState g_alarmListSort;
extern ListSortState g_reportListSort;

// The compare of two row texts under a sort state: the GBK byte order with
// ASCII letters folded (沪 before 京; "10" before "9"), reversed for a
// descending state.
int CompareListText(const std::string& a, const std::string& b, const ListSortState& state);

// A click on a column: the stored column inverts its direction, another
// column sorts ascending and is stored.
void ClickSortColumn(ListSortState& state, int column);

// Sorts the rows of a list by the texts of one column (stable).
void SortListByColumn(CListCtrl& list, const ListSortState& state);
