#pragma once

// Names of parameterised cases as the test runner lists them: readable and
// the same in every build (never a case's bytes or its pointers). A name
// holds only letters, digits and "_".

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace casename {

// The letters and digits of text; any other run of ASCII characters becomes
// one "_", and each other character (UTF-8) what nonAscii makes of it (a
// text of letters and digits, or nothing).
template <class NonAscii> std::string Words(std::string_view text, NonAscii nonAscii)
{
    std::string out;
    auto gap = [&out] {
        if (!out.empty() && out.back() != '_')
            out += '_';
    };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (std::isalnum(c))
                out += static_cast<char>(c);
            else
                gap();
            ++i;
            continue;
        }
        std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        n = std::min(n, text.size() - i);
        const std::string word = nonAscii(text.substr(i, n));
        if (word.empty())
            gap();
        out += word;
        i += n;
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out;
}

inline std::string Words(std::string_view text)
{
    return Words(text, [](std::string_view) { return std::string(); });
}

// The case's place in its table, two digits, then its words ("Blank" for a
// case of no letters or digits): unique in the table even where two cases
// read alike.
inline std::string Numbered(std::size_t index, const std::string& words)
{
    char number[16];
    std::snprintf(number, sizeof number, "%02zu", index);
    return std::string(number) + "_" + (words.empty() ? std::string("Blank") : words);
}

// A number in a name: "12", "Minus2".
inline std::string Number(long long n)
{
    return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
}

// A name given with the case ("RefusedLogin"), made valid.
inline std::string Given(std::string_view name)
{
    const std::string words = Words(name);
    return words.empty() ? std::string("Unnamed") : words;
}

} // namespace casename
