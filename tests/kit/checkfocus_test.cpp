// The list's check boxes under the mouse and the combo's focus notices.
#include "kit/combobox.h"
#include "kit/edit.h"
#include "kit/listctrl.h"
#include "kit/testresponder.h"
#include "kit/uiwnd.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kEdtName = 5002;
constexpr int kLstRows = 5003;
constexpr int kCmbKind = 5005;

// Records the notices of its list and combo for the tests to compare. The handlers and the skin
// name are set in the constructor, before CreateTopLevel makes the controls.
class NotifyWnd : public CUIWnd {
public:
    NotifyWnd()
    {
        m_strSkinWindowName = "KIT_TEST";
        OnNotify(kLstRows, LVN_ITEMCHANGED, &NotifyWnd::OnChanged);
        OnNotify(kLstRows, NM_CLICK, &NotifyWnd::OnClick);
        OnCommand(kCmbKind, CBN_KILLFOCUS, &NotifyWnd::OnComboKillFocus);
    }
    void OnChanged(const NotifyInfo& info)
    {
        // Item changes that leave the check box alone are skipped. An unchecked row is stored as
        // -1 - row because a plain minus sign could not mark row 0: row 0 gives -1, row 1 gives
        // -2.
        if (info.checkChanged)
            checks.push_back(info.checked ? info.item : -1 - info.item);
    }
    // Asks the list during the notice whether the click's position lies on a check box, so each
    // click adds one answer in order.
    void OnClick(const NotifyInfo& info) { onBox.push_back(List()->IsOnCheckBox(info.pos)); }
    void OnComboKillFocus() { ++comboKills; }
    CListCtrl* List() const { return GetDlgItemAs<CListCtrl>(kLstRows); }

    std::vector<int> checks; // row checked, or -1 - row unchecked
    std::vector<bool> onBox;
    int comboKills = 0;
};

TEST(CheckFocus, ClickOnTheCheckBoxTogglesItAndIsToldApart)
{
    NotifyWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(""));
    wnd.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wnd));
    CListCtrl* list = wnd.List();
    list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list->InsertColumn(0, "编号", LVCFMT_LEFT, 120);
    list->InsertItem(0, "01");
    list->InsertItem(1, "02");

    // Row 1 is used so that a handler reporting row 0 by default would be noticed. An empty rect
    // would leave no box to click.
    const QRect box = list->GetCheckBoxRect(1);
    ASSERT_FALSE(box.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(list->GetCheck(1));
    // Subtracting (10, -4) goes 10 pixels left and 4 down from the cell's top right corner: (119,
    // 20) would become (109, 24), inside the row and away from the box.
    const QPoint text = list->GetSubItemRect(1, 0).topRight() - QPoint(10, -4);
    EXPECT_FALSE(list->IsOnCheckBox(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, text);
    EXPECT_TRUE(list->GetCheck(1)) << "a click on the text leaves the box to the window";
    // Both clicks are notified, but only the first changes a check, hence two answers here and a
    // single entry in checks.
    EXPECT_EQ(wnd.onBox, (std::vector<bool> { true, false }));
    EXPECT_EQ(wnd.checks, (std::vector<int> { 1 }));
}

TEST(CheckFocus, ComboTellsWhenItLosesTheFocusButNotToItsOwnList)
{
    NotifyWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(""));
    wnd.show();
    // Focus changes reach the controls only in an active window, so the test waits for that before
    // it gives the combo the focus.
    QApplication::setActiveWindow(&wnd);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wnd));
    auto* combo = wnd.GetDlgItemAs<CComboBox>(kCmbKind);
    combo->setEditable(true);
    combo->AddString("甲");
    combo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->hasFocus(); }));
    static_cast<QComboBox*>(combo)->showPopup();
    combo->hidePopup();
    // Opening and closing the combo's own list must not count as leaving it; only the move to the
    // edit below brings the first notice.
    EXPECT_EQ(wnd.comboKills, 0);
    wnd.GetDlgItem(kEdtName)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wnd.comboKills == 1; }));
}

} // namespace
