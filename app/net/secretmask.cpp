#include "app/net/secretmask.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kMask = "***";

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The index just past the string that starts with the quote at i (the end of
// the text when it does not close).
std::size_t StringEnd(const std::string& s, std::size_t i)
{
    for (std::size_t k = i + 1; k < s.size(); ++k) {
        if (s[k] == '\\')
            ++k;
        else if (s[k] == '"')
            return k + 1;
    }
    return s.size();
}

// The index just past the value that starts at i: a string, an object or
// array (balanced, strings skipped), or a bare word.
std::size_t ValueEnd(const std::string& s, std::size_t i)
{
    if (i >= s.size())
        return i;
    if (s[i] == '"')
        return StringEnd(s, i);
    if (s[i] == '{' || s[i] == '[') {
        int depth = 0;
        for (std::size_t k = i; k < s.size(); ++k) {
            const char c = s[k];
            if (c == '"') {
                k = StringEnd(s, k) - 1;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0)
                    return k + 1;
            }
        }
        return s.size();
    }
    std::size_t k = i;
    while (k < s.size() && s[k] != ',' && s[k] != '}' && s[k] != ']' && !IsSpace(s[k]))
        ++k;
    return k;
}

bool IsSecret(std::string_view name, unsigned flags)
{
    return name == "pass" || name == "key" || ((flags & kMaskMsgToo) && name == "msg");
}

} // namespace

// Whether a secret's name appears in quotes: a member name is the text
// between two quotes, so without one there is nothing to mask (the usual
// case, such as the lines of a reply's records).
bool NamesSecret(std::string_view s, unsigned flags)
{
    for (std::size_t q = s.find('"'); q != std::string_view::npos; q = s.find('"', q + 1)) {
        const std::string_view rest = s.substr(q + 1);
        if (rest.starts_with("pass\"") || rest.starts_with("key\"")
            || ((flags & kMaskMsgToo) && rest.starts_with("msg\"")))
            return true;
    }
    return false;
}

std::string MaskSecrets(const std::string& s, unsigned flags)
{
    if (!NamesSecret(s, flags))
        return s;
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '"') {
            const std::size_t quote = std::min(s.find('"', i), s.size());
            out.append(s, i, quote - i);
            i = quote;
            continue;
        }
        const std::size_t end = StringEnd(s, i);
        out.append(s, i, end - i);
        // A member name is a string followed by a colon.
        std::size_t k = end;
        while (k < s.size() && IsSpace(s[k]))
            ++k;
        if (k >= s.size() || s[k] != ':' || end - i < 2) {
            i = end;
            continue;
        }
        const std::string_view name(s.data() + i + 1, end - i - 2);
        std::size_t v = k + 1;
        while (v < s.size() && IsSpace(s[v]))
            ++v;
        out.append(s, end, v - end);
        if (!IsSecret(name, flags) || v >= s.size()) {
            i = v;
            continue;
        }
        const std::size_t valueEnd = ValueEnd(s, v);
        if (s[v] == '"') {
            out += '"';
            out += kMask;
            out += '"';
        } else {
            out += kMask;
        }
        i = valueEnd;
    }
    return out;
}
