// The push connection's receive path below the main window: any bytes, read
// in pieces of any size, through the framer, the JSON reader and the reading
// of each message's header and of the members its handler reads.
//
// Checked: nothing crashes or hangs; the buffer stays under its bound; every
// message cut is a complete object; and how the reads are cut does not change
// which messages come out (as long as the buffer never overflows).
#include "app/net/pushframer.h"
#include "app/support/jsonutil.h"
#include "support/fuzzsupport.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The members each handler reads, by message code, and how.
enum class Read { Text, Int, Number, Object, Items };
struct Member {
    const char* cmd;
    const char* key;
    Read read;
};
constexpr Member kMembers[] = {
    { "8000", "cmd", Read::Text },
    { "8000", "result", Read::Text },
    { "8000", "text", Read::Text },
    { "8000", "userid", Read::Int },
    { "1009", "groupname", Read::Text },
    { "1009", "customer", Read::Text },
    { "1009", "groupid", Read::Text },
    { "1009", "relation", Read::Text },
    { "1011", "code", Read::Text },
    { "1011", "id", Read::Text },
    { "1011", "groupname", Read::Text },
    { "1011", "sim", Read::Text },
    { "1011", "terminalid", Read::Text },
    { "1011", "vhctype", Read::Text },
    { "1011", "mobiletype", Read::Text },
    { "1007", "id", Read::Text },
    { "1007", "code", Read::Text },
    { "1007", "gpstime", Read::Text },
    { "1007", "recvtime", Read::Text },
    { "1007", "lat", Read::Text },
    { "1007", "lng", Read::Text },
    { "1007", "states", Read::Text },
    { "1007", "dir", Read::Text },
    { "1007", "posinfo", Read::Text },
    { "1007", "veo", Read::Text },
    { "1007", "av", Read::Text },
    { "1007", "quorlen", Read::Object },
    { "1014", "vhcid", Read::Int },
    { "1016", "items", Read::Items },
    { "1017", "items", Read::Items },
};

// What the push receiver's HandleMessage does with one cut message, minus the handlers'
// effects: parse, read the code, read the members; an exception skips the
// message.
void Dispatch(const std::string& text)
{
    Json::Value root;
    if (!ParseJson(text, root) || !root.isObject())
        return;
    try {
        const Json::Value& header = root["header"];
        const std::string code = JsonText(header, "cmd");
        const Json::Value& body = root["body"];
        for (const Member& m : kMembers) {
            if (code != m.cmd)
                continue;
            switch (m.read) {
            case Read::Text:
                (void)JsonText(body, m.key);
                break;
            case Read::Int:
                (void)JsonInt(body, m.key);
                break;
            case Read::Number:
                (void)JsonNumber(body, m.key);
                break;
            case Read::Object: {
                const Json::Value& trip = body.isObject() ? body[m.key] : Json::Value::nullSingleton();
                if (trip.isObject()) {
                    (void)JsonInt(trip, "flag");
                    (void)JsonText(trip, "mark");
                    (void)JsonNumber(trip, "distance");
                }
                break;
            }
            case Read::Items: {
                const Json::Value& items = body.isObject() ? body[m.key] : Json::Value::nullSingleton();
                if (!items.isArray())
                    break;
                for (const Json::Value& item : items) {
                    (void)JsonText(item, "data");
                    (void)JsonText(item, "type");
                    (void)JsonText(item, "dotype");
                    (void)JsonText(item, "id");
                    (void)JsonInt(item, "userid");
                }
                break;
            }
            }
        }
    } catch (const std::exception&) {
        // Skips only this message.
    }
}

// The messages cut from data read in pieces; the piece sizes come from a
// small generator seeded by the data itself (0: all at once).
std::vector<std::string> Cut(std::string_view data, std::uint32_t seed, bool* overflowed)
{
    CPushFramer framer;
    std::vector<std::string> messages;
    std::string message;
    std::uint32_t state = seed;
    std::size_t at = 0;
    while (at < data.size()) {
        std::size_t n = data.size() - at;
        if (seed) {
            state = state * 1664525u + 1013904223u;
            n = std::min<std::size_t>(n, 1 + (state >> 16) % 64);
        }
        if (!framer.Append(data.substr(at, n), 0))
            *overflowed = true;
        at += n;
        while (framer.Next(message)) {
            fuzz::Require(
                message.size() >= 2 && message.front() == '{' && message.back() == '}', "a cut message is one object");
            messages.push_back(message);
        }
        fuzz::Require(framer.Buffered() < CPushFramer::kMaxBuffered, "the buffer stays under its bound");
    }
    return messages;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool overflowed = false;
    const std::vector<std::string> whole = Cut(bytes, 0, &overflowed);
    std::uint32_t seed = 2166136261u;
    for (std::size_t i = 0; i < size && i < 16; ++i)
        seed = (seed ^ data[i]) * 16777619u;
    const std::vector<std::string> pieces = Cut(bytes, seed | 1, &overflowed);
    if (!overflowed)
        fuzz::Require(whole == pieces, "the same messages whatever the read sizes");
    for (const std::string& m : pieces)
        Dispatch(m);
    return 0;
}
