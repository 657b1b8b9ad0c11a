#include "app/session/pushreceiver.h"

#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "kit/clock.h"
#include "kit/gbk.h"

#include <exception>
#include <memory>
#include <utility>

namespace session {

namespace {

// One read of the socket.
constexpr int kReadChunk = 30720;

} // namespace

PushReceiver::PushReceiver(std::string& message, std::time_t& lastTime)
    : m_message(message)
    , m_lastTime(lastTime)
{
}

bool PushReceiver::Receive(const Read& read, Change& change)
{
    // Everything that has arrived, a chunk at a time; each read writes the
    // chunk before it is looked at, so its room is not cleared first.
    const std::unique_ptr<char[]> chunk = std::make_unique_for_overwrite<char[]>(kReadChunk);
    const bool bOuter = !m_bInReceive;
    for (;;) {
        const int n = read(chunk.get(), kReadChunk);
        if (n <= 0)
            break;
        Append(std::string_view(chunk.get(), static_cast<std::size_t>(n)));
        if (!bOuter)
            continue;
        if (!HandleBuffered(change))
            break;
    }
    return bOuter;
}

void PushReceiver::Append(std::string_view bytes)
{
    kit::GbkToUtf8(bytes, m_traced);
    WriteTraceLog(std::to_string(bytes.size()) + ":", m_traced);
    std::size_t dropped = 0;
    if (!m_framer.Append(bytes, kit::Now(), &dropped))
        WriteTraceLog("push bytes dropped: " + std::to_string(dropped) + " bytes, a message over "
            + std::to_string(CPushFramer::kMaxBuffered) + " bytes");
}

bool PushReceiver::HandleBuffered(Change& change)
{
    m_bInReceive = true;
    bool goOn = true;
    std::string text;
    while (goOn && m_framer.Next(text))
        goOn = HandleMessage(std::move(text), change);
    m_bInReceive = false;
    return goOn;
}

bool PushReceiver::HandleMessage(std::string&& text, Change& change)
{
    // The text's room goes back to the caller for the next message.
    m_message.swap(text);
    Json::Value root;
    if (!ParseJson(m_message, root) || !root.isObject()) {
        m_message.clear();
        return true;
    }
    m_lastTime = kit::Now();
    if (m_onMessage)
        m_onMessage();
    bool goOn = true;
    try {
        const Json::Value& header = root["header"];
        const std::string code = JsonText(header, "cmd");
        WriteTraceLog("m_strdotype", code);
        for (const Entry& entry : m_table) {
            if (entry.code == code) {
                if (entry.bWindowed && m_showGathered && !change.Empty())
                    m_showGathered(change);
                goOn = entry.handler(root["body"], change);
                if (entry.bWindowed && m_showGathered && !change.Empty())
                    m_showGathered(change);
                break;
            }
        }
    } catch (const std::exception& e) {
        // A message that cannot be handled skips only itself.
        WriteTraceLog(std::string("push message skipped: ") + e.what());
    }
    m_message.clear();
    return goOn;
}

} // namespace session
