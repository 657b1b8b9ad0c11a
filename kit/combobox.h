#pragma once

// Drop-down list and editable combos. Sends CBN_SELCHANGE when the user picks
// an item, CBN_EDITCHANGE when the user types, CBN_DROPDOWN before the list
// opens, CBN_SETFOCUS and CBN_KILLFOCUS when the combo gains or loses the
// keyboard focus (not when its own list opens). An editable combo can show a suggestion pop-up below itself that
// does not take the keyboard focus; it hides on Enter, on Escape, when the
// combo loses the focus, on a click anywhere else, and when the combo's
// window loses activation or is blocked by a modal window.

#include <QComboBox>

#include <cstdint>
#include <string>
#include <vector>

class QListWidget;

class CComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CComboBox(QWidget* parent = nullptr);
    ~CComboBox() override;

    int AddString(const std::string& text);
    // Adds the texts at the end in one change of the list (thousands of
    // customer names); returns the index of the last, or -1 for none.
    int AddStrings(const std::vector<std::string>& texts);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return count(); }
    int GetCurSel() const { return currentIndex(); }
    // Selects an item (-1: none) without sending CBN_SELCHANGE.
    int SetCurSel(int index);
    std::string GetLBText(int index) const;
    int FindStringExact(const std::string& text, int startAfter = -1) const;
    std::string GetWindowText() const;
    void SetWindowText(const std::string& text);

    // The mouse wheel does not change the selection (the board's combos).
    void SetWheelSwallowed(bool swallow) { m_bSwallowWheel = swallow; }

    // Suggestion pop-up below an editable combo; choosing a line puts it into
    // the edit and sends CBN_SELCHANGE with NotifyInfo::item = the line's
    // index. An empty list hides the pop-up.
    void ShowSuggestions(const std::vector<std::string>& lines);
    void HideSuggestions();
    bool SuggestionsVisible() const;
    std::vector<std::string> Suggestions() const;
    // Chooses a line of the pop-up as the user would.
    void ChooseSuggestion(int index);
    // The pop-up itself (null until first shown), for tests.
    QListWidget* SuggestionList() const { return m_pSuggest; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void showPopup() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The keys of the pop-up while it shows; true when the key was used.
    bool SuggestionKey(QKeyEvent* key);
    // Whether a widget is the combo, its edit or the pop-up.
    bool OwnsWidget(const QObject* object) const;

    bool m_bSwallowWheel = false;
    bool m_bPopupFocus = false; // the focus went to the combo's own list
    bool m_bSetting = false;
    QListWidget* m_pSuggest = nullptr;
};
