/*
 * Wraps a one-column Qt tree widget so that its owner window hears of user actions as NotifyInfo
 * records, while changes made by code mostly stay silent. Qt signals the same way for both, so
 * mutating methods raise m_nSetting around their Qt calls and the two signal handlers in the
 * constructor send nothing while it is above zero. SelectItem is the exception and does notify.
 * Texts, icons, item data and check state live in the items themselves. SetImageList touches no
 * existing item, so it belongs before the items are made.
 */
#include "kit/treectrl.h"

#include "kit/controlutil.h"
#include "kit/imagelist.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace {
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
// Negative when the item has no separate selected image; ApplyImage then uses kImageRole.
constexpr int kSelImageRole = Qt::UserRole + 3;
// The last check state the control has taken note of, kept beside Qt's own so that a real toggle
// can be told from other item changes.
constexpr int kCheckRole = Qt::UserRole + 4;
} // namespace

CTreeCtrl::CTreeCtrl(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The icons are swapped before the m_nSetting test, so a quiet selection still shows the right
    // images. The current item has already moved when this runs, which is what ApplyImage compares
    // against.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (before)
            ApplyImage(before);
        if (now)
            ApplyImage(now);
        if (m_nSetting)
            return;
        NotifyInfo info;
        info.code = TVN_SELCHANGED;
        info.treeItem = now;
        kit::NotifyOwner(this, info);
    });
    // Qt raises itemChanged for a new text, icon or data value as well, so only a difference
    // between the box and kCheckRole counts as a toggle.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
        if (!m_bCheckBoxes || !it->data(0, Qt::CheckStateRole).isValid())
            return;
        const bool now = it->checkState(0) == Qt::Checked;
        if (now == it->data(0, kCheckRole).toBool())
            return;
        // Writing the role raises itemChanged again, hence the guard. Once it is lowered, a value
        // still above zero means that code, not the user, made the change.
        ++m_nSetting;
        it->setData(0, kCheckRole, now);
        --m_nSetting;
        if (m_nSetting)
            return;
        NotifyInfo info;
        info.code = TVN_CHECKCHANGED;
        info.treeItem = it;
        info.checkChanged = true;
        info.checked = now;
        kit::NotifyOwner(this, info);
    });
}

void CTreeCtrl::SetCheckBoxes(bool on)
{
    // Affects items made from now on; existing ones gain or lose no box. While off, the
    // itemChanged handler ignores toggles.
    m_bCheckBoxes = on;
}

HTREEITEM CTreeCtrl::NewItem(const std::string& text, int image, int selectedImage) const
{
    auto* it = new QTreeWidgetItem;
    it->setText(0, kit::Q(text));
    it->setData(0, kImageRole, image);
    it->setData(0, kSelImageRole, selectedImage);
    it->setData(0, kCheckRole, false);
    if (m_bCheckBoxes) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, Qt::Unchecked);
    }
    ApplyImage(it);
    return it;
}

void CTreeCtrl::AddItems(HTREEITEM parent, const QList<HTREEITEM>& items)
{
    if (items.isEmpty())
        return;
    ++m_nSetting;
    if (parent)
        parent->addChildren(items);
    else
        addTopLevelItems(items);
    --m_nSetting;
}

HTREEITEM CTreeCtrl::InsertItem(
    const std::string& text, int image, int selectedImage, HTREEITEM parent, HTREEITEM insertAfter)
{
    // A counter rather than a flag, because calls nest: with an image list set it goes 0, 1, 2
    // inside ApplyImage, back to 1 for the insertion, then 0. A flag would be cleared before the
    // item goes in.
    ++m_nSetting;
    HTREEITEM it = NewItem(text, image, selectedImage);
    if (insertAfter && insertAfter == parent) {
        if (parent)
            parent->insertChild(0, it);
        else
            insertTopLevelItem(0, it);
    } else if (insertAfter) {
        // After the child at index 2 the item goes in at 3. If insertAfter is not a child of
        // parent, the index is -1 and the item goes in at 0, first.
        if (parent)
            parent->insertChild(parent->indexOfChild(insertAfter) + 1, it);
        else
            insertTopLevelItem(indexOfTopLevelItem(insertAfter) + 1, it);
    } else if (parent) {
        parent->addChild(it);
    } else {
        addTopLevelItem(it);
    }
    --m_nSetting;
    return it;
}

bool CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (!item)
        return false;
    bool bHoldsCurrent = false;
    // Climbs from the current item to the top, so deleting any ancestor of it is caught too.
    for (HTREEITEM it = currentItem(); it && !bHoldsCurrent; it = it->parent())
        bHoldsCurrent = it == item;
    // Nothing else becomes current while the item goes.
    if (bHoldsCurrent)
        SelectNone();
    ++m_nSetting;
    // Deleting a tree item takes it out of the tree and deletes its children, so every handle into
    // that branch is dangling afterwards.
    delete item;
    --m_nSetting;
    return true;
}

void CTreeCtrl::DeleteAllItems()
{
    ++m_nSetting;
    clear();
    --m_nSetting;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const
{
    return item ? kit::ToUtf8(item->text(0)) : std::string();
}

bool CTreeCtrl::SetItemText(HTREEITEM item, const std::string& text)
{
    if (!item)
        return false;
    ++m_nSetting;
    item->setText(0, kit::Q(text));
    --m_nSetting;
    return true;
}

void CTreeCtrl::ApplyImage(HTREEITEM item) const
{
    if (!m_pImages)
        return;
    const bool selected = item == currentItem();
    int image = item->data(0, selected ? kSelImageRole : kImageRole).toInt();
    // With image 3 and selected image -1, the item shows 3 whether selected or not.
    if (image < 0)
        image = item->data(0, kImageRole).toInt();
    // Setting the icon raises itemChanged. The cast is needed because NewItem, a const method,
    // comes through here.
    const_cast<CTreeCtrl*>(this)->m_nSetting++;
    item->setIcon(0, m_pImages->Icon(image));
    const_cast<CTreeCtrl*>(this)->m_nSetting--;
}

bool CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    if (!item)
        return false;
    ++m_nSetting;
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    --m_nSetting;
    return true;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    return item ? static_cast<DWORD_PTR>(item->data(0, kDataRole).toULongLong()) : 0;
}

bool CTreeCtrl::SetCheck(HTREEITEM item, bool checked)
{
    if (!item)
        return false;
    ++m_nSetting;
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    // The itemChanged handler skips this when check boxes are off, so the role is written here to
    // stay in step with the box.
    item->setData(0, kCheckRole, checked);
    --m_nSetting;
    return true;
}

bool CTreeCtrl::GetCheck(HTREEITEM item) const
{
    // An item without a box has no check state value and counts as unchecked.
    return item && item->data(0, Qt::CheckStateRole).isValid() && item->checkState(0) == Qt::Checked;
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    if (!item)
        return GetRootItem();
    return item->childCount() > 0 ? item->child(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    if (!item)
        return nullptr;
    if (QTreeWidgetItem* p = item->parent()) {
        const int i = p->indexOfChild(item);
        return i + 1 < p->childCount() ? p->child(i + 1) : nullptr;
    }
    const int i = indexOfTopLevelItem(item);
    // An item that is not at the top level of this tree gives -1; without the first test, the
    // first top-level item would be returned as its sibling.
    return i >= 0 && i + 1 < topLevelItemCount() ? topLevelItem(i + 1) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    return item ? item->parent() : nullptr;
}

bool CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    return item ? item->childCount() > 0 : topLevelItemCount() > 0;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    return currentItem();
}

bool CTreeCtrl::SelectItem(HTREEITEM item)
{
    if (item == currentItem())
        return true;
    setCurrentItem(item);
    return true;
}

void CTreeCtrl::SelectItemQuietly(HTREEITEM item)
{
    // Quietly: no TVN_SELCHANGED, and the view stays where it is
    // (EnsureVisible brings an item into view where that is wanted).
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    // Making an item current can scroll it into view, so both scroll bars are read before and put
    // back after.
    ++m_nSetting;
    setCurrentItem(item);
    --m_nSetting;
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
}

void CTreeCtrl::SelectNone()
{
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    ++m_nSetting;
    // Qt keeps the selection and the current item apart, so both are cleared.
    clearSelection();
    setCurrentItem(nullptr);
    --m_nSetting;
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
}

namespace {

// An item "B" under "A" gives {"A", "B"}; null gives an empty list.
QStringList PathOf(HTREEITEM item)
{
    QStringList path;
    for (; item; item = item->parent())
        path.prepend(item->text(0));
    return path;
}

// Follows the path one level at a time and gives null as soon as a text is not found, or for an
// empty path. Among siblings with equal texts the first one wins.
HTREEITEM ItemAt(const QTreeWidget& tree, const QStringList& path)
{
    HTREEITEM item = nullptr;
    for (const QString& text : path) {
        const int count = item ? item->childCount() : tree.topLevelItemCount();
        HTREEITEM found = nullptr;
        for (int i = 0; i < count && !found; ++i) {
            HTREEITEM child = item ? item->child(i) : tree.topLevelItem(i);
            if (child->text(0) == text)
                found = child;
        }
        if (!found)
            return nullptr;
        item = found;
    }
    return item;
}

} // namespace

CTreeCtrl::Place CTreeCtrl::SavePlace() const
{
    Place place;
    // Parents are visited before their children, so RestorePlace opens the branches from the top
    // down.
    for (QTreeWidgetItemIterator it(const_cast<CTreeCtrl*>(this)); *it; ++it)
        if ((*it)->isExpanded() && (*it)->childCount() > 0)
            place.expanded.push_back(PathOf(*it));
    place.selected = PathOf(currentItem());
    place.scroll = verticalScrollBar()->value();
    place.hscroll = horizontalScrollBar()->value();
    return place;
}

// Only opens branches and never closes one, so it suits a freshly filled tree. Paths that no
// longer lead to an item are passed over.
void CTreeCtrl::RestorePlace(const Place& place)
{
    for (const QStringList& path : place.expanded)
        if (HTREEITEM item = ItemAt(*this, path))
            item->setExpanded(true);
    if (HTREEITEM item = place.selected.isEmpty() ? nullptr : ItemAt(*this, place.selected))
        SelectItemQuietly(item);
    // The scroll range follows the items once they are laid out.
    executeDelayedItemsLayout();
    // Scroll bars clamp to their range: a saved 40 in a tree that now scrolls to 25 ends at 25.
    verticalScrollBar()->setValue(place.scroll);
    horizontalScrollBar()->setValue(place.hscroll);
}

bool CTreeCtrl::Expand(HTREEITEM item, bool expand)
{
    if (!item)
        return false;
    item->setExpanded(expand);
    return true;
}

void CTreeCtrl::EnsureVisible(HTREEITEM item)
{
    if (item)
        scrollToItem(item);
}

HTREEITEM CTreeCtrl::HitTest(const QPoint& pos) const
{
    return itemAt(pos);
}

void CTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // A right click does not move the selection.
        NotifyInfo info;
        info.code = NM_RCLICK;
        info.pos = pos;
        info.treeItem = HitTest(pos);
        kit::NotifyOwner(this, info);
        event->accept();
        return;
    }
    // The base class goes first, so the selection has already moved when NM_CLICK is sent. The
    // item is looked up afterwards, in the tree as it then stands.
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        NotifyInfo info;
        info.code = NM_CLICK;
        info.pos = pos;
        info.treeItem = HitTest(pos);
        kit::NotifyOwner(this, info);
    }
}

void CTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's own handling, such as opening or closing a branch, is done before the owner hears of
    // the double click.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    NotifyInfo info;
    info.code = NM_DBLCLK;
    info.pos = event->position().toPoint();
    info.treeItem = HitTest(info.pos);
    kit::NotifyOwner(this, info);
}
