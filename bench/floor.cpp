/*
 * Measures plain parsing in two shapes: a stream that arrives in arbitrary pieces, where
 * BareCutter keeps the unfinished tail between calls, and a whole reply, which ParseLines walks
 * line by line.
 */
#include "floor.h"

namespace bench {

BareCutter::BareCutter()
    : m_reader(Json::CharReaderBuilder().newCharReader())
{
}

std::size_t BareCutter::Feed(std::string_view bytes)
{
    m_buf.append(bytes);
    std::size_t parsed = 0;
    std::size_t from = 0;
    for (;;) {
        std::size_t start = m_buf.find('{', from);
        if (start == std::string::npos) {
            from = m_buf.size();
            break;
        }
        int depth = 0;
        bool inString = false;
        std::size_t end = std::string::npos;
        for (std::size_t i = start; i < m_buf.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(m_buf[i]);
            // A GBK lead byte. The second byte can equal a brace or a backslash, so it is skipped
            // unread, inside strings and outside.
            if (c >= 0x81 && c <= 0xFE) {
                ++i;
            } else if (inString) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                end = i;
                break;
            }
        }
        // The object is still open: it stays in m_buf and is scanned again from its brace, so
        // after {"a":1}{"b" the call returns 1 and keeps {"b".
        if (end == std::string::npos) {
            from = start;
            break;
        }
        if (m_reader->parse(m_buf.data() + start, m_buf.data() + end + 1, &m_root, nullptr))
            ++parsed;
        from = end + 1;
    }
    m_buf.erase(0, from);
    return parsed;
}

std::size_t ParseLines(std::string_view reply)
{
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    Json::Value root;
    std::size_t parsed = 0;
    while (!reply.empty()) {
        // Without a further CR LF, end is npos and the rest counts as the last line.
        std::size_t end = reply.find("\r\n");
        const std::string_view line = reply.substr(0, end);
        if (reader->parse(line.data(), line.data() + line.size(), &root, nullptr))
            ++parsed;
        reply.remove_prefix(end == std::string_view::npos ? reply.size() : end + 2);
    }
    return parsed;
}

} // namespace bench
