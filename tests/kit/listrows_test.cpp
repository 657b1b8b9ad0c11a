// Rows added to the list in one go are the rows added one by one; a
// selected row is painted readably.
#include "kit/listctrl.h"
#include "kit/treectrl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include <functional>
#include <memory>
#include <utility>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Every cell of every row (one column past the last too), check box state
// and whether the row has one.
std::vector<std::string> Cells(const CListCtrl& list)
{
    // One string per row makes a failed comparison name the row that differs. In a list of three
    // columns without check boxes, the row "x", "一", "二" becomes "x|一|二||unchecked"; the empty
    // fourth field is the column past the last.
    std::vector<std::string> cells;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        std::string row;
        for (int c = 0; c <= list.GetColumnCount(); ++c)
            row += list.GetItemText(i, c) + "|";
        row += list.GetCheck(i) ? "checked" : "unchecked";
        // The bitwise test binds tighter than the conditional, so this reads the flags of the
        // row's tree item first and appends ",box" only when the checkable flag is set. That tells
        // an unchecked box from no box at all.
        row += list.topLevelItem(i)->flags() & Qt::ItemIsUserCheckable ? ",box" : "";
        cells.push_back(row);
    }
    return cells;
}

// Gives a list three columns and the rows "A" and "B", with the selection mark on row 1 and, when
// asked for, that row's box checked. Calling it on two lists gives them the same start, so a later
// difference comes from the calls under test.
void MakeList(CListCtrl& list, bool checkBoxes)
{
    // The style goes on before any row exists, so both starting rows are inserted into a list that
    // already has check boxes.
    if (checkBoxes)
        list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    list.InsertColumn(0, "编号");
    list.InsertColumn(1, "名称");
    list.InsertColumn(2, "类型");
    list.InsertItem(0, "A");
    list.SetItemText(0, 1, "甲");
    list.InsertItem(1, "B");
    list.SetCheck(1, checkBoxes);
    list.SetSelectionMark(1);
}

// Runs InsertRows on one list and the same rows through InsertItem and SetItemText on a twin, then
// compares the two. The single calls are the reference, so a change in what they do changes what
// InsertRows has to do.
TEST(ListRows, InsertRowsMakesTheRowsOfInsertItemAndSetItemText)
{
    struct Case {
        int index;
        Rows rows;
    };
    // Every list starts with two rows, so 0, 1 and 2 are the top, the middle and the end, while 99
    // and -1 lie outside and have to append. The rows cover ones shorter than the columns, longer
    // than them, with an empty cell in between, wholly empty, and no rows at all.
    const Case cases[] = {
        { 0, { { "x", "一", "二" }, { "y" } } },
        { 1, { { "x", "一", "二", "past the last column", "and more" } } },
        { 2, { { "x", "", "二" }, { "y", "一" }, { "z" } } },
        { 99, { { "x", "一" } } },
        { -1, { {}, { "y" } } },
        { 1, {} },
    };
    for (bool checkBoxes : { false, true }) {
        for (const Case& c : cases) {
            CListCtrl batch;
            CListCtrl single;
            MakeList(batch, checkBoxes);
            MakeList(single, checkBoxes);

            const int at = batch.InsertRows(c.index, c.rows);
            // The expected position is worked out before anything is inserted: with two rows
            // present, 99 and -1 both become 2 and 1 stays 1. InsertRows has to return this even
            // when it is handed no rows, as in the last case.
            int index = c.index < 0 || c.index > single.GetItemCount() ? single.GetItemCount() : c.index;
            EXPECT_EQ(at, index);
            for (const std::vector<std::string>& row : c.rows) {
                // The index moves on after each row, which keeps the rows in their given order;
                // inserting all at the same index would reverse them. An empty row still counts as
                // a row and gets an empty first text.
                const int item = single.InsertItem(index++, row.empty() ? std::string() : row.front());
                for (std::size_t col = 1; col < row.size(); ++col)
                    single.SetItemText(item, static_cast<int>(col), row[col]);
            }
            EXPECT_EQ(Cells(batch), Cells(single)) << c.index << " " << checkBoxes;
            // The mark was put on row 1 before the insertion, so rows arriving above, at or below
            // it must leave it where the single insertions do.
            EXPECT_EQ(batch.GetSelectionMark(), single.GetSelectionMark()) << c.index;
            // A selection mark is not a selection: MakeList sets the mark, yet neither that nor
            // the inserted rows may leave a row selected.
            EXPECT_EQ(batch.GetSelectedCount(), 0);
        }
    }
}

// The first row of each text as a walk down the list finds it.
int FirstRowOf(const CListCtrl& list, const std::string& text)
{
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 0) == text)
            return i;
    // No match gives -1, the value FindItemByText is expected to give too for an absent text.
    return -1;
}

// Compares FindItemByText with a plain walk after each kind of change to the rows. Since the walk
// is the reference, duplicates have to resolve to the topmost row and only column 0 counts.
TEST(ListRows, FindItemByTextFollowsEveryChangeOfTheRows)
{
    CListCtrl list;
    list.InsertColumn(0, "车牌");
    list.InsertColumn(1, "时间");
    // "川A1" stands in rows 0 and 2, so once row 0 is renamed the answer has to move on to row 2
    // and not turn into -1.
    list.InsertRows(0, { { "川A1", "1" }, { "川A2", "2" }, { "川A1", "3" }, { "川A3", "4" } });
    // The changes run on one list and build on each other, so their order matters. Setting "川A9"
    // in column 1 must not make it findable; the next change puts it in column 0 and must. After
    // that "川A3" moves from row 3 to row 0 when a second one is inserted on top. "refill" needs
    // the list emptied by the step before it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        { "nothing", [] {} },
        { "other column", [&] { list.SetItemText(0, 1, "川A9"); } },
        { "first column", [&] { list.SetItemText(0, 0, "川A9"); } },
        { "insert at the top", [&] { list.InsertItem(0, "川A3"); } },
        { "rows at the top",
            [&] {
                list.InsertRows(0, { { "川A2" }, { "川A5" } });
            } },
        { "delete", [&] { list.DeleteItem(0); } },
        { "sort", [&] { list.SortItemsEx([&](int a, int b) { return b - a; }); } },
        { "column before", [&] { list.InsertColumn(0, "序号"); } },
        { "delete all", [&] { list.DeleteAllItems(); } },
        { "refill",
            [&] {
                list.InsertRows(0, { { "川A7" }, { "川A1" } });
            } },
    };
    for (const auto& [what, change] : changes) {
        // The result is dropped on purpose. Without this call the lookup after the change could
        // start from the new rows, and an index left stale by the change would go unnoticed.
        list.FindItemByText("川A1"); // the index is made before the change
        change();
        for (const char* text : { "川A1", "川A2", "川A3", "川A5", "川A7", "川A9", "" })
            EXPECT_EQ(list.FindItemByText(text), FirstRowOf(list, text)) << what << " " << text;
    }
}

// Checks SetItemTexts in three ways: the cells match those of a twin list written cell by cell,
// the model signals at most one change with the expected columns, and the text lookup follows.
TEST(ListRows, SetItemTextsIsSetItemTextCellByCellInOneChange)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string_view>> cells;
        int told; // changes told to the views
        // The column range of the last signal; -1 for both means that no signal came.
        int first, last;
    };
    // The range told runs from the lowest to the highest valid column written, whatever their
    // order: columns 1 and 3 give 1 to 3, with the untouched column 2 inside. Cells given the text
    // they already have count as well, so { 2, "b2" } and { 1, "b1" } still give one signal for 1
    // to 2. Columns -1 and 4 lie outside the four and neither widen the range nor make the call
    // fail.
    const Case cases[] = {
        { "changed cells", { { 1, "一" }, { 3, "三" } }, 1, 1, 3 },
        { "unchanged cells", { { 2, "b2" }, { 1, "b1" } }, 1, 1, 2 },
        { "one changed of two", { { 1, "b1" }, { 2, "二" } }, 1, 1, 2 },
        { "first column", { { 0, "川A9" } }, 1, 0, 0 },
        { "columns past the last", { { -1, "x" }, { 4, "x" }, { 2, "二" } }, 1, 2, 2 },
        { "nothing", {}, 0, -1, -1 },
    };
    for (const Case& c : cases) {
        CListCtrl batch;
        CListCtrl single;
        for (CListCtrl* list : { &batch, &single }) {
            for (int col = 0; col < 4; ++col)
                list->InsertColumn(col, "c");
            list->InsertRows(0, { { "a0", "a1", "a2", "a3" }, { "b0", "b1", "b2", "b3" } });
        }
        // Makes the lookup index while row 1 still reads "b0". In the "first column" case that
        // text is replaced by "川A9", so the checks at the end expect -1 for "b0" and 1 for "川A9".
        batch.FindItemByText("b0");
        int told = 0;
        int first = -1;
        int last = -1;
        // Connected only after the rows are in place, so the insertions above are not counted and
        // told belongs to SetItemTexts alone.
        QObject::connect(
            batch.model(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
                ++told;
                first = from.column();
                last = to.column();
                EXPECT_EQ(from.row(), 1);
                EXPECT_EQ(to.row(), 1);
            });
        // The call succeeds for an existing row even when it has no cells to write or some columns
        // are out of range.
        EXPECT_TRUE(batch.SetItemTexts(1, c.cells)) << c.what;
        for (const auto& [col, text] : c.cells)
            single.SetItemText(1, col, std::string(text));
        EXPECT_EQ(Cells(batch), Cells(single)) << c.what;
        EXPECT_EQ(told, c.told) << c.what;
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(last, c.last) << c.what;
        for (const char* text : { "b0", "川A9" })
            EXPECT_EQ(batch.FindItemByText(text), FirstRowOf(batch, text)) << c.what;
    }
    // Without rows, row 0 does not exist, and that is what makes the call return false.
    CListCtrl empty;
    EXPECT_FALSE(empty.SetItemTexts(0, { { 0, "x" } }));
}

// The cells of a row share one block of text: each keeps its own whatever
// was written before it and after it, longer, shorter or of the same length.
TEST(ListRows, EachCellKeepsItsTextWhateverItsNeighboursBecome)
{
    CListCtrl list;
    for (int col = 0; col < 5; ++col)
        list.InsertColumn(col, "c");
    list.InsertItem(0, "川A1");
    std::vector<std::string> expected = { "川A1", "", "", "", "" };
    // The writes run in order on one row and build on each other. Column 1 goes from empty to a
    // long text, to "short", to "SHORT" of equal length and finally back to empty, while its
    // neighbours are filled and cleared in between. A wrong offset after any of these would show
    // up in another cell.
    const std::pair<int, std::string> writes[] = {
        { 3, "三" },
        { 1, "比以前长得多的一段文字" },
        { 1, "short" },
        { 1, "SHORT" },
        { 0, "" },
        { 4, "末" },
        { 2, "二二" },
        { 3, "" },
        { 0, "川A10" },
        { 2, "x" },
        { 4, "2026-12-16 08:00:00" },
        { 4, "2026-12-16 08:00:30" },
        { 1, "" },
        { 0, "川A1" },
    };
    for (const auto& [col, text] : writes) {
        // Column 4 is written through SetItemTexts and the others through SetItemText, so both
        // ways of writing take turns on the same row.
        if (col == 4)
            list.SetItemTexts(0, { { col, text } });
        else
            list.SetItemText(0, col, text);
        expected[static_cast<std::size_t>(col)] = text;
        // All five cells are read back after every write, not just the one written, both through
        // the list and through its Qt item.
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(list.GetItemText(0, c), expected[static_cast<std::size_t>(c)]) << col << " " << text << " " << c;
            EXPECT_EQ(list.topLevelItem(0)->text(c).toStdString(), expected[static_cast<std::size_t>(c)]);
        }
    }
    // Column 0 went from "川A1" to empty, to "川A10" and back, so the lookup has to find the final
    // text in row 0.
    EXPECT_EQ(list.FindItemByText("川A1"), 0);
}

// The changes told to the views: rows and columns of each.
struct Told {
    // Both ends are inclusive, as in dataChanged: { 2, 2, 0, 0 } is the single cell in row 2,
    // column 0. The defaulted comparison lets a whole vector of changes be checked at once,
    // including their number and order.
    int firstRow, lastRow, firstColumn, lastColumn;
    bool operator==(const Told&) const = default;
};

// Appends one entry per signal to the caller's vector, in the order they arrive. Call it after the
// rows are set up, or their insertion may add entries of its own.
void Listen(CListCtrl& list, std::vector<Told>& told)
{
    QObject::connect(
        list.model(), &QAbstractItemModel::dataChanged, [&told](const QModelIndex& from, const QModelIndex& to) {
            told.push_back({ from.row(), to.row(), from.column(), to.column() });
        });
}

// Between HoldTextChanges and the matching ReleaseTextChanges, text changes take effect at once
// but the views hear nothing; the last release then sends one signal that covers them all.
TEST(ListRows, HeldTextChangesAreToldOnceWhenTheLastHoldGoes)
{
    struct Case {
        const char* what;
        std::function<void(CListCtrl&)> held; // done while held
        std::vector<Told> told; // after the release
    };
    // Held changes merge into one bounding block: row 3, column 2 and row 1, columns 1 to 3 give
    // rows 1 to 3, columns 1 to 3. Inserting or deleting a row moves the rows already noted, so
    // the whole list is told instead: rows 0 to 4 after the insertion, 0 to 2 after the deletion,
    // with all four columns. With nested holds the inner release has to stay silent.
    const Case cases[] = {
        { "nothing", [](CListCtrl&) {}, {} },
        { "two rows",
            [](CListCtrl& l) {
                l.SetItemTexts(3, { { 2, "x" } });
                l.SetItemTexts(1, { { 1, "y" }, { 3, "z" } });
            },
            { { 1, 3, 1, 3 } } },
        { "a row inserted",
            [](CListCtrl& l) {
                l.SetItemTexts(1, { { 2, "x" } });
                l.InsertItem(0, "new");
            },
            { { 0, 4, 0, 3 } } },
        { "a row deleted",
            [](CListCtrl& l) {
                l.SetItemTexts(3, { { 2, "x" } });
                l.DeleteItem(3);
            },
            { { 0, 2, 0, 3 } } },
        { "nested holds",
            [](CListCtrl& l) {
                l.HoldTextChanges();
                l.SetItemTexts(2, { { 0, "c" } });
                l.ReleaseTextChanges();
            },
            { { 2, 2, 0, 0 } } },
    };
    for (const Case& c : cases) {
        CListCtrl list;
        for (int col = 0; col < 4; ++col)
            list.InsertColumn(col, "c");
        list.InsertRows(0, { { "a" }, { "b" }, { "c" }, { "d" } });
        std::vector<Told> told;
        Listen(list, told);
        list.HoldTextChanges();
        c.held(list);
        EXPECT_TRUE(told.empty()) << c.what;
        // Only the "two rows" case writes column 1 of row 1; in the others that cell is empty or
        // belongs to a row without further texts, and the check is passed over.
        if (list.GetItemCount() > 1 && !list.GetItemText(1, 1).empty()) {
            EXPECT_EQ(list.GetItemText(1, 1), "y") << c.what; // readable at once
        }
        // The lookup must not wait for the release either. With a row inserted at the top, "c" is
        // already found in row 3 while the signal is still held back.
        EXPECT_EQ(list.FindItemByText("c"), FirstRowOf(list, "c")) << c.what;
        list.ReleaseTextChanges();
        EXPECT_EQ(told, c.told) << c.what;
        list.ReleaseTextChanges(); // one release too many changes nothing
        EXPECT_EQ(told, c.told) << c.what;
    }
}

// Goes round the list's own methods and writes and reads through the QTreeWidgetItem, which has to
// show the same texts and signal the same changes.
TEST(ListRows, RowTextsSetThroughTheItemAreTheListsTexts)
{
    CListCtrl list;
    for (int col = 0; col < 3; ++col)
        list.InsertColumn(col, "c");
    // The row is given two texts for three columns, so the first setText below fills a cell that
    // had none.
    list.InsertRows(0, { { "a0", "a1" } });
    std::vector<Told> told;
    Listen(list, told);
    QTreeWidgetItem* row = list.topLevelItem(0);

    row->setText(2, QStringLiteral("川A2"));
    EXPECT_EQ(list.GetItemText(0, 2), "川A2");
    EXPECT_EQ(told, (std::vector<Told> { { 0, 0, 2, 2 } }));
    row->setText(2, QStringLiteral("川A2")); // the same text is no change
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(row->text(1), QStringLiteral("a1"));
    // The edit role has to give the same text as the display role, as in a plain QTreeWidgetItem.
    EXPECT_EQ(row->data(1, Qt::EditRole).toString(), QStringLiteral("a1"));

    // Bytes that are not UTF-8 read as a QString reads them.
    const std::string bad = "x\xff\xfey";
    // 0xff and 0xfe cannot occur in UTF-8. QString::fromUtf8 does not keep such bytes, so the
    // expected text is the input after a round trip through QString, not the raw bytes.
    list.SetItemTexts(0, { { 1, bad } });
    EXPECT_EQ(list.GetItemText(0, 1), QString::fromUtf8(bad.data(), static_cast<qsizetype>(bad.size())).toStdString());

    // A clone belongs to no tree, so the caller owns it and the pointer deletes it. Its texts have
    // to be readable without the list behind it.
    std::unique_ptr<QTreeWidgetItem> copy(row->clone());
    EXPECT_EQ(copy->text(0), QStringLiteral("a0"));
    EXPECT_EQ(copy->text(2), QStringLiteral("川A2"));
}

// The texts and images of a tree, depth first, with the depth.
std::vector<std::string> Items(const CTreeCtrl& tree, HTREEITEM parent = TVI_ROOT, int depth = 0)
{
    // Puts an item ahead of its children and recurses with one more hyphen per level, so "--RWD1"
    // is an item two levels below the top. Two trees give equal lists only when texts, order and
    // nesting agree.
    std::vector<std::string> out;
    for (HTREEITEM it = tree.GetChildItem(parent); it; it = tree.GetNextSiblingItem(it)) {
        out.push_back(std::string(static_cast<std::size_t>(depth), '-') + tree.GetItemText(it));
        const std::vector<std::string> below = Items(tree, it, depth + 1);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// Builds branches out of loose items, adds them in one go, and expects the tree that InsertItem
// makes one item at a time.
TEST(ListRows, TreeBuiltAsideIsTheTreeInsertedItemByItem)
{
    CTreeCtrl aside;
    CTreeCtrl single;
    // Both trees start with a branch already in place, so the additions have to fit in behind
    // existing items at the top level and below a parent.
    for (CTreeCtrl* tree : { &aside, &single }) {
        HTREEITEM old = tree->InsertItem("旧客户", 4, 4);
        tree->InsertItem("旧合同", 3, 3, old);
    }

    // Taken while the old customer is the only item at the top, so it surely names that item for
    // the second AddItems below.
    HTREEITEM oldAside = aside.GetRootItem();
    // Items from NewItem are not in the tree yet. Parents and children are joined with Qt's
    // addChild, and adding the topmost item brings its whole branch along, so only "客户" and "其他"
    // are passed for the root.
    HTREEITEM top = aside.NewItem("客户", 4, 4);
    HTREEITEM contract = aside.NewItem("合同", 3, 3);
    top->addChild(contract);
    contract->addChild(aside.NewItem("RWD1", 2, 2));
    aside.AddItems(TVI_ROOT, { top, aside.NewItem("其他", 4, 4) });
    aside.AddItems(oldAside, { aside.NewItem("新合同", 3, 3) });

    HTREEITEM oldSingle = single.GetRootItem();
    HTREEITEM topSingle = single.InsertItem("客户", 4, 4);
    // The inner call runs first and returns the new contract, which becomes the parent of "RWD1".
    single.InsertItem("RWD1", 2, 2, single.InsertItem("合同", 3, 3, topSingle));
    single.InsertItem("其他", 4, 4);
    single.InsertItem("新合同", 3, 3, oldSingle);

    EXPECT_EQ(Items(aside), Items(single));
    EXPECT_EQ(
        Items(aside), (std::vector<std::string> { "旧客户", "-旧合同", "-新合同", "客户", "-合同", "--RWD1", "其他" }));
    // Adding items must not select one.
    EXPECT_EQ(aside.GetSelectedItem(), nullptr);
}

int ColourDistance(QRgb a, QRgb b)
{
    // The sum of the differences in red, green and blue, from 0 for equal colours to 765 between
    // black and white. Alpha plays no part.
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// A selected row, in a window with a skin's style sheet, shows its texts in
// the style's selection colours with grid lines or without, whether the list
// has the focus, another control has it or the window is not active (a
// popup menu is open).
TEST(ListPaint, SelectedRowShowsItsTextsInTheSelectionColours)
{
    enum class Focus { List, OtherControl, InactiveWindow };
    struct Case {
        unsigned style;
        Focus focus;
    };
    const unsigned grid = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;
    for (const Case& c : { Case { 0, Focus::List }, Case { 0, Focus::OtherControl }, Case { 0, Focus::InactiveWindow },
             Case { grid, Focus::List }, Case { grid, Focus::OtherControl }, Case { grid, Focus::InactiveWindow } }) {
        // The focus case appears as its number in the enum: 0 for the list, 1 for the other
        // control, 2 for the inactive window.
        const std::string what = std::string(c.style ? "grid lines" : "plain") + ", focus case "
            + std::to_string(static_cast<int>(c.focus));
        QWidget window;
        window.setObjectName("IDW_PAGE");
        window.setStyleSheet("#IDW_PAGE { background-color: #eef3f8; } QLabel { color: #2f6fb0; }");
        window.resize(320, 230);
        CListCtrl list(&window);
        list.setGeometry(0, 0, 320, 200);
        QLineEdit edit(&window);
        edit.setGeometry(0, 205, 100, 22);
        list.SetExtendedStyle(c.style);
        list.InsertColumn(0, "编号", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "名称", LVCFMT_LEFT, 160);
        for (int i = 0; i < 3; ++i) {
            list.InsertItem(i, "HT0012");
            list.SetItemText(i, 1, "甲乙丙丁工程");
        }
        window.show();
        // The middle one of three rows is selected, so it has an unselected row on either side.
        list.SetItemSelected(1, true);
        // The window is made active before the focus is set, since a widget only gets the focus in
        // an active window. The inactive case goes through this state too and loses the activation
        // only after the events have run.
        QApplication::setActiveWindow(&window);
        (c.focus == Focus::List ? static_cast<QWidget&>(list) : edit).setFocus();
        QApplication::processEvents();
        if (c.focus == Focus::InactiveWindow)
            QApplication::setActiveWindow(nullptr);
        // The colours below depend on focus and activation, so the test stops here if the platform
        // did not bring about the wanted state, rather than judge the wrong one.
        ASSERT_EQ(list.hasFocus(), c.focus == Focus::List) << what;
        ASSERT_EQ(window.isActiveWindow(), c.focus != Focus::InactiveWindow) << what;
        const QPalette::ColorGroup group = window.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
        const QRgb highlight = list.palette().color(group, QPalette::Highlight).rgb();
        const QRgb highlightedText = list.palette().color(group, QPalette::HighlightedText).rgb();
        // The text is recognised by its distance from the background, which proves something only
        // when the two selection colours lie well apart.
        ASSERT_GT(ColourDistance(highlight, highlightedText), 150) << what;
        const QImage image = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int column : { 0, 1 }) {
            // The cell's background is its most frequent colour, its text the
            // colour farthest from it.
            const QRect cell = list.GetSubItemRect(1, column).adjusted(1, 1, -2, -2);
            // Counts the pixels of each colour in the cell. The rectangle was drawn in by a pixel
            // or two at its edges, which keeps grid lines and borders out of the count, and the
            // alpha byte is forced to opaque so that equal colours share one entry.
            std::map<QRgb, int> counts;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    ++counts[image.pixel(x, y) | 0xff000000u];
            QRgb background = 0;
            int most = 0;
            for (const auto& [rgb, n] : counts)
                if (n > most) {
                    most = n;
                    background = rgb;
                }
            int farthest = 0;
            for (const auto& [rgb, n] : counts)
                farthest = std::max(farthest, ColourDistance(rgb, background));
            EXPECT_LE(ColourDistance(background, highlight), 6) << what << ", column " << column;
            // Smoothed thin strokes may not reach the full text colour, so three quarters of the
            // distance is enough: for selection colours 400 apart, some pixel has to be at least
            // 300 from the background.
            EXPECT_GE(farthest, ColourDistance(highlight, highlightedText) * 3 / 4) << what << ", column " << column;
        }
    }
}

} // namespace

// The columns of a fitted list: every column starts inside the list, a
// column shows its heading and texts where the list has the room, the
// design width stays where it fits, and the room left is shared.
TEST(ListColumns, FittedColumnsShareTheListAndStartInsideIt)
{
    struct Case {
        const char* name;
        int listWidth;
        std::vector<std::pair<std::string, int>> columns; // heading, design width
        std::vector<std::string> row;
        bool allFit; // the headings and texts fit in the list
    };
    const std::string date = "2026-12-17 10:22:33";
    // The design widths add up to 560 in the first case, which leaves room in a list of 755. They
    // add up to 1500 and 1350 in the other two, so those columns have to shrink, though not below
    // their headings.
    const std::vector<Case> cases = {
        { "narrow columns in a wide list", 755,
            { { "内部编号", 100 }, { "车辆类型", 100 }, { "驾驶员", 90 }, { "核定承载方量", 90 }, { "进厂时间", 90 },
                { "位置", 90 } },
            { "007", "搅拌车", "张伟", "12", date, "一号厂区" }, true },
        { "wide columns in a narrow list", 668,
            { { "工程名称", 150 }, { "任务单号", 150 }, { "标号", 150 }, { "记录日期", 150 }, { "司机", 150 },
                { "车牌号", 150 }, { "预计方量", 150 }, { "交付方量", 150 }, { "退料方量", 150 }, { "出车编号", 150 } },
            { "滨江花园二期三号楼", "20261216001", "C30", date, "张伟", "川A12345", "12", "12", "1", "YS20261216001" },
            false },
        { "a heading wider than its column", 755,
            { { "内部编号", 50 }, { "GPS时间", 150 }, { "经度", 100 }, { "纬度", 100 }, { "速度", 50 }, { "方向", 50 },
                { "车辆状态", 150 }, { "里程（公里）", 50 }, { "出车状态", 150 }, { "位置", 500 } },
            { "007", date, "104.0965", "30.6642", "35", "90", "运行", "12.50", "执行中", "四川省成都市武侯区某某路" },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CListCtrl list;
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        for (const auto& [heading, width] : c.columns)
            list.InsertColumn(list.GetColumnCount(), heading, LVCFMT_LEFT, width);
        list.resize(c.listWidth, 200);
        list.show();
        // The fit is asked for while the list is still empty, so the texts inserted next have to
        // be taken into account by a later fit.
        list.FitColumnsToView();
        list.InsertRows(0, { c.row });
        // The viewport is the room the columns really have; it can be narrower than the list
        // because of the frame and a scroll bar.
        const int room = list.viewport()->width();
        // Headings are measured in the header's font and texts in the list's, since the two may
        // differ.
        const QFontMetrics head(list.header()->font());
        const QFontMetrics cells(list.font());
        // The fit follows the rows once the event loop is free.
        for (int i = 0; i < 50 && list.columnWidth(3) < cells.horizontalAdvance(QString::fromStdString(date)); ++i)
            QApplication::processEvents();
        // The left edge of the current column, summed from the widths before it. After the loop it
        // is the total width, which is compared with the room.
        int start = 0;
        for (int col = 0; col < list.GetColumnCount(); ++col) {
            const int width = list.columnWidth(col);
            const QString heading = QString::fromStdString(c.columns[col].first);
            const QString text = QString::fromStdString(c.row[col]);
            EXPECT_LT(start, room) << col;
            EXPECT_GE(width, head.horizontalAdvance(heading)) << col;
            if (c.allFit) {
                EXPECT_GE(width, cells.horizontalAdvance(text)) << col;
            }
            // Only the first case meets both conditions: there the design widths fit, so no column
            // may end up narrower than its own.
            if (c.listWidth == 755 && c.allFit) {
                EXPECT_GE(width, c.columns[col].second) << col;
            }
            start += width;
        }
        // The headings fit: together the columns fill the list.
        EXPECT_EQ(start, room);
        // A wider list gives the columns the room again.
        list.resize(c.listWidth + 300, 200);
        QApplication::processEvents();
        int total = 0;
        for (int col = 0; col < list.GetColumnCount(); ++col)
            total += list.columnWidth(col);
        EXPECT_EQ(total, list.viewport()->width());
    }
}

// Identifier columns of a fitted list keep their longest text (of all rows,
// not only the first) while the other columns share what is left; a text
// still cut shows whole in the cell's tip, one that is not cut shows none.
TEST(ListColumns, IdentifierColumnsKeepTheirTextsAndCutTextsShowInTheTip)
{
    struct Case {
        const char* name;
        int listWidth;
        std::vector<int> whole;
    };
    const std::vector<std::string> headings = { "工程名称", "任务单号", "标号", "记录日期", "司机", "车牌号",
        "预计方量", "交付方量", "退料方量", "出车编号" };
    std::vector<std::vector<std::string>> rows;
    // The varying endings keep the rows distinct, but within an identifier column the texts have
    // the same number of characters. Only the last row, changed below, stands out in column 1.
    for (int i = 0; i < 600; ++i)
        rows.push_back({ "滨江花园二期三号楼主体工程", "RWD20261216" + std::to_string(100 + i % 10), "C30",
            "2026-12-17 10:22:33", "张伟", "川A4021" + std::to_string(i % 10), "12", "12", "1",
            "YS000000" + std::to_string(10 + i % 90) });
    rows.back()[1] = "RWD2026121600000001"; // the longest number comes last
    // Column 0, the project name, is in none of the lists of whole columns, so it is the one
    // expected to give way in the two narrower cases.
    const std::vector<Case> cases = {
        { "the waybills at their window's width", 900, { 1, 3, 5, 6, 7, 8, 9 } },
        { "a narrow list", 840, { 1, 3, 5, 9 } },
        { "room for everything", 1600, { 1, 3, 5, 9 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CListCtrl list;
        for (const std::string& heading : headings)
            list.InsertColumn(list.GetColumnCount(), heading, LVCFMT_LEFT, 150);
        list.resize(c.listWidth, 300);
        list.show();
        list.FitColumnsToView();
        // Set before the rows come, so the columns have to be widened by the rows' arrival and not
        // by this call.
        list.SetWholeColumns(c.whole);
        list.InsertRows(0, rows);
        // The fit follows the rows once the event loop is free.
        for (int i = 0; i < 50 && list.columnWidth(1) < 100; ++i)
            QApplication::processEvents();
        const QFontMetrics cells(list.font());
        int total = 0;
        for (int col = 0; col < list.GetColumnCount(); ++col)
            total += list.columnWidth(col);
        EXPECT_EQ(total, list.viewport()->width());
        for (int col : c.whole) {
            // The widest text is taken over all 600 rows. The column has to be strictly wider, as
            // a cell needs some margin beside its text.
            int widest = 0;
            for (const auto& row : rows)
                widest = std::max(widest, cells.horizontalAdvance(QString::fromStdString(row[col])));
            EXPECT_GT(list.columnWidth(col), widest) << headings[col];
        }
        // The project name: cut in the narrow lists, whole in the wide one.
        const int last = list.GetItemCount() - 1;
        // The last of 600 rows is far below a view 300 pixels high. It has to be scrolled into
        // view first, because its cell rectangles are used as positions in the viewport.
        list.scrollToBottom();
        QApplication::processEvents();
        const QRect project = list.GetSubItemRect(last, 0);
        const QRect number = list.GetSubItemRect(last, 1);
        const bool narrow = c.listWidth < 1600;
        // CutTextAt gives the full text of a cell that is cut and an empty string for one shown
        // whole, so the same call covers both the narrow lists and the wide one.
        EXPECT_EQ(list.CutTextAt(project.center()), narrow ? rows.back()[0] : std::string());
        EXPECT_EQ(list.CutTextAt(number.center()), "") << "the number is whole";
        if (narrow) {
            // Sends the tool tip event straight to the viewport instead of waiting for the mouse
            // to rest there. It carries the position twice, in the viewport's coordinates and on
            // the screen.
            QHelpEvent tip(QEvent::ToolTip, project.center(), list.viewport()->mapToGlobal(project.center()));
            QApplication::sendEvent(list.viewport(), &tip);
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text().toStdString(), rows.back()[0]);
        }
    }
}

// In a list of design widths, identifier columns grow to their longest text
// as rows come (and only grow); the other columns keep their widths.
TEST(ListColumns, IdentifierColumnsOfADesignedListGrowToTheirTexts)
{
    // FitColumnsToView is not called here, so the widths need not add up to the view: 80, 100, 60
    // and 300 make 540 in a list of 400.
    CListCtrl list;
    list.InsertColumn(0, "车牌号", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "gpstime", LVCFMT_LEFT, 100);
    list.InsertColumn(2, "位置", LVCFMT_LEFT, 60);
    list.InsertColumn(3, "距离", LVCFMT_LEFT, 300);
    list.resize(400, 200);
    list.show();
    // Column 3 is listed as well although its 300 pixels exceed its texts, which shows that a
    // whole column is not narrowed to its longest text. Column 2 is left out and has to stay at
    // 60.
    list.SetWholeColumns({ 0, 1, 3 });
    const std::vector<std::vector<std::string>> rows = {
        { "川A40214", "2026-12-18 02:30:08", "成都市金牛区一环路北段某某大厦对面", "1.250000" },
        { "川A4021", "2026-12-18 02:30:09", "前往龙潭物流园工地", "12.500000" },
    };
    list.InsertRows(0, rows);
    const QFontMetrics cells(list.font());
    const auto widest = [&](int column) {
        int w = 0;
        for (const auto& row : rows)
            w = std::max(w, cells.horizontalAdvance(QString::fromStdString(row[column])));
        return w;
    };
    // Widths follow the rows in the event loop, so this turns it until column 1 has grown, at most
    // 50 times; if it does not grow, the checks below fail instead of the test hanging.
    for (int i = 0; i < 50 && list.columnWidth(1) <= widest(1); ++i)
        QApplication::processEvents();
    EXPECT_GT(list.columnWidth(0), widest(0));
    EXPECT_GT(list.columnWidth(1), widest(1));
    EXPECT_EQ(list.columnWidth(2), 60); // not an identifier: cut, with its tip
    EXPECT_EQ(list.columnWidth(3), 300); // wider than its texts already
    EXPECT_EQ(list.CutTextAt(list.GetSubItemRect(0, 2).center()), rows[0][2]);
    EXPECT_EQ(list.CutTextAt(list.GetSubItemRect(0, 1).center()), "");
    // Fewer or shorter rows leave the widths as they are.
    const int grown = list.columnWidth(1);
    list.DeleteAllItems();
    list.InsertRows(0, { { "A1", "02:30", "x", "1" } });
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(list.columnWidth(1), grown);
}
