#pragma once

// The tree: items under parents with an image and a selected image, item
// data, texts, optional check boxes, child and sibling walk, selection and
// hit test.
//
// Notifications to the window: TVN_SELCHANGED (treeItem = the new
// selection), NM_CLICK, NM_DBLCLK, NM_RCLICK (treeItem = the item under the
// cursor or null, pos), TVN_CHECKCHANGED (treeItem, checked) when the user
// toggles a check box.

#include "kit/types.h"

#include <QTreeWidget>

#include <string>
#include <vector>

class CImageList;

using HTREEITEM = QTreeWidgetItem*;
inline constexpr HTREEITEM TVI_ROOT = nullptr;

class CTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CTreeCtrl(QWidget* parent = nullptr);

    void SetImageList(const CImageList* images) { m_pImages = images; }
    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const { return m_bCheckBoxes; }

    // Inserts under parent (TVI_ROOT for the top level), after insertAfter
    // (null: last; the parent itself: first).
    HTREEITEM InsertItem(const std::string& text, int image = -1, int selectedImage = -1, HTREEITEM parent = TVI_ROOT,
        HTREEITEM insertAfter = nullptr);
    // An item made as InsertItem makes it, in no tree yet: a large tree is
    // built aside (children added to their detached parents) and added with
    // AddItems in one change.
    HTREEITEM NewItem(const std::string& text, int image = -1, int selectedImage = -1) const;
    // Adds items from NewItem, with their children, as the last children of
    // parent (TVI_ROOT for the top level), in their order.
    void AddItems(HTREEITEM parent, const QList<HTREEITEM>& items);
    // An item deleted with the selected one, or above it, leaves no item
    // selected (no neighbour is selected in its place).
    bool DeleteItem(HTREEITEM item);
    void DeleteAllItems();

    std::string GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const std::string& text);
    bool SetItemData(HTREEITEM item, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    bool SetCheck(HTREEITEM item, bool checked);
    bool GetCheck(HTREEITEM item) const;

    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const; // TVI_ROOT: the first top-level item
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    bool ItemHasChildren(HTREEITEM item) const;

    HTREEITEM GetSelectedItem() const;
    bool SelectItem(HTREEITEM item); // sends TVN_SELCHANGED when it changes
    bool Expand(HTREEITEM item, bool expand = true);
    void EnsureVisible(HTREEITEM item);

    // The item at a point of the viewport, or null.
    HTREEITEM HitTest(const QPoint& pos) const;

    // What a refill keeps of the tree: its open branches and its selected
    // item, each named by the texts from the top down to it, and the scroll
    // place. Restored without notifications, on the items that are still
    // there.
    struct Place {
        std::vector<QStringList> expanded;
        QStringList selected;
        int scroll = 0; // vertical
        int hscroll = 0; // horizontal
    };
    Place SavePlace() const;
    void RestorePlace(const Place& place);
    // Selects an item without TVN_SELCHANGED and without scrolling.
    void SelectItemQuietly(HTREEITEM item);
    // No item selected and no current item, without notifications.
    void SelectNone();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ApplyImage(HTREEITEM item) const;

    const CImageList* m_pImages = nullptr;
    bool m_bCheckBoxes = false;
    int m_nSetting = 0;
};
