#pragma once

// Cuts the JSON objects that a client writes back to back on the push
// connection out of the received GBK bytes. Braces inside strings and the
// second bytes of double-byte GBK characters are not counted. Bytes before an
// object that cannot start one are dropped.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class StreamCutter {
public:
    // Appends received bytes and returns every object now complete, in order,
    // still in GBK.
    std::vector<std::string> Feed(std::string_view bytes);

    // Bytes waiting for the rest of an object.
    std::size_t Pending() const { return m_buffer.size(); }

    static constexpr std::size_t kMaxPending = 1 << 20;

private:
    std::string m_buffer;
};

} // namespace sim
