/*
 * Cleans up text that crosses an encoding boundary and cuts strings into tokens. Both directions
 * keep valid UTF-8 unchanged but treat bad bytes differently: outgoing text loses just the bad
 * bytes, while a bad reply is emptied as a whole. The splitter consumes its input, so a caller
 * repeats it on the same string until that is empty.
 */
#include "app/support/textutil.h"

#include "kit/gbk.h"

#include <charconv>

void AnsiToUtf8(std::string& text)
{
    if (kit::IsValidUtf8(text))
        return;
    // Keep the longest valid sequences, drop the bytes between them.
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = 1;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xC2 && c <= 0xDF)
            n = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            n = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            n = 4;
        else if (c >= 0x80) {
            // A stray continuation byte, or a byte that cannot start a sequence (C0, C1, F5 and
            // up), is dropped alone.
            ++i;
            continue;
        }
        // The length test catches a sequence cut off by the end of the text. On failure only the
        // lead byte goes, so the bytes after it get their own chance: E4 41 gives "A".
        if (i + n <= text.size() && kit::IsValidUtf8(std::string_view(text).substr(i, n)))
            out.append(text, i, n);
        else
            n = 1;
        i += n;
    }
    text = std::move(out);
}

void Utf8ToAnsi(const std::string& utf8, std::string& out)
{
    if (!kit::IsValidUtf8(utf8)) {
        out.clear();
        return;
    }
    // Callers may pass the same text as input (a copy) and output.
    std::string copy = utf8;
    out = std::move(copy);
}

void Utf8ToAnsi(std::string& text)
{
    if (!kit::IsValidUtf8(text))
        text.clear();
}

std::string TrimText(std::string_view text, std::string_view chars)
{
    const std::size_t first = text.find_first_not_of(chars);
    if (first == std::string_view::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(chars);
    return std::string(text.substr(first, last - first + 1));
}

std::string SplitString(std::string& text, const std::string& delimiter, bool trim, bool anyOf)
{
    std::size_t pos = std::string::npos;
    if (!delimiter.empty())
        pos = anyOf ? text.find_first_of(delimiter) : text.find(delimiter);
    std::string token;
    if (pos == std::string::npos) {
        token = std::move(text);
        text.clear();
    } else {
        token = text.substr(0, pos);
        // With delimiter ", " the text "ab, cd" has pos 2 and rest 4, giving token "ab" and
        // leaving "cd". A delimiter at the very end leaves the text empty, just as a missing one
        // does.
        const std::size_t rest = pos + delimiter.size();
        text = rest < text.size() ? text.substr(rest) : std::string();
    }
    return trim ? TrimText(token) : token;
}

std::string FormatFixed(double value, int precision)
{
    // The largest double has 309 digits before the point, so 400 bytes also hold the sign and
    // dozens of decimals; a longer result gives "0".
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    if (ec != std::errc())
        return "0";
    return std::string(buf, end);
}
