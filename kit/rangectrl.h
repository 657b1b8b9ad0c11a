#pragma once

// Progress bars, scroll bars and date-time pickers.

#include <QDateTimeEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>

#include <ctime>

class QLineEdit;

class CProgressCtrl : public QProgressBar {
    Q_OBJECT
public:
    explicit CProgressCtrl(QWidget* parent = nullptr);
    void SetRange(int lower, int upper) { setRange(lower, upper); }
    void SetPos(int pos) { setValue(pos); }
    // The position, after the window of the bar has brought it up to date.
    int GetPos() const;
};

// Sends SB_POSCHANGED with the new position in NotifyInfo::item.
class CScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit CScrollBar(QWidget* parent = nullptr);
    void SetScrollRange(int minPos, int maxPos) { setRange(minPos, maxPos); }
    void SetScrollPos(int pos) { setValue(pos); }
    int GetScrollPos() const { return value(); }
    // A spin button's buddy edit: each step by line or page starts from the
    // whole number the edit holds (kept inside the range; the bar's own
    // position when the edit holds none), so the new position is that
    // number plus or minus the step. Writing the position back into the
    // edit is the owner's, on SB_POSCHANGED. A bar with an inverted
    // appearance steps up with its upper (or left) arrow. Such a spin steps
    // under the mouse wheel too: one line per notch from the edit's number,
    // up for a turn away from the user.
    void SetBuddy(QLineEdit* pBuddy);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void StepFromBuddy(int action);
    // The position the edit's number gives (the bar's own without one).
    int BuddyPosition() const;

    int m_nWheelDelta = 0; // a turn of less than a notch, kept for the next

    QPointer<QLineEdit> m_pBuddy;
};

// Sends DTN_DATETIMECHANGE when the user changes the value.
class CDateTimeCtrl : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit CDateTimeCtrl(QWidget* parent = nullptr);
    QDateTime GetDateTime() const { return dateTime(); }
    void SetDateTime(const QDateTime& t);
    // The display format, e.g. "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss".
    void SetFormat(const QString& format) { setDisplayFormat(format); }
    // Opens the calendar below the edit, as a click on its arrow, F4 or
    // Alt+Down do; nothing while the edit is disabled or read-only.
    void ShowCalendar();
    // Whether the calendar is open.
    bool CalendarShown() const;
    // Where the arrow that opens the calendar lies, in the edit.
    QRect CalendarArrowRect() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_bSetting = false;
};
