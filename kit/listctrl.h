#pragma once

// The report list: rows of texts in columns, with optional check boxes,
// item data, small images, single or multiple selection and a custom sort.
//
// Notifications to the window: NM_CLICK, NM_DBLCLK, NM_RCLICK (item and
// subItem hit, or -1), LVN_COLUMNCLICK (subItem = the column),
// LVN_ITEMCHANGED (a row's check box or selection changed; from the user or
// from code, as the window expects), LVN_KEYDOWN (key).

#include "kit/types.h"

#include <QTreeWidget>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CImageList;

enum : unsigned {
    LVS_EX_GRIDLINES = 0x1,
    LVS_EX_CHECKBOXES = 0x4,
    LVS_EX_FULLROWSELECT = 0x20,
};

enum : int {
    LVCFMT_LEFT = 0,
    LVCFMT_RIGHT = 1,
    LVCFMT_CENTER = 2,
};

class CListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CListCtrl(QWidget* parent = nullptr);
    ~CListCtrl() override;

    void SetExtendedStyle(unsigned style);
    unsigned GetExtendedStyle() const { return m_exStyle; }
    void SetSingleSelection(bool single);
    void SetImageList(const CImageList* images) { m_pImages = images; }

    int InsertColumn(int column, const std::string& heading, int format = LVCFMT_LEFT, int width = 80);
    int GetColumnCount() const { return columnCount(); }
    void SetColumnWidth(int column, int width) { setColumnWidth(column, width); }
    // Fits the columns to the list's width from now on, again as the list
    // is resized and its rows change. The widths the columns have now are
    // their design: a column keeps it where its heading and texts fit in it,
    // and grows where they do not; columns narrower together than the list
    // share the room left, and columns wider together give up first what
    // their texts do not need and then all alike, so that every column
    // starts inside the list.
    void FitColumnsToView();
    // The columns that hold identifiers (numbers, plates, times). Fitted,
    // they are never cut below their longest text (over every row) while
    // others can give room, and the others share what is left; not fitted,
    // they grow to their longest text as the rows change. A text cut all the
    // same shows whole in the cell's tip (in every list).
    void SetWholeColumns(std::vector<int> columns);
    // The text of the cell at a point of the viewport when the cell cuts it
    // (what its tip shows), else the empty text.
    std::string CutTextAt(const QPoint& pos) const;

    // Inserts a row before index (at the end when index is past it).
    int InsertItem(int index, const std::string& text, int image = -1);
    bool SetItemText(int item, int subItem, const std::string& text);
    // Sets several cells of one row, each given as its column and text, in
    // one change of the list: the views are told of the cells together (from
    // the first column given to the last). False when there is no such row.
    bool SetItemTexts(int item, const std::vector<std::pair<int, std::string_view>>& cells);
    // While held (the calls nest), the views are not told of the cells set
    // with SetItemTexts one row at a time: the rows changed meanwhile are
    // told at once when the last hold is released. The texts are the new
    // ones at once for every caller.
    void HoldTextChanges();
    void ReleaseTextChanges();
    // Inserts rows before index (at the end when index is past it), in their
    // order, each given as its texts by column: the rows InsertItem and
    // SetItemText would make one by one (texts past the last column are
    // dropped), added in one change of the list. Gives the first row's index.
    int InsertRows(int index, const std::vector<std::vector<std::string>>& rows);
    std::string GetItemText(int item, int subItem) const;
    bool DeleteItem(int item);
    void DeleteAllItems();
    int GetItemCount() const { return topLevelItemCount(); }

    bool SetCheck(int item, bool checked);
    bool GetCheck(int item) const;
    // The first row whose first column reads text, or -1. The rows are looked
    // up in an index of the first column, made again after any change of the
    // rows or of a first-column text.
    int FindItemByText(std::string_view text) const;

    // Selection: the selection mark is the row the user last chose.
    int GetSelectionMark() const;
    void SetSelectionMark(int item);
    int GetSelectedCount() const;
    std::vector<int> GetSelectedItems() const;
    void SetItemSelected(int item, bool selected);
    bool IsItemSelected(int item) const;
    // No row selected, no current row and no selection mark, without
    // notifications (after a delete: nothing is aimed at by the next one).
    void SelectNone();

    // What a refill keeps of the list: its selected rows and its selection
    // mark, each named by its first column, and the scroll place. Restored
    // without notifications, on the rows that are still there.
    struct Place {
        std::vector<std::string> selected;
        std::string mark;
        int scroll = 0; // vertical
        int hscroll = 0; // horizontal
    };
    Place SavePlace() const;
    void RestorePlace(const Place& place);

    // The row and column at a point of the viewport, or -1.
    int HitTest(const QPoint& pos, int* subItem = nullptr) const;
    // Whether a point of the viewport lies on a row's check box.
    bool IsOnCheckBox(const QPoint& pos) const;
    // The check box of a row in viewport co-ordinates (empty without one).
    QRect GetCheckBoxRect(int item) const;
    // The rectangle of a cell in viewport co-ordinates.
    QRect GetSubItemRect(int item, int subItem) const;

    // Sorts the rows by their current indexes (compare: <0, 0, >0); stable.
    void SortItemsEx(const std::function<int(int, int)>& compare);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    class Row;

    QTreeWidgetItem* Item(int index) const;
    Row* NewRow(std::string_view text, int image) const;
    // Tells the views that a cell of a row changed, as the row's own model
    // would.
    void CellChanged(QTreeWidgetItem* row, int column);
    void OnItemChanged(QTreeWidgetItem* item, int column);
    void Reorder(std::vector<QTreeWidgetItem*> order);
    // The widths that fit the columns now; and a fit asked for once the
    // event loop is free again.
    void FitColumns();
    void FitColumnsLater();
    void WidenWholeColumns();

    unsigned m_exStyle = 0;
    const CImageList* m_pImages = nullptr;
    int m_nSelectionMark = -1;
    int m_nSetting = 0;
    // Looked up by a view of the text, without making a string of it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    mutable std::unordered_map<std::string, int, TextHash, std::equal_to<>> m_firstColumnIndex; // text -> first row
    mutable bool m_bFirstColumnIndexed = false;
    // The holds of the views' notices, and the rows and columns set while
    // held (all rows once the rows themselves changed).
    int m_nTextHolds = 0;
    int m_nHeldFirstRow = -1;
    int m_nHeldLastRow = -1;
    int m_nHeldFirstColumn = 0;
    int m_nHeldLastColumn = -1;
    bool m_bHeldAllRows = false;
    std::vector<int> m_designWidths; // empty while the columns are not fitted
    std::vector<int> m_wholeColumns; // never cut below their texts
    bool m_bFitPending = false;
};
