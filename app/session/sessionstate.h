#pragma once

// What the session counts and remembers between messages, shared by the
// main window, the receive call, the appliers and the presenter.

#include <ctime>
#include <string>

namespace session {

struct SessionState {
    // The tasks that have cards (at most 60 are shown).
    int nTaskCount = 0;
    // The client is logging in again by itself after a lost connection.
    bool bReconnect = false;
    // Alarms and in/out informations since their lists were last opened.
    int nAlarmCount = 0;
    int nInfoCount = 0;
    // 1 while an alarm waits to be seen, else 0.
    int nAlarmSound = 0;
    // The latest arrival or departure announced.
    std::string strAnnouncement;
    // The message being handled; empty between messages.
    std::string strLastMessage;
    // When the last message that parsed arrived.
    std::time_t tLastMessage = 0;
};

} // namespace session
