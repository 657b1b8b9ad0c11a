#pragma once

// Cuts the byte stream of the push connection into messages: JSON objects
// back to back, in GBK. Bytes are appended as they are read; each whole
// object is handed out in UTF-8.
//
// An object ends at the "}" that closes its first "{". Braces inside JSON
// strings and the second byte of a double-byte GBK character do not count.
// Bytes between objects (white space, a stray "}" or other text) are dropped.
// Bytes of an incomplete object wait for the rest; they are dropped when they
// have waited more than 20 seconds, or when the buffer would reach 1 MiB
// (the new bytes are refused then as well).

#include <ctime>
#include <string>
#include <string_view>

class CPushFramer {
public:
    static constexpr std::size_t kMaxBuffered = std::size_t(1) << 20;
    static constexpr std::time_t kStaleSeconds = 20;

    // Appends the bytes of one read made at time now. False when the bytes
    // were refused (and the buffer emptied) by the overflow rule; dropped
    // then receives how many bytes were let go, those buffered and the new.
    bool Append(std::string_view bytes, std::time_t now, std::size_t* dropped = nullptr);

    // Cuts the next whole object and gives it in UTF-8; false when no whole
    // object is buffered.
    bool Next(std::string& message);

    // Empties the buffer.
    void Reset();

    std::size_t Buffered() const { return m_buf.size() - m_nStart; }

private:
    // The bytes buffered are m_buf from m_nStart on: the objects cut from the
    // front are dropped from the buffer with the next append, not one by one.
    std::string m_buf;
    std::size_t m_nStart = 0;
    std::time_t m_tPendingSince = 0; // arrival of the oldest buffered byte
    std::size_t m_nTail = 0; // bytes of the last append still buffered
    std::time_t m_tTail = 0; // time of the last append
};
