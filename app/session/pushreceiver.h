#pragma once

// The receive path of the push connection: bytes as they are read, whole
// messages from the framer, one handler per message code from the table.
// A handler writes the records and gathers what changed into the call's
// value; a windowed handler (one that shows things itself, or whose change
// the next messages must find shown) first has what was gathered shown, so
// that it finds the pages as its message found them, and its own change is
// shown as soon as it returns.

#include "app/net/pushframer.h"
#include "app/session/change.h"

#include <json/json.h>

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace session {

class PushReceiver {
public:
    // Handles one message's body; false only to end the receive call (the
    // messages still buffered wait for the next data). An exception it lets
    // out skips the rest of that one message.
    using Handler = std::function<bool(const Json::Value& body, Change& change)>;
    struct Entry {
        std::string code;
        Handler handler;
        bool bWindowed = false;
    };
    // Reads up to size bytes into the room; 0 or less when nothing more is
    // there or the connection is gone.
    using Read = std::function<int(char* room, int size)>;

    // message and lastTime receive the message being handled (empty between
    // messages) and when the last message that parsed arrived.
    PushReceiver(std::string& message, std::time_t& lastTime);

    // The handlers by message code; a code with none is ignored.
    void SetTable(std::vector<Entry> table) { m_table = std::move(table); }
    const std::vector<Entry>& Table() const { return m_table; }
    // Shows the value gathered so far (before a windowed handler runs).
    void SetShowGathered(std::function<void(Change&)> show) { m_showGathered = std::move(show); }
    // Called for each message that parses, before its handler.
    void SetOnMessage(std::function<void()> onMessage) { m_onMessage = std::move(onMessage); }

    // Reads everything that has arrived and handles the whole messages into
    // change. A call made while a handler runs (from a nested event loop)
    // only buffers the bytes; the running call cuts them. True for the
    // outer call, whose value is to be shown now.
    bool Receive(const Read& read, Change& change);
    // Appends the bytes of one read (traced; an overflow is traced).
    void Append(std::string_view bytes);
    // Cuts and handles the buffered messages; false when a handler ended the call.
    bool HandleBuffered(Change& change);
    // Handles one cut message; false when its handler ends the call.
    bool HandleMessage(std::string&& text, Change& change);

    bool InReceive() const { return m_bInReceive; }
    // Empties the buffer (each socket login, logout).
    void Reset() { m_framer.Reset(); }

private:
    std::string& m_message;
    std::time_t& m_lastTime;
    std::vector<Entry> m_table;
    std::function<void(Change&)> m_showGathered;
    std::function<void()> m_onMessage;
    CPushFramer m_framer;
    bool m_bInReceive = false;
    std::string m_traced;
};

} // namespace session
