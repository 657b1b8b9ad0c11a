/*
 * Builds a flat, multi-column report list on QTreeWidget, addressed by row number and telling its
 * owner of clicks, keys, selection and check changes through kit::NotifyOwner. Cell texts live as
 * UTF-8 in each row and reach the views through dataChanged, which can be gathered between
 * HoldTextChanges and ReleaseTextChanges. Most changes made by the program run under a counter
 * that keeps selection and check notices from the owner. Model signals drop the first-column index
 * and queue one column fit for many changes. Row numbers shift with inserts, deletes and sorting,
 * so the selection mark is moved along with them.
 */
#include "kit/listctrl.h"

#include "kit/controlutil.h"
#include "kit/gbk.h"
#include "kit/heldcalls.h"
#include "kit/imagelist.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {
// The check state as OnItemChanged last saw it, kept beside Qt's own so that a real toggle can be
// told from the other changes that raise itemChanged.
constexpr int kCheckRole = Qt::UserRole + 2;

// Counts rather than flags, so that guarded methods may call each other: the owner's notices
// resume only when the outermost guard ends. The counter is held by reference and must outlive the
// guard.
struct SettingGuard {
    int& n;
    explicit SettingGuard(int& count)
        : n(count)
    {
        ++n;
    }
    ~SettingGuard() { --n; }
};

// Display and edit text are one and the same here: both roles read and write the row's own block,
// so neither can go stale against the other.
bool IsTextRole(int role)
{
    return role == Qt::DisplayRole || role == Qt::EditRole;
}

// A cell's text as the row keeps it: bytes that are not UTF-8 as a QString
// would have read them (made in read).
std::string_view CellText(std::string_view text, std::string& read)
{
    // Valid text is handed back as a view of the caller's bytes without a copy. Otherwise the view
    // points into read, so read must stay alive and unchanged for as long as the result is used.
    if (kit::IsValidUtf8(text))
        return text;
    read = kit::ToUtf8(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return read;
}
} // namespace

// A row of the list. The texts of its cells are kept in UTF-8, as the
// program has them, and become QStrings only when a view paints them or a
// caller asks for them: a row written many times and seldom painted (a
// vehicle's row with each of its position reports) costs a copy of its texts,
// not their conversion. The texts lie one after the other in one block, so
// that a row's cells are read and written together and a row takes at most
// two blocks of memory however many cells it has. Everything else a cell holds
// (check state, icon, item data) is the item's own.
class CListCtrl::Row : public QTreeWidgetItem {
public:
    // Marks the rows made here. GetItemText and SetItemTexts test it before they cast an item to
    // Row; items of another type go through the ordinary QTreeWidgetItem calls.
    static constexpr int kType = QTreeWidgetItem::UserType + 1;

    Row()
        : QTreeWidgetItem(kType)
    {
    }

    QVariant data(int column, int role) const override
    {
        if (!IsTextRole(role))
            return QTreeWidgetItem::data(column, role);
        // A cell past the last one written has no entry in m_ends and gives a null QVariant, which
        // reads as an empty text.
        if (column < 0 || static_cast<std::size_t>(column) >= m_ends.size())
            return QVariant();
        const std::string_view text = Text(column);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if (!IsTextRole(role)) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        // Only a real change is announced. A row that is not yet in a list has no treeWidget(), so
        // its texts can be filled without any signal.
        if (column >= 0 && AssignText(column, kit::ToUtf8(value.toString())))
            if (auto* pList = qobject_cast<CListCtrl*>(treeWidget()))
                pList->CellChanged(this, column);
    }

    QTreeWidgetItem* clone() const override
    {
        Row* copy = new Row;
        // The base assignment carries flags, check state and icon. The texts are not part of the
        // base item's data, so the two members must be copied as well or the clone would be blank.
        static_cast<QTreeWidgetItem&>(*copy) = *this;
        copy->m_texts = m_texts;
        copy->m_ends = m_ends;
        return copy;
    }

    // The text of a cell; empty past the last.
    std::string_view Text(int column) const
    {
        const std::size_t c = static_cast<std::size_t>(column);
        if (column < 0 || c >= m_ends.size())
            return {};
        // A cell begins where the one before it ends. With m_ends {2, 5}, column 1 is the 3 bytes
        // from offset 2. The view points into m_texts and is good only until the row's texts
        // change.
        const std::size_t begin = c == 0 ? 0 : m_ends[c - 1];
        return std::string_view(m_texts).substr(begin, m_ends[c] - begin);
    }

    // Sets a cell's text without telling anyone; true when it changed. Bytes
    // that are not UTF-8 are kept as a QString would have read them.
    bool AssignText(int column, std::string_view text)
    {
        // The column must not be negative: it would turn into a huge index here. SetItemTexts
        // filters its columns and setData tests them before they come this far.
        const std::size_t c = static_cast<std::size_t>(column);
        // The test on the size comes first, so writing an empty text to a cell never set before
        // still creates it and counts as a change.
        if (c < m_ends.size() && Text(column) == text)
            return false;
        std::string read;
        text = CellText(text, read);
        // Cells not set before are empty, at the end of the texts.
        if (c >= m_ends.size())
            m_ends.resize(c + 1, static_cast<std::uint32_t>(m_texts.size()));
        const std::size_t begin = c == 0 ? 0 : m_ends[c - 1];
        const std::size_t old = m_ends[c] - begin;
        if (text.size() == old) {
            // A text of the same length (a time, a position) takes the place
            // of the old one.
            if (old != 0)
                std::memmove(m_texts.data() + begin, text.data(), old);
            return true;
        }
        // Every end from this cell on moves by the difference in length. From "ab" and "cde" with
        // ends {2, 5}, setting column 0 to "xyz" gives "xyzcde" and ends {3, 6}. The cells before
        // it keep their ends.
        m_texts.replace(begin, old, text);
        for (std::size_t i = c; i < m_ends.size(); ++i)
            m_ends[i] = static_cast<std::uint32_t>(m_ends[i] - old + text.size());
        return true;
    }

    // The texts of the first columns of a new row, set at once.
    void SetTexts(const std::vector<std::string>& texts, std::size_t columns)
    {
        // At least one cell is made even from an empty list of texts, so column 0 always has an
        // entry; texts beyond the given number of columns are dropped.
        const std::size_t n = std::max<std::size_t>(1, std::min(texts.size(), columns));
        std::size_t size = 0;
        for (std::size_t c = 0; c < std::min(texts.size(), n); ++c)
            size += texts[c].size();
        m_texts.clear();
        m_texts.reserve(size);
        m_ends.assign(n, 0);
        std::string read;
        for (std::size_t c = 0; c < n; ++c) {
            // The append copies the text before the next turn reuses read, which is what makes one
            // buffer enough for the whole row.
            if (c < texts.size())
                m_texts.append(CellText(texts[c], read));
            m_ends[c] = static_cast<std::uint32_t>(m_texts.size());
        }
    }

private:
    std::string m_texts; // the cells' texts one after the other
    // One entry for each cell set so far, never decreasing, the last equal to m_texts.size(). Text
    // and AssignText both rely on this.
    std::vector<std::uint32_t> m_ends; // where each cell's text ends in m_texts
};

CListCtrl::CListCtrl(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setColumnCount(0);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        NotifyInfo info;
        info.code = LVN_COLUMNCLICK;
        info.subItem = column;
        kit::NotifyOwner(this, info);
    });
    connect(this, &QTreeWidget::itemChanged, this, &CListCtrl::OnItemChanged);
    // The first-column index is dropped with any change of the rows, and so
    // are the row numbers of held notices.
    QAbstractItemModel* rows = model();
    // Row numbers noted while notices are held mean nothing once rows have come, gone or moved, so
    // ReleaseTextChanges is told to announce the whole list instead of the range it gathered.
    const auto forget = [this] {
        m_bFirstColumnIndexed = false;
        if (m_nTextHolds)
            m_bHeldAllRows = true;
    };
    connect(rows, &QAbstractItemModel::rowsInserted, this, forget);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(rows, &QAbstractItemModel::rowsMoved, this, forget);
    connect(rows, &QAbstractItemModel::layoutChanged, this, forget);
    connect(rows, &QAbstractItemModel::modelReset, this, forget);
    connect(rows, &QAbstractItemModel::rowsInserted, this, &CListCtrl::FitColumnsLater);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &CListCtrl::FitColumnsLater);
    connect(rows, &QAbstractItemModel::dataChanged, this, &CListCtrl::FitColumnsLater);
    connect(rows, &QAbstractItemModel::modelReset, this, &CListCtrl::FitColumnsLater);
    // Only a change whose span takes in column 0 spoils the index that FindItemByText uses;
    // updates of the other columns leave it standing, so that frequent writes there do not force
    // it to be rebuilt.
    connect(rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        if (from.column() <= 0 && to.column() >= 0)
            m_bFirstColumnIndexed = false;
    });
    // Selection changes made under a SettingGuard stay silent. The notice carries the current
    // item, which with several rows selected need not be the row whose state changed; its number
    // is -1 when there is no current item.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_nSetting)
            return;
        NotifyInfo info;
        info.code = LVN_ITEMCHANGED;
        info.item = indexOfTopLevelItem(currentItem());
        info.selected = currentItem() && currentItem()->isSelected();
        kit::NotifyOwner(this, info);
    });
}

CListCtrl::~CListCtrl()
{
    // The rows go with the tree widget, after this part of the list is gone.
    disconnect(model(), nullptr, this, nullptr);
}

void CListCtrl::SetExtendedStyle(unsigned style)
{
    m_exStyle = style;
    // The grid lines are drawn over the rows the style paints (drawRow): a
    // style sheet rule of the items would take their painting from the style,
    // and with it the colours of a selected row.
    viewport()->update();
    if (style & LVS_EX_CHECKBOXES) {
        SettingGuard g(m_nSetting);
        for (int i = 0; i < GetItemCount(); ++i) {
            QTreeWidgetItem* it = Item(i);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            // A row that already has a check state keeps it, so setting the style again does not
            // clear boxes. Without a valid state Qt draws no box, and GetCheck reports the row as
            // unchecked.
            if (!it->data(0, Qt::CheckStateRole).isValid())
                it->setCheckState(0, Qt::Unchecked);
        }
    }
}

void CListCtrl::SetSingleSelection(bool single)
{
    setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

int CListCtrl::InsertColumn(int column, const std::string& heading, int format, int width)
{
    const int n = columnCount();
    // A position outside the present columns means appending; the returned number is the one
    // really used.
    if (column < 0 || column > n)
        column = n;
    QTreeWidgetItem* head = headerItem();
    SettingGuard g(m_nSetting);
    setColumnCount(n + 1);
    // Shift the headings and cells right of the new column.
    for (int c = n; c > column; --c) {
        head->setText(c, head->text(c - 1));
        head->setTextAlignment(c, Qt::Alignment(head->textAlignment(c - 1)));
        setColumnWidth(c, columnWidth(c - 1));
        for (int i = 0; i < GetItemCount(); ++i)
            Item(i)->setText(c, Item(i)->text(c - 1));
    }
    head->setText(column, kit::Q(heading));
    const Qt::Alignment align = format == LVCFMT_RIGHT ? Qt::AlignRight
        : format == LVCFMT_CENTER                      ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
    head->setTextAlignment(column, align | Qt::AlignVCenter);
    for (int i = 0; i < GetItemCount(); ++i)
        Item(i)->setText(column, QString());
    setColumnWidth(column, width);
    return column;
}

QTreeWidgetItem* CListCtrl::Item(int index) const
{
    if (index < 0 || index >= topLevelItemCount())
        return nullptr;
    return topLevelItem(index);
}

// The row is completed before it enters the list, so none of these settings raises a signal. The
// caller owns it until it is inserted.
CListCtrl::Row* CListCtrl::NewRow(std::string_view text, int image) const
{
    auto* it = new Row;
    it->AssignText(0, text);
    if (m_exStyle & LVS_EX_CHECKBOXES) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, Qt::Unchecked);
    }
    it->setData(0, kCheckRole, false);
    if (image >= 0 && m_pImages)
        it->setIcon(0, m_pImages->Icon(image));
    return it;
}

int CListCtrl::InsertItem(int index, const std::string& text, int image)
{
    SettingGuard g(m_nSetting);
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    insertTopLevelItem(index, NewRow(text, image));
    // The mark stays on its row: with the mark at 4, inserting at 2 makes it 5. A mark of -1 is
    // below any valid index and is left alone.
    if (m_nSelectionMark >= index)
        ++m_nSelectionMark;
    return index;
}

int CListCtrl::InsertRows(int index, const std::vector<std::vector<std::string>>& rows)
{
    SettingGuard g(m_nSetting);
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    if (rows.empty())
        return index;
    const std::size_t columns = static_cast<std::size_t>(std::max(1, columnCount()));
    // All rows go in with a single insert, so the model's handlers and the views work once for the
    // batch instead of once for each row. The tree takes ownership of the items there.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const std::vector<std::string>& texts : rows) {
        Row* it = NewRow(std::string_view(), -1);
        it->SetTexts(texts, columns);
        items.append(it);
    }
    insertTopLevelItems(index, items);
    if (m_nSelectionMark >= index)
        m_nSelectionMark += static_cast<int>(items.size());
    return index;
}

bool CListCtrl::SetItemText(int item, int subItem, const std::string& text)
{
    QTreeWidgetItem* it = Item(item);
    // A list without columns still accepts column 0, the same lower bound that InsertRows uses.
    if (!it || subItem < 0 || subItem >= std::max(1, columnCount()))
        return false;
    SettingGuard g(m_nSetting);
    it->setText(subItem, kit::Q(text));
    return true;
}

// Writes several cells of one row and announces them with one dataChanged over the span from the
// lowest to the highest column written: cells 4 and 1 give one notice for columns 1 to 4. Columns
// out of range are skipped, and the result is false only when the row does not exist.
bool CListCtrl::SetItemTexts(int item, const std::vector<std::pair<int, std::string_view>>& cells)
{
    QTreeWidgetItem* it = Item(item);
    if (!it)
        return false;
    SettingGuard g(m_nSetting);
    const int columns = std::max(1, columnCount());
    int first = columns;
    int last = -1;
    {
        // A row of another kind tells its model of each cell; the model is
        // quiet here and tells the views of the cells at once below.
        const QSignalBlocker quiet(model());
        Row* row = it->type() == Row::kType ? static_cast<Row*>(it) : nullptr;
        for (const auto& [column, text] : cells) {
            if (column < 0 || column >= columns)
                continue;
            if (row) {
                if (row->AssignText(column, text) && column == 0)
                    m_bFirstColumnIndexed = false;
            } else {
                it->setText(column, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            }
            first = std::min(first, column);
            last = std::max(last, column);
        }
    }
    if (last < 0)
        return true;
    // The held notices grow into one rectangle. Row 3 with columns 1 to 2 and then row 7 with
    // column 5 become rows 3 to 7, columns 1 to 5. A last row or column of -1 means that nothing
    // is held yet.
    if (m_nTextHolds) {
        m_nHeldFirstRow = m_nHeldLastRow < 0 ? item : std::min(m_nHeldFirstRow, item);
        m_nHeldLastRow = std::max(m_nHeldLastRow, item);
        m_nHeldFirstColumn = m_nHeldLastColumn < 0 ? first : std::min(m_nHeldFirstColumn, first);
        m_nHeldLastColumn = std::max(m_nHeldLastColumn, last);
        return true;
    }
    emit model()->dataChanged(
        model()->index(item, first), model()->index(item, last), { Qt::DisplayRole, Qt::EditRole });
    return true;
}

// Holds nest: each call needs its own ReleaseTextChanges, and only the last release sends the
// gathered notice. The texts themselves change at once; only the views hear of it later.
void CListCtrl::HoldTextChanges()
{
    ++m_nTextHolds;
}

void CListCtrl::ReleaseTextChanges()
{
    // A release without a hold is ignored, so the count cannot fall below zero.
    if (m_nTextHolds == 0 || --m_nTextHolds > 0)
        return;
    const int rows = GetItemCount();
    const int columns = std::max(1, columnCount());
    const int first = m_bHeldAllRows ? 0 : m_nHeldFirstRow;
    const int last = m_bHeldAllRows ? rows - 1 : std::min(m_nHeldLastRow, rows - 1);
    const int firstColumn = m_bHeldAllRows ? 0 : m_nHeldFirstColumn;
    const int lastColumn = m_bHeldAllRows ? columns - 1 : std::min(m_nHeldLastColumn, columns - 1);
    const bool any = m_nHeldLastRow >= 0;
    // The held range is reset before the signal goes out, so that a handler that holds and writes
    // texts again starts from an empty range.
    m_nHeldFirstRow = m_nHeldLastRow = m_nHeldLastColumn = -1;
    m_nHeldFirstColumn = 0;
    m_bHeldAllRows = false;
    // Changes of the rows alone send nothing here, since the model has already announced them; at
    // least one held text is needed. The range test also covers a list emptied in the meantime.
    if (any && first >= 0 && first <= last && firstColumn <= lastColumn)
        emit model()->dataChanged(
            model()->index(first, firstColumn), model()->index(last, lastColumn), { Qt::DisplayRole, Qt::EditRole });
}

void CListCtrl::CellChanged(QTreeWidgetItem* row, int column)
{
    const QModelIndex index = indexFromItem(row, column);
    if (index.isValid())
        emit model()->dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
}

std::string CListCtrl::GetItemText(int item, int subItem) const
{
    QTreeWidgetItem* it = Item(item);
    if (!it || subItem < 0)
        return std::string();
    // The stored bytes are returned as they are, without going through a QString and back.
    if (it->type() == Row::kType)
        return std::string(static_cast<Row*>(it)->Text(subItem));
    return kit::ToUtf8(it->text(subItem));
}

bool CListCtrl::DeleteItem(int item)
{
    QTreeWidgetItem* it = Item(item);
    if (!it)
        return false;
    {
        // The guard covers the selection change that removing a selected row may bring.
        // takeTopLevelItem hands the row back to the caller, so it has to be deleted here.
        SettingGuard g(m_nSetting);
        delete takeTopLevelItem(item);
    }
    // The mark goes with its row or follows it up: after deleting row 2 a mark at 5 becomes 4, and
    // a mark at 2 becomes -1.
    if (m_nSelectionMark == item)
        m_nSelectionMark = -1;
    else if (m_nSelectionMark > item)
        --m_nSelectionMark;
    return true;
}

void CListCtrl::DeleteAllItems()
{
    SettingGuard g(m_nSetting);
    clear();
    m_nSelectionMark = -1;
}

// Takes no SettingGuard, unlike most setters here, so the owner is told just as if the user had
// clicked the box. Setting the state a row already has sends no notice.
bool CListCtrl::SetCheck(int item, bool checked)
{
    QTreeWidgetItem* it = Item(item);
    if (!it)
        return false;
    if (!(it->flags() & Qt::ItemIsUserCheckable))
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked); // notifies through OnItemChanged
    return true;
}

bool CListCtrl::GetCheck(int item) const
{
    QTreeWidgetItem* it = Item(item);
    return it && it->data(0, Qt::CheckStateRole).isValid() && it->checkState(0) == Qt::Checked;
}

// Handles itemChanged for any cell, and by comparing with kCheckRole lets through only a change of
// the check state.
void CListCtrl::OnItemChanged(QTreeWidgetItem* it, int column)
{
    if (column != 0 || !it->data(0, Qt::CheckStateRole).isValid())
        return;
    const bool now = it->checkState(0) == Qt::Checked;
    const bool before = it->data(0, kCheckRole).toBool();
    if (now == before)
        return;
    {
        // Storing the new state raises itemChanged again and re-enters this method; the two states
        // are equal by then, so the inner call returns at once. The state is stored even when the
        // program made the change, or the next click would be compared with an old value.
        SettingGuard g(m_nSetting);
        it->setData(0, kCheckRole, now);
    }
    if (m_nSetting)
        return;
    NotifyInfo info;
    info.code = LVN_ITEMCHANGED;
    info.item = indexOfTopLevelItem(it);
    info.checkChanged = true;
    info.checked = now;
    info.selected = it->isSelected();
    kit::NotifyOwner(this, info);
}

int CListCtrl::FindItemByText(std::string_view text) const
{
    if (!m_bFirstColumnIndexed) {
        m_firstColumnIndex.clear();
        // Going from the last row to the first lets a lower row overwrite a higher one: with "A",
        // "B", "A" the entry for "A" is first 2 and ends as 0. The index is built on the first
        // search after a change, and later searches use it as it stands.
        for (int i = GetItemCount(); i-- > 0;)
            m_firstColumnIndex[GetItemText(i, 0)] = i; // the first row of a text wins
        m_bFirstColumnIndexed = true;
    }
    const auto it = m_firstColumnIndex.find(text);
    return it == m_firstColumnIndex.end() ? -1 : it->second;
}

int CListCtrl::GetSelectionMark() const
{
    // The count is checked on reading because rows removed through QTreeWidget's own calls do not
    // move the mark.
    return m_nSelectionMark < GetItemCount() ? m_nSelectionMark : -1;
}

void CListCtrl::SetSelectionMark(int item)
{
    m_nSelectionMark = (item >= 0 && item < GetItemCount()) ? item : -1;
}

int CListCtrl::GetSelectedCount() const
{
    return static_cast<int>(selectedItems().size());
}

std::vector<int> CListCtrl::GetSelectedItems() const
{
    std::vector<int> rows;
    for (int i = 0; i < GetItemCount(); ++i)
        if (Item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

// Remembers rows by the text of their first column instead of by number, so that the place can be
// found again after the list is refilled or sorted. Where rows share a text, RestorePlace picks
// the first of them.
CListCtrl::Place CListCtrl::SavePlace() const
{
    Place place;
    for (int row : GetSelectedItems())
        place.selected.push_back(GetItemText(row, 0));
    const int mark = GetSelectionMark();
    if (mark >= 0)
        place.mark = GetItemText(mark, 0);
    place.scroll = verticalScrollBar()->value();
    place.hscroll = horizontalScrollBar()->value();
    return place;
}

void CListCtrl::RestorePlace(const Place& place)
{
    SettingGuard g(m_nSetting);
    // Texts no longer in the list give row -1 and a null item, and are passed over. Rows already
    // selected are not cleared first, so in a multiple selection the saved rows are added to them.
    for (const std::string& text : place.selected)
        if (QTreeWidgetItem* it = Item(FindItemByText(text))) {
            if (selectionMode() == QAbstractItemView::SingleSelection)
                setCurrentItem(it);
            it->setSelected(true);
        }
    if (!place.mark.empty()) {
        m_nSelectionMark = FindItemByText(place.mark);
        // NoUpdate moves the current item without touching the selection just restored.
        if (QTreeWidgetItem* it = Item(m_nSelectionMark))
            setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
    }
    // The scroll range follows the rows once they are laid out.
    executeDelayedItemsLayout();
    // Set last, because making an item current may scroll the view, and after the layout, because
    // a scroll bar limits a value to its present range.
    verticalScrollBar()->setValue(place.scroll);
    horizontalScrollBar()->setValue(place.hscroll);
}

void CListCtrl::SetItemSelected(int item, bool selected)
{
    // Runs without a guard, so the owner hears of the change. In single selection the row is also
    // made current, which keeps the keyboard position on the selected row.
    if (QTreeWidgetItem* it = Item(item)) {
        if (selected && selectionMode() == QAbstractItemView::SingleSelection)
            setCurrentItem(it);
        it->setSelected(selected);
    }
}

bool CListCtrl::IsItemSelected(int item) const
{
    QTreeWidgetItem* it = Item(item);
    return it && it->isSelected();
}

void CListCtrl::SelectNone()
{
    SettingGuard g(m_nSetting);
    // The view stays where it is.
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    clearSelection();
    setCurrentItem(nullptr);
    m_nSelectionMark = -1;
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
}

// pos is in viewport coordinates. Over no row both results are -1, even when a column lies at that
// x; subItem may be null.
int CListCtrl::HitTest(const QPoint& pos, int* subItem) const
{
    QTreeWidgetItem* it = itemAt(pos);
    if (subItem)
        *subItem = it ? columnAt(pos.x()) : -1;
    return it ? indexOfTopLevelItem(it) : -1;
}

QRect CListCtrl::GetCheckBoxRect(int item) const
{
    QTreeWidgetItem* it = Item(item);
    if (!it || !it->data(0, Qt::CheckStateRole).isValid())
        return QRect();
    // Fills the option with what decides the layout of the cell (check box, icon, text) and asks
    // the style where it puts the box, so that the answer follows the style in use.
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    const QModelIndex index = indexFromItem(it, 0);
    opt.rect = visualRect(index);
    opt.index = index;
    opt.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.checkState = it->checkState(0);
    opt.text = it->text(0);
    if (!it->icon(0).isNull()) {
        opt.features |= QStyleOptionViewItem::HasDecoration;
        opt.icon = it->icon(0);
    }
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
}

bool CListCtrl::IsOnCheckBox(const QPoint& pos) const
{
    QTreeWidgetItem* it = itemAt(pos);
    if (!it || columnAt(pos.x()) != 0)
        return false;
    // A row without a check box gives an empty rectangle, which contains no point.
    return GetCheckBoxRect(indexOfTopLevelItem(it)).contains(pos);
}

QRect CListCtrl::GetSubItemRect(int item, int subItem) const
{
    QTreeWidgetItem* it = Item(item);
    if (!it)
        return QRect();
    return visualRect(indexFromItem(it, subItem));
}

// Takes every row out and adds them back in the given order. The order must name each row of the
// list exactly once: a row left out would belong to nobody. The selection is not put back here.
void CListCtrl::Reorder(std::vector<QTreeWidgetItem*> order)
{
    SettingGuard g(m_nSetting);
    // The mark is kept as an item, since taking a row out does not delete it, and is turned back
    // into a number once the rows stand in their new places.
    QTreeWidgetItem* mark = Item(m_nSelectionMark);
    while (topLevelItemCount() > 0)
        takeTopLevelItem(topLevelItemCount() - 1);
    QList<QTreeWidgetItem*> list(order.begin(), order.end());
    addTopLevelItems(list);
    m_nSelectionMark = mark ? indexOfTopLevelItem(mark) : -1;
}

void CListCtrl::SortItemsEx(const std::function<int(int, int)>& compare)
{
    std::vector<int> idx(GetItemCount());
    for (int i = 0; i < GetItemCount(); ++i)
        idx[i] = i;
    // compare gets row numbers as they are before the sort; no row moves until Reorder, so it may
    // read the cells by those numbers. Rows that compare equal keep their order: "b", "a", "b"
    // gives 1, 0, 2.
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return compare(a, b) < 0; });
    std::vector<QTreeWidgetItem*> order;
    for (int i : idx)
        order.push_back(Item(i));
    Reorder(std::move(order));
}

void CListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeWidget::drawRow(painter, option, index);
    if (!(m_exStyle & LVS_EX_GRIDLINES))
        return;
    // A line right of each cell and one under the row, as far as the columns go.
    const QRect row = option.rect;
    const QHeaderView* head = header();
    // Starts left of the row, so that with no visible column the line under the row is not drawn
    // either.
    int right = row.left() - 1;
    painter->save();
    painter->setPen(QColor(0xd0, 0xd0, 0xd0));
    for (int section = 0; section < head->count(); ++section) {
        const int column = head->logicalIndex(section);
        if (head->isSectionHidden(column))
            continue;
        // The last pixel inside the column: one that starts at 100 and is 50 wide gets its line at
        // 149. Sections are taken in the order shown, which may differ from the column numbers.
        const int x = head->sectionViewportPosition(column) + head->sectionSize(column) - 1;
        painter->drawLine(x, row.top(), x, row.bottom());
        right = std::max(right, x);
    }
    if (right >= row.left())
        painter->drawLine(row.left(), row.bottom(), right, row.bottom());
    painter->restore();
}

void CListCtrl::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so current item and selection are up to date, and any selection
    // notice has been sent, before the owner hears of the click.
    QTreeWidget::mousePressEvent(event);
    NotifyInfo info;
    info.pos = event->position().toPoint();
    info.item = HitTest(info.pos, &info.subItem);
    // Any button moves the mark when it hits a row, but only the left and right ones are reported.
    // A click on empty space is reported too, with item -1.
    if (info.item >= 0)
        m_nSelectionMark = info.item;
    if (event->button() == Qt::LeftButton)
        info.code = NM_CLICK;
    else if (event->button() == Qt::RightButton)
        info.code = NM_RCLICK;
    else
        return;
    kit::NotifyOwner(this, info);
}

void CListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    NotifyInfo info;
    info.code = NM_DBLCLK;
    info.pos = event->position().toPoint();
    info.item = HitTest(info.pos, &info.subItem);
    kit::NotifyOwner(this, info);
}

void CListCtrl::keyPressEvent(QKeyEvent* event)
{
    // The space bar toggles the check box of the current row.
    QTreeWidgetItem* cur = currentItem();
    if (event->key() == Qt::Key_Space && cur && (m_exStyle & LVS_EX_CHECKBOXES)) {
        // The key is not passed on to the base class in this case. SetCheck sends its own notice,
        // which comes before the LVN_KEYDOWN below.
        SetCheck(indexOfTopLevelItem(cur), cur->checkState(0) != Qt::Checked);
        event->accept();
    } else {
        QTreeWidget::keyPressEvent(event);
    }
    if (cur)
        m_nSelectionMark = indexOfTopLevelItem(currentItem());
    NotifyInfo info;
    info.code = LVN_KEYDOWN;
    info.key = event->key();
    // Read after the key has had its effect: after an arrow key this is the row moved to, or -1
    // without a current item.
    info.item = indexOfTopLevelItem(currentItem());
    kit::NotifyOwner(this, info);
}

// Takes the present widths as the design and turns on fitting at resizes and row changes. Call it
// once the columns have their intended widths: after a fit it would record the fitted widths
// instead, and columns added later are left out of the fitting.
void CListCtrl::FitColumnsToView()
{
    m_designWidths.clear();
    for (int c = 0; c < columnCount(); ++c)
        m_designWidths.push_back(columnWidth(c));
    FitColumns();
}

std::string CListCtrl::CutTextAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    QRect cell = visualRect(index);
    // The first column's check box and picture stand before its text.
    if (index.column() == 0 && (m_exStyle & LVS_EX_CHECKBOXES))
        cell.setLeft(cell.left() + style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 6);
    if (index.column() == 0 && m_pImages)
        cell.setLeft(cell.left() + (iconSize().isValid() ? iconSize().width() + 4 : 20));
    // With a focus margin of 2 this is 6, so a text 95 wide in a cell of 100 counts as cut (101 >
    // 100). The fitting methods allow 10 pixels more, so a column that got its full need shows no
    // tip.
    const int kMargin = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 2;
    if (text.isEmpty() || QFontMetrics(font()).horizontalAdvance(text) + kMargin <= cell.width())
        return {};
    return kit::ToUtf8(text);
}

void CListCtrl::SetWholeColumns(std::vector<int> columns)
{
    m_wholeColumns = std::move(columns);
    if (!m_designWidths.empty())
        FitColumns();
    else
        WidenWholeColumns();
}

bool CListCtrl::viewportEvent(QEvent* event)
{
    // A cut text shows whole in the cell's tip.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::string text = CutTextAt(help->pos());
        if (!text.empty())
            QToolTip::showText(help->globalPos(), kit::Q(text), viewport(), visualRect(indexAt(help->pos())));
        else
            QToolTip::hideText();
        return true;
    }
    // The viewport narrows also when the vertical scroll bar comes.
    if (event->type() == QEvent::Resize && !m_designWidths.empty())
        FitColumns();
    return QTreeWidget::viewportEvent(event);
}

void CListCtrl::FitColumnsLater()
{
    if ((m_designWidths.empty() && m_wholeColumns.empty()) || m_bFitPending)
        return;
    // A thousand inserted rows queue one fit. The flag is cleared before the fit runs, so that a
    // change coming during it can queue the next one.
    m_bFitPending = true;
    kit::QueueCall(this, [this] {
        m_bFitPending = false;
        if (m_designWidths.empty())
            WidenWholeColumns();
        else
            FitColumns();
    });
}

void CListCtrl::WidenWholeColumns()
{
    // Columns of their design widths: an identifier column only grows, to
    // its longest text.
    const QFontMetrics rowFont(font());
    const QFontMetrics headFont(header()->font());
    const int kPadding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 12;
    SettingGuard g(m_nSetting);
    for (int c : m_wholeColumns) {
        if (c < 0 || c >= columnCount())
            continue;
        // The heading counts as well, so a column without rows is still as wide as its title.
        int widest = headFont.horizontalAdvance(headerItem()->text(c));
        for (int i = 0; i < GetItemCount(); ++i)
            widest = std::max(widest, rowFont.horizontalAdvance(Item(i)->text(c)));
        int need = widest + kPadding;
        if (c == 0 && (m_exStyle & LVS_EX_CHECKBOXES))
            need += style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 6;
        if (c == 0 && m_pImages)
            need += iconSize().isValid() ? iconSize().width() + 4 : 20;
        // Never narrows, so a width set larger by the user or the program stays.
        if (columnWidth(c) < need)
            setColumnWidth(c, need);
    }
}

// Shares the viewport's width among the columns from three figures for each: heading (the least),
// need (heading and texts whole) and want (need or the design width, whichever is greater).
// heading <= need <= want holds for each column, and the four cases below depend on it.
void CListCtrl::FitColumns()
{
    const int n = std::min<int>(columnCount(), static_cast<int>(m_designWidths.size()));
    const int room = viewport()->width();
    if (n == 0 || room <= 0)
        return;
    // What each column's heading and texts need (the first rows are enough
    // to judge a long list by).
    const QFontMetrics rowFont(font());
    const QFontMetrics headFont(header()->font());
    const int kPadding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 12;
    // A longer text below row 500 does not widen an ordinary column and may be cut; the cell's tip
    // then shows it whole.
    const int nRows = std::min(GetItemCount(), 500);
    std::vector<long> heading(n), need(n), want(n);
    long totalHeading = 0, totalNeed = 0, totalWant = 0;
    for (int c = 0; c < n; ++c) {
        heading[c] = headFont.horizontalAdvance(headerItem()->text(c)) + kPadding;
        // An identifier column is as wide as its longest text of all.
        const bool bWhole = std::find(m_wholeColumns.begin(), m_wholeColumns.end(), c) != m_wholeColumns.end();
        const int nJudged = bWhole ? GetItemCount() : nRows;
        int widest = 0;
        for (int i = 0; i < nJudged; ++i)
            widest = std::max(widest, rowFont.horizontalAdvance(Item(i)->text(c)));
        need[c] = widest + kPadding;
        if (c == 0 && (m_exStyle & LVS_EX_CHECKBOXES))
            need[c] += style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 6;
        if (c == 0 && m_pImages)
            need[c] += iconSize().isValid() ? iconSize().width() + 4 : 20;
        need[c] = std::max(need[c], heading[c]);
        // heading: how narrow the column may be cut; an identifier is not.
        heading[c] = bWhole ? need[c] : std::min(heading[c], need[c]);
        want[c] = std::max<long>(m_designWidths[c], need[c]);
        totalHeading += heading[c];
        totalNeed += need[c];
        totalWant += want[c];
    }
    std::vector<long> widths(n);
    bool bFills = true;
    // Spare room is shared in proportion to want: 100 and 200 in a room of 360 become 120 and 240.
    // The padding keeps totalWant above zero, so the division holds.
    if (totalWant <= room) {
        for (int c = 0; c < n; ++c)
            widths[c] = want[c] + (room - totalWant) * want[c] / totalWant;
    } else if (totalNeed <= room) {
        // The design's room beyond the texts goes first.
        const long slack = totalWant - totalNeed;
        for (int c = 0; c < n; ++c)
            widths[c] = want[c] - (totalWant - room) * (want[c] - need[c]) / slack;
    } else if (totalHeading < room) {
        // Then the texts are cut alike, down to the headings; identifiers
        // keep their texts.
        const long cut = totalNeed - totalHeading;
        for (int c = 0; c < n; ++c)
            widths[c] = heading[c] + (room - totalHeading) * (need[c] - heading[c]) / cut;
    } else {
        // Not even the headings (and identifiers) fit: each keeps its
        // heading, and the list scrolls.
        widths = heading;
        bFills = false;
    }
    // The rounding's rest to the last column: together they fill the list.
    if (bFills) {
        // The divisions drop fractions: three columns wanting 100 in a room of 320 get 106 each,
        // and the last is then set to 320 - 212 = 108. It does not go below its heading for this.
        long used = 0;
        for (int c = 0; c + 1 < n; ++c)
            used += widths[c];
        widths[n - 1] = std::max(heading[n - 1], room - used);
    }
    SettingGuard g(m_nSetting);
    for (int c = 0; c < n; ++c)
        if (columnWidth(c) != widths[c])
            setColumnWidth(c, static_cast<int>(widths[c]));
}
