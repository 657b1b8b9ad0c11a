#pragma once

// The vehicle status strip under the dispatch board: the vehicles of one
// state group, the two counts and the board's page controls.

#include "kit/uiwnd.h"

class CCarStateWnd : public CUIWnd {
    Q_OBJECT
public:
    CCarStateWnd();
    ~CCarStateWnd() override;

    void SetSkinWindowId() override;

    // Places the board page and the strip in the main window: the board
    // above and the strip at the bottom when the board is shown, else the
    // strip over the whole page area.
    void LayoutWithBoard(bool bBoardShown);
    // Writes the board's page text and sets its page buttons.
    void UpdatePageText();

    // 1: compact layout (board shown), 0: expanded.
    int m_bCompact = 1;
};
