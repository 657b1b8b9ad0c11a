#include "app/pushframer.h"

#include "kit/gbk.h"

namespace {

bool IsGbkLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

} // namespace

bool CPushFramer::Append(std::string_view bytes, std::time_t now)
{
    if (!m_buf.empty() && now - m_tPendingSince > kStaleSeconds)
        Reset();
    if (m_buf.size() + bytes.size() >= kMaxBuffered) {
        Reset();
        return false;
    }
    if (bytes.empty())
        return true;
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
    for (std::size_t i = 0; i < size && end == std::string::npos; ++i) {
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

    std::size_t consumed;
    bool found = false;
    if (end != std::string::npos) {
        message = kit::GbkToUtf8(std::string_view(m_buf).substr(start, end - start + 1));
        consumed = end + 1;
        found = true;
    } else if (start != std::string::npos) {
        consumed = start; // drop what comes before the incomplete object
    } else {
        // Nothing but bytes between objects; a lead byte at the end waits for
        // its second byte, which must not be read as a "{".
        consumed = leadAtEnd ? size - 1 : size;
    }

    m_buf.erase(0, consumed);
    if (m_buf.empty()) {
        m_nTail = 0;
    } else if (m_buf.size() <= m_nTail) {
        m_nTail = m_buf.size();
        m_tPendingSince = m_tTail;
    }
    return found;
}
