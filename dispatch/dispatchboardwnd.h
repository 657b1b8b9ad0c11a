#pragma once

// The dispatch board page: the card panel with the task cards, and above it
// the one-key receipt, the refresh, the alarm and information buttons, the
// plant-area filter, the legend of the vehicle colours, the task order, the
// column mode and the page controls.

#include "app/model/plantrecords.h"
#include "dispatch/scrollwndrwd.h"
#include "kit/uiwnd.h"

#include <QFont>
#include <QRect>

#include <map>

#include <string>

class PageHost;

class CDispatchBoardWnd : public CUIWnd {
    Q_OBJECT
public:
    CDispatchBoardWnd();
    ~CDispatchBoardWnd() override;

    void SetSkinWindowId() override;
    // The records the board and its cards read, and the board sorts; without
    // them its lists read as empty and stay so.
    void SetRecords(PlantRecords* pRecords);
    PlantRecords* Records() const { return m_pRecords; }
    // What the page asks of the window that holds it.
    void SetPageHost(const PageHost* pHost);

    // Recomputes the page count for the current column mode, keeps the page
    // within it, sets the page buttons and writes the page text.
    void UpdatePageLabel();
    // The panel to the top, repainted and laid out again.
    void RelayoutCards();

    // Handlers.
    void OnOneKeyReceipt();
    void OnRefresh();
    void OnSingleColumn();
    void OnDoubleColumn();
    void OnMultiColumn();
    void OnPrevPage();
    void OnNextPage();
    void OnJumpPage();
    void OnSortChange();
    void OnPlantChange();
    void OnAlarmList();
    void OnInfoList();

    CScrollWndRWD m_wndCards;
    int m_nPageNo = 1;
    int m_nPageCount = 1;
    std::string m_strPageNo;
    // The height of the row above the cards: one line, or two on a narrow
    // board.
    int TopRowHeight() const { return m_nTopHeight; }
    // Places the page controls and the legend for the board's width, every
    // control whole, in one line or two; sets the row's height.
    void LayoutTopRow(int cx);

protected:
    int OnCreate() override;
    void OnSize(int type, int cx, int cy) override;
    void DoDataExchange(CDataExchange& dx) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const PageHost* m_pHost = nullptr;
    void PaintLegend();
    // The legend in rows at left, top; false when it passes cx.
    bool PlaceLegend(int left, int top, int rows, int cx, bool force);
    QFont m_legendFont; // the legend's captions as the skin gives them
    std::map<int, QRect> m_skinPlaces; // the skin's places of the controls that move
    int m_nTopHeight = 38;
    std::string m_strSearchTask, m_strSearchProject, m_strSearchPlate, m_strSearchNbId, m_strSort, m_strPlant;
    PlantRecords* m_pRecords = &PlantRecords::Empty();
};
