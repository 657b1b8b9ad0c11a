#include "app/model/motionrules.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

bool ContainsWord(std::string_view text, std::string_view word)
{
    return text.find(word) != std::string_view::npos;
}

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

}  // namespace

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

int ReadLeadingInt(std::string_view text)
{
    long long value = 0;
    if (!IsPlainDecimal(text, false) ||
        std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
        const std::string s(text);
        value = strtoll_l(s.c_str(), nullptr, 10, CLocale());
    }
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool IsLoggedAlarm(std::string_view states)
{
    return ContainsWord(states, "报警") && !ContainsWord(states, "进") && !ContainsWord(states, "出");
}

MotionStateResult DeriveMotionState(std::string_view states, std::string_view av, std::string_view veo,
                                    std::string_view current)
{
    const double speed = ReadLeadingReal(veo);
    std::string state;
    if (ContainsWord(states, "超速报警") ||
        (ContainsWord(states, "停车超时报警") && !ContainsWord(states, "进") && !ContainsWord(states, "在")))
        state = "异常";
    else if (ReadLeadingInt(av) == 0 || ContainsWord(states, "不在线"))
        state = "未知";
    else if (ContainsWord(states, "反转"))
        state = current == "反转" || current == "卸过料" ? "卸过料" : "反转";
    else if (ContainsWord(states, "ACC点火") && speed == 0)
        state = current == "卸过料" ? "卸过料" : "怠速";
    else if (!ContainsWord(states, "ACC熄火") && speed != 0)
        state = "运行";
    else
        state = "停止";
    MotionStateResult result;
    result.bWrite = state != current || state == "卸过料";
    result.state = std::move(state);
    return result;
}
