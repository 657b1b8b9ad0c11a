#pragma once

// The alarm pop-up's place: at the lower right of the pages below the menu
// bar, or the place nearest it that covers no text or number of the board
// and the status strip.

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <string>
#include <vector>

class CAlarmWnd;
class CCarStateWnd;
class CDispatchBoardWnd;

class AlarmPopup {
public:
    // The window the pop-up stands in (the main window); rectangles are in
    // its co-ordinates.
    explicit AlarmPopup(QWidget& window)
        : m_window(window)
    {
    }

    // The pop-up and the pages it must keep clear of, given when the main
    // window has made them; without the pop-up nothing is shown.
    void SetPages(CAlarmWnd* pAlarm, CDispatchBoardWnd* pBoard, CCarStateWnd* pStrip);

    // Places the pop-up and shows the text.
    void ShowAlarmPopup(const std::string& text);
    // What the pop-up must not cover: the texts, numbers, fields, buttons and
    // icons where they show, of the cards, or of the strip and the board's
    // row.
    std::vector<QRect> KeepClear(bool bCards) const;

private:
    QWidget& m_window;
    QPointer<CAlarmWnd> m_pAlarm;
    QPointer<CDispatchBoardWnd> m_pBoard;
    QPointer<CCarStateWnd> m_pStrip;
};
