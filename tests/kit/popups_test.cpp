// The pop-ups of the kit's edits: an editable combo's suggestion list hides
// on Enter, Escape, a click elsewhere, the loss of the focus or of the
// window's activation and a modal window over it; a date edit's calendar
// opens by its arrow, F4 and Alt+Down.
#include "kit/combobox.h"
#include "kit/rangectrl.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A window with an editable combo and another edit, shown and active, the
// combo with the keyboard focus.
struct PopupWindow {
    PopupWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        combo = new CComboBox(&window);
        combo->setEditable(true);
        other = new QLineEdit(&window);
        date = new CDateTimeCtrl(&window);
        layout->addWidget(combo);
        layout->addWidget(other);
        layout->addWidget(date);
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        combo->setFocus();
        combo->SetWindowText("高");
        combo->ShowSuggestions({ "高新大厦工地", "高架桥工地" });
    }
    QWidget window;
    CComboBox* combo = nullptr;
    QLineEdit* other = nullptr;
    CDateTimeCtrl* date = nullptr;
};

struct SuggestCase {
    const char* name;
    std::function<void(PopupWindow&)> act;
    const char* text; // the combo's text after
};

void PrintTo(const SuggestCase& c, std::ostream* os)
{
    *os << c.name;
}

class Suggestions : public ::testing::TestWithParam<SuggestCase> { };

TEST_P(Suggestions, HideAndLeaveTheText)
{
    const SuggestCase& c = GetParam();
    PopupWindow w;
    ASSERT_TRUE(w.combo->SuggestionsVisible());
    ASSERT_EQ(QApplication::focusWidget(), w.combo);
    c.act(w);
    EXPECT_FALSE(w.combo->SuggestionsVisible());
    EXPECT_EQ(w.combo->GetWindowText(), c.text);
}

// The keys as the window system gives them: to the focus widget.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

INSTANTIATE_TEST_SUITE_P(Combo, Suggestions,
    ::testing::Values(SuggestCase { "EnterWithoutALine", [](PopupWindow&) { Key(Qt::Key_Return); }, "高" },
        SuggestCase { "EnterOnALine",
            [](PopupWindow&) {
                Key(Qt::Key_Down);
                Key(Qt::Key_Down);
                Key(Qt::Key_Enter);
            },
            "高架桥工地" },
        SuggestCase { "Escape", [](PopupWindow&) { Key(Qt::Key_Escape); }, "高" },
        SuggestCase { "ClickElsewhere",
            [](PopupWindow& w) { QTest::mouseClick(w.other, Qt::LeftButton, {}, QPoint(5, 5)); }, "高" },
        SuggestCase { "TabAway", [](PopupWindow&) { Key(Qt::Key_Tab); }, "高" },
        SuggestCase { "AnotherWindowActivated",
            [](PopupWindow&) {
                auto other = std::make_unique<QWidget>();
                other->resize(100, 100);
                other->show();
                other->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(other.get()));
            },
            "高" },
        SuggestCase { "ModalWindowOverIt",
            [](PopupWindow& w) {
                // The dialog runs its own loop, as the customer picker does;
                // the list is gone while it is open.
                QDialog dialog(&w.window);
                dialog.setModal(true);
                bool bSeen = false;
                QTimer::singleShot(0, &dialog, [&] {
                    bSeen = true;
                    EXPECT_FALSE(w.combo->SuggestionsVisible());
                    dialog.reject();
                });
                dialog.exec();
                EXPECT_TRUE(bSeen);
            },
            "高" }),
    [](const ::testing::TestParamInfo<SuggestCase>& info) { return std::string(info.param.name); });

TEST(Suggestions, AClickOnALineChoosesIt)
{
    PopupWindow w;
    QListWidget* list = w.combo->SuggestionList();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_FALSE(w.combo->SuggestionsVisible());
    EXPECT_EQ(w.combo->GetWindowText(), "高架桥工地");
}

struct CalendarCase {
    const char* name;
    std::function<void(CDateTimeCtrl&)> open;
};

void PrintTo(const CalendarCase& c, std::ostream* os)
{
    *os << c.name;
}

class Calendar : public ::testing::TestWithParam<CalendarCase> { };

TEST_P(Calendar, OpensAndClosesByEscape)
{
    PopupWindow w;
    w.combo->HideSuggestions();
    w.date->setFocus();
    ASSERT_FALSE(w.date->CalendarShown());
    GetParam().open(*w.date);
    EXPECT_TRUE(w.date->CalendarShown());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(w.date->CalendarShown());
    // Disabled, it stays shut.
    w.date->setEnabled(false);
    GetParam().open(*w.date);
    EXPECT_FALSE(w.date->CalendarShown());
}

INSTANTIATE_TEST_SUITE_P(DateEdit, Calendar,
    ::testing::Values(CalendarCase { "F4", [](CDateTimeCtrl& d) { QTest::keyClick(&d, Qt::Key_F4); } },
        CalendarCase { "AltDown", [](CDateTimeCtrl& d) { QTest::keyClick(&d, Qt::Key_Down, Qt::AltModifier); } },
        CalendarCase { "AltUp", [](CDateTimeCtrl& d) { QTest::keyClick(&d, Qt::Key_Up, Qt::AltModifier); } },
        CalendarCase { "ArrowClick",
            [](CDateTimeCtrl& d) { QTest::mouseClick(&d, Qt::LeftButton, {}, d.CalendarArrowRect().center()); } }),
    [](const ::testing::TestParamInfo<CalendarCase>& info) { return std::string(info.param.name); });

} // namespace
