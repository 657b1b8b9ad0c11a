#pragma once

// The main window: the menu bar and the module pages below it.

#include "app/pushframer.h"
#include "kit/uiwnd.h"

#include <json/json.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

class CMainWnd : public CUIWnd {
    Q_OBJECT
public:
    CMainWnd();
    ~CMainWnd() override;

    void SetSkinWindowId() override;

protected:
    int OnCreate() override;
    void OnClose() override;

    // --- Push connection: framing and dispatch by message code ---
public:
    // The push socket has data: reads all of it, cuts whole messages and
    // hands each to the handler of its code. A call made while a handler
    // runs (from a nested event loop) only buffers the bytes; the running
    // call cuts them.
    void ProcessPushMessages();
    // Empties the receive buffer (each socket login, logout).
    void ResetRecvBuffer();

    // A handler of one message code gets the message's body. It returns
    // false only to end the receive call (the messages still buffered wait
    // for the next data). An exception it lets out skips the rest of that
    // one message.
    using PushHandler = bool (CMainWnd::*)(const Json::Value& body);
    // The handlers by message code; a code with none is ignored.
    static const std::vector<std::pair<std::string, PushHandler>>& PushHandlers();

    std::string m_strLastMessage;  // the message being handled; empty between messages
    std::time_t m_tLastMessage = 0;  // when the last message that parsed arrived

protected:
    // Cuts and handles the buffered messages; false when a handler ended the call.
    bool HandleBufferedMessages();
    // Handles one cut message; false when its handler ends the call.
    bool HandlePushMessage(const std::string& text);

    CPushFramer m_recvFramer;
    bool m_bInReceive = false;

    // --- Push handlers: session, groups, vehicles, state changes ---

    // --- Positions, alarms and trips ---

    // --- Full load and per-record updates ---

    // --- Timers, logout and reset ---

private:
    int InitControls();
};
