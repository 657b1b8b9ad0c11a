#pragma once

// The vehicle status strip under the dispatch board: the vehicles of one
// state group as small icons with a tooltip each, the counts of idle and
// busy vehicles, and the page controls of the board's card panel.

#include "app/model/plantrecords.h"
#include "kit/uiwnd.h"

#include <QPixmap>
#include <QPointer>

#include <string>
#include <vector>

class CDispatchBoardWnd;
class CMyStatic;
namespace carstate {
struct PageState;
}

class CCarStateWnd : public CUIWnd {
    Q_OBJECT
public:
    CCarStateWnd();
    ~CCarStateWnd() override;

    void SetSkinWindowId() override;
    // The records the strip reads and sorts; without them its lists read as
    // empty.
    void SetRecords(PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }
    // The board page the strip lays out and pages; without it the strip
    // lays out alone.
    void SetBoard(CDispatchBoardWnd* pBoard);

    // The four state groups: each checks its radio and rebuilds the icons,
    // giving the icons already there to the group's vehicles in order.
    // Safe to call from a command of one of the strip's own icons: that icon
    // keeps its vehicle, is hidden at once and deleted by the event loop, and
    // a new icon takes its place; so do the icons left over.
    void OnIdleInPlant();
    void OnOutOnTask();
    void OnUnderRepair();
    void OnIdleOutside();
    // Reruns the current group (1 to 4); any other value does nothing.
    void RefreshIcons();

    // Places the board page and the strip in the main window (the board
    // above and the strip at the bottom when the board is shown, else the
    // strip over the whole page area), shows the strip and reruns the group.
    void LayoutWithBoard(bool bBoardShown);
    // Recomputes the board's page count, keeps its page within it, sets the
    // two page buttons and writes the page text.
    void UpdatePageText();
    // Writes the board's pages (as the board worked them out) into the
    // strip's page text and buttons.
    void ShowPageState(const carstate::PageState& st);

    // The icons shown now, in the order they were placed; children of the
    // strip.
    std::vector<CMyStatic*> Icons() const;

    int m_nFilter = 1; // 1 idle at plant, 2 out on a task, 3 under repair, 4 idle outside
    int m_bCompact = 1; // 1: at most three icon rows (board shown); 0: expanded
    std::string m_strPageNo;
    std::string m_strPlantId; // set by a click on a card's plant picture; not read here

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnSize(int type, int cx, int cy) override;
    void DoDataExchange(CDataExchange& dx) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<CDispatchBoardWnd> m_pBoard;
    void RebuildGroup(int nGroup);
    void ClearIcons();
    void OnCompactCheck();
    void OnPrevPage();
    void OnNextPage();
    void OnGoPage();
    void AfterPageMove();

    std::vector<QPointer<CMyStatic>> m_vecIcons;
    bool m_bCreated = false;
    PlantRecords* m_pRecords = &PlantRecords::Empty();
};
