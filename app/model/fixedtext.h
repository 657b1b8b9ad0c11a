#pragma once

// FixedText<N>: a text field of a record. It holds UTF-8, but its capacity is
// counted as the field always was, in GBK bytes with room for the closing
// zero: at most N - 1 bytes (an ASCII character 1, a Chinese character 2). A
// longer text is cut at a character boundary, so no copy can overrun a field
// and no character is split.

#include "kit/gbk.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

template <std::size_t N> class FixedText {
    static_assert(N >= 1, "a field has room for its closing zero");

public:
    // The width of the field, closing zero included.
    static constexpr std::size_t kWidth = N;
    // The most GBK bytes the field holds.
    static constexpr std::size_t kCapacity = N - 1;

    FixedText() = default;
    FixedText(std::string_view text) { assign(text); }
    FixedText(const std::string& text) { assign(text); }
    FixedText(const char* text) { assign(text); }
    template <std::size_t M> FixedText(const FixedText<M>& other) { assign(other.str()); }

    FixedText& operator=(std::string_view text) { return assign(text); }
    FixedText& operator=(const std::string& text) { return assign(text); }
    FixedText& operator=(const char* text) { return assign(text); }
    template <std::size_t M> FixedText& operator=(const FixedText<M>& other) { return assign(other.str()); }

    // A zero byte ends the text, as it always has in a field.
    FixedText& assign(std::string_view text)
    {
        // The field already holds the text (cut as it fits): a record written
        // over with what it has keeps it without measuring it again.
        if (text == m_text)
            return *this;
        kit::AssignCutToGbkWidth(m_text, text.substr(0, text.find('\0')), kCapacity);
        return *this;
    }
    FixedText& assign(const char* text) { return assign(text ? std::string_view(text) : std::string_view()); }

    const std::string& str() const { return m_text; }
    const char* c_str() const { return m_text.c_str(); }
    operator const std::string&() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    // The length of the UTF-8 text in bytes.
    std::size_t size() const { return m_text.size(); }
    void clear() { m_text.clear(); }

    friend bool operator==(const FixedText& a, std::string_view b) { return a.m_text == b; }
    friend bool operator==(const FixedText& a, const std::string& b) { return a.m_text == b; }
    friend bool operator==(const FixedText& a, const char* b) { return a.m_text == (b ? b : ""); }
    template <std::size_t M> bool operator==(const FixedText<M>& other) const { return m_text == other.str(); }

    friend std::string operator+(const std::string& a, const FixedText& b) { return a + b.m_text; }
    friend std::string operator+(const char* a, const FixedText& b) { return a + b.m_text; }
    friend std::string operator+(const FixedText& a, const std::string& b) { return a.m_text + b; }
    friend std::string operator+(const FixedText& a, const char* b) { return a.m_text + b; }

    friend std::ostream& operator<<(std::ostream& os, const FixedText& t) { return os << t.m_text; }

private:
    std::string m_text;
};
