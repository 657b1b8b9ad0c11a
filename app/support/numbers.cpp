#include "app/support/numbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Whether the whole text is a plain decimal: an optional minus, digits, and
// with point a point and digits after them ("120.050000", "36", "-1").
// from_chars reads such a text to the same value as strtod and strtoll, without
// making a string of it; anything else (blanks, a plus, an exponent, a unit
// after the number) goes the C way.
bool IsPlainDecimal(std::string_view text, bool point)
{
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() <= first || text.size() > 32 || text[first] < '0' || text[first] > '9')
        return false;
    bool pointSeen = false;
    for (std::size_t i = first + 1; i < text.size(); ++i) {
        if (point && text[i] == '.' && !pointSeen)
            pointSeen = true;
        else if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

} // namespace

double ReadLeadingReal(std::string_view text)
{
    if (IsPlainDecimal(text, true)) {
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size())
            return value;
    }
    const std::string s(text);
    return strtod_l(s.c_str(), nullptr, CLocale());
}

long long ReadLeadingLong(std::string_view text)
{
    long long value = 0;
    if (!IsPlainDecimal(text, false)
        || std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
        const std::string s(text);
        value = strtoll_l(s.c_str(), nullptr, 10, CLocale());
    }
    return value;
}

int ReadLeadingInt(std::string_view text)
{
    return static_cast<int>(std::clamp<long long>(ReadLeadingLong(text), INT_MIN, INT_MAX));
}

int ReadLeadingIntOrZero(std::string_view text)
{
    const long long value = ReadLeadingLong(text);
    return value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}
