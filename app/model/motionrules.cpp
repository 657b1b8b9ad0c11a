/*
 * Searches a report's state words for fixed words and derives the motion state from them, the av
 * and speed texts and the state before.
 */
#include "app/model/motionrules.h"

#include "app/support/numbers.h"

#include <string>

bool ContainsWord(std::string_view text, std::string_view word)
{
    return text.find(word) != std::string_view::npos;
}

bool IsLoggedAlarm(std::string_view states)
{
    return ContainsWord(states, "报警") && !ContainsWord(states, "进") && !ContainsWord(states, "出");
}

MotionStateResult DeriveMotionState(
    std::string_view states, std::string_view av, std::string_view veo, std::string_view current)
{
    const double speed = ReadLeadingReal(veo);
    // The first match wins, so an overspeed alarm outranks an av of 0. A second "反转" report in a
    // row turns "反转" into "卸过料".
    std::string state;
    if (ContainsWord(states, "超速报警")
        || (ContainsWord(states, "停车超时报警") && !ContainsWord(states, "进") && !ContainsWord(states, "在")))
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
    // Compared before the move below takes state. "卸过料" asks for a write even when unchanged.
    result.bWrite = state != current || state == "卸过料";
    result.state = std::move(state);
    return result;
}
