#pragma once

// CScrollWndRWD: the scrolling panel of the dispatch board in which the task
// cards stand. It owns no card (each task owns its own); LayoutCards shows
// the cards of the chosen plant area that fall on the board's current page,
// places them in one, two or several columns, fills them from their tasks
// and writes the totals of all tasks into the status strip.

#include "app/model/plantrecords.h"

#include <QAbstractScrollArea>

#include <string>

class CDispatchBoardWnd;

// The horizontal scroll position of the card panel as its scroll bar last
// set it (there is one panel).
extern int g_nCardPanelHPos;

class CScrollWndRWD : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The records the panel reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }
    explicit CScrollWndRWD(QWidget* parent = nullptr);
    ~CScrollWndRWD() override;

    // Makes the panel a visible child of the board at rc with a control id.
    void Create(CDispatchBoardWnd* pBoard, const QRect& rc, int id);
    // The window the task cards are children of.
    QWidget* CardParent() const { return viewport(); }

    // Shows, places and fills the cards of the board's current page, laid
    // out for the top of the panel (the vertical position and its bar go
    // back to 0). The argument is not read (callers pass -1).
    void LayoutCards(int nUnused = -1);
    // The totals of all tasks (trips, estimated and delivered volumes, per
    // cent) into m_strSummary and the status strip: each layout writes them,
    // and so does every change of a task's trips or volumes.
    void UpdateTotals();
    // Sets the vertical scroll position (callers set 0 before a new layout).
    void SetVScrollPos(int pos);
    // Page Up and Page Down that reached a window around the panel (the
    // board's controls, the strip) scroll it a page; false for other keys.
    bool ScrollByKey(int key);

    bool m_bDoubleColumn = false;
    int m_nLastHPos = 0;
    int m_nLastVPos = 0;
    std::string m_strSummary;
    double m_dPlanned = 0;
    double m_dDelivered = 0;
    int m_nTrips = 0;
    int m_nVPos = 0;
    // The plant area whose cards are shown; empty or "全部厂区" shows all.
    std::string m_strPlantFilter;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void OnSize(int cx, int cy);

    CDispatchBoardWnd* m_pBoard = nullptr;
    bool m_bPlacing = false; // a layout is setting the bars
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
