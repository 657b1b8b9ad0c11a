/*
 * Keeps received bytes in a buffer between calls, cuts off each object once its braces balance and
 * leaves an unfinished one at the front for the next call. After {"a":{}}{"b" the first eight
 * bytes are returned and {"b" waits.
 */
#include "sim/streamcutter.h"

namespace sim {

std::vector<std::string> StreamCutter::Feed(std::string_view bytes)
{
    m_buffer.append(bytes);
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < m_buffer.size()) {
        const std::size_t start = m_buffer.find('{', pos);
        if (start == std::string::npos) {
            pos = m_buffer.size(); // nothing here can start an object
            break;
        }
        int depth = 0;
        bool inString = false;
        std::size_t end = std::string::npos;
        for (std::size_t i = start; i < m_buffer.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(m_buffer[i]);
            // Comes before the string tests because a second byte may equal a backslash, which
            // would otherwise hide the closing quote.
            if (c >= 0x81 && c <= 0xFE) {
                ++i; // a double-byte character: its second byte is no brace
                continue;
            }
            if (inString) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
                continue;
            }
            if (c == '"')
                inString = true;
            else if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0) {
                end = i;
                break;
            }
        }
        if (end == std::string::npos) {
            pos = start; // wait for the rest
            break;
        }
        out.emplace_back(m_buffer, start, end - start + 1);
        pos = end + 1;
    }
    m_buffer.erase(0, pos);
    // Checked after the erase, so objects cut out in this call do not count.
    if (m_buffer.size() > kMaxPending)
        m_buffer.clear(); // an object that never ends
    return out;
}

} // namespace sim
