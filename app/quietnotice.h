#pragma once

// Beside the user name, in red, while logged in and no pushed message has
// come for 120 s: how many minutes the server has been quiet.

#include "app/session/sessionstate.h"

class CUIWnd;

class QuietNotice {
public:
    // The window that shows the notice and the state that says when the
    // last message came.
    QuietNotice(CUIWnd& window, const session::SessionState& state)
        : m_window(window)
        , m_state(state)
    {
    }

    // Shows, updates or hides the notice for the present silence.
    void Update();
    // The notice is shown (and was traced) for the present silence.
    bool Shown() const { return m_bShown; }

private:
    CUIWnd& m_window;
    const session::SessionState& m_state;
    bool m_bShown = false;
};
