#include "app/net/pushframer.h"

#include "kit/gbk.h"

#include <array>

namespace {

bool IsGbkLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

// The bytes the scan of an object looks at: any other byte is plain text,
// in a JSON string or outside one.
const std::array<bool, 256>& StopBytes()
{
    static const std::array<bool, 256> stops = [] {
        std::array<bool, 256> t {};
        for (int c = 0; c < 256; ++c)
            t[static_cast<std::size_t>(c)] = IsGbkLead(static_cast<unsigned char>(c));
        for (const unsigned char c : { '"', '\\', '{', '}' })
            t[c] = true;
        return t;
    }();
    return stops;
}

} // namespace

bool CPushFramer::Append(std::string_view bytes, std::time_t now, std::size_t* dropped)
{
    if (Buffered() != 0 && now - m_tPendingSince > kStaleSeconds)
        Reset();
    if (Buffered() + bytes.size() >= kMaxBuffered) {
        if (dropped)
            *dropped = Buffered() + bytes.size();
        Reset();
        return false;
    }
    if (bytes.empty())
        return true;
    m_buf.erase(0, m_nStart);
    m_nStart = 0;
    if (m_buf.empty())
        m_tPendingSince = now;
    m_buf.append(bytes);
    m_nTail = bytes.size();
    m_tTail = now;
    return true;
}

void CPushFramer::Reset()
{
    m_buf.clear();
    m_nStart = 0;
    m_nTail = 0;
}

bool CPushFramer::Next(std::string& message)
{
    const std::size_t size = m_buf.size();
    std::size_t start = std::string::npos; // the "{" of the object being scanned
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    std::size_t end = std::string::npos;
    bool leadAtEnd = false; // the last byte starts a character whose second byte has not come
    const std::array<bool, 256>& stops = StopBytes();
    for (std::size_t i = m_nStart; i < size && end == std::string::npos; ++i) {
        // Plain text is passed over in one go (the byte after a backslash is
        // looked at, to end the escape).
        if (!escaped) {
            while (i < size && !stops[static_cast<unsigned char>(m_buf[i])])
                ++i;
            if (i == size)
                break;
        }
        const unsigned char c = static_cast<unsigned char>(m_buf[i]);
        if (IsGbkLead(c)) {
            leadAtEnd = i + 1 == size;
            ++i; // its second byte is part of the character
            escaped = false;
            continue;
        }
        if (depth == 0) {
            if (c == '{') {
                start = i;
                depth = 1;
            }
            continue;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            end = i;
        }
    }

    std::size_t next; // where the bytes still buffered start
    bool found = false;
    if (end != std::string::npos) {
        kit::GbkToUtf8(std::string_view(m_buf).substr(start, end - start + 1), message);
        next = end + 1;
        found = true;
    } else if (start != std::string::npos) {
        next = start; // drop what comes before the incomplete object
    } else {
        // Nothing but bytes between objects; a lead byte at the end waits for
        // its second byte, which must not be read as a "{".
        next = leadAtEnd ? size - 1 : size;
    }

    m_nStart = next;
    if (m_nStart == size) {
        m_buf.clear();
        m_nStart = 0;
        m_nTail = 0;
    } else if (Buffered() <= m_nTail) {
        m_nTail = Buffered();
        m_tPendingSince = m_tTail;
    }
    return found;
}
