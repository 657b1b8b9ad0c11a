#pragma once

// RecordText: a text field of a record. It holds the whole UTF-8 text it is
// given: a text from the server is kept as the server has it, so that what a
// form shows and sends back is never less than what the server holds. A zero
// byte ends the text, as it always has in a field.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

class RecordText {
public:
    RecordText() = default;
    RecordText(std::string_view text) { assign(text); }
    RecordText(const std::string& text) { assign(text); }
    RecordText(const char* text) { assign(text); }

    RecordText& operator=(std::string_view text) { return assign(text); }
    RecordText& operator=(const std::string& text) { return assign(text); }
    RecordText& operator=(const char* text) { return assign(text); }

    RecordText& assign(std::string_view text)
    {
        m_text.assign(text.substr(0, text.find('\0')));
        return *this;
    }
    RecordText& assign(const char* text) { return assign(text ? std::string_view(text) : std::string_view()); }

    const std::string& str() const { return m_text; }
    const char* c_str() const { return m_text.c_str(); }
    operator const std::string&() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    // The length of the UTF-8 text in bytes.
    std::size_t size() const { return m_text.size(); }
    void clear() { m_text.clear(); }

    friend bool operator==(const RecordText& a, std::string_view b) { return a.m_text == b; }
    friend bool operator==(const RecordText& a, const std::string& b) { return a.m_text == b; }
    friend bool operator==(const RecordText& a, const char* b) { return a.m_text == (b ? b : ""); }
    bool operator==(const RecordText& other) const { return m_text == other.m_text; }

    friend std::string operator+(const std::string& a, const RecordText& b) { return a + b.m_text; }
    friend std::string operator+(const char* a, const RecordText& b) { return a + b.m_text; }
    friend std::string operator+(const RecordText& a, const std::string& b) { return a.m_text + b; }
    friend std::string operator+(const RecordText& a, const char* b) { return a.m_text + b; }

    friend std::ostream& operator<<(std::ostream& os, const RecordText& t) { return os << t.m_text; }

private:
    std::string m_text;
};
