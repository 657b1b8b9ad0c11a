#pragma once

// What a vehicle's position report says about it: whether its state words are
// an alarm to log and count, and the vehicle's motion state.

#include <string>
#include <string_view>

// Whether text holds word. Both are UTF-8, so a match always starts and ends
// on a character boundary (a GBK byte search could match the tail of one
// character and the head of the next).
bool ContainsWord(std::string_view text, std::string_view word);

// The state words report an alarm to log and count: "报警" and neither "进"
// nor "出" (entering or leaving an area is not logged).
bool IsLoggedAlarm(std::string_view states);

struct MotionStateResult {
    std::string state; // "运行", "停止", "怠速", "异常", "未知", "反转" or "卸过料"
    bool bWrite = false; // the vehicle's motionState is to be written (and the strip refreshed)
};

// The motion state from the report's state words, its av (0: no valid
// position), its speed text and the vehicle's current motion state.
MotionStateResult DeriveMotionState(
    std::string_view states, std::string_view av, std::string_view veo, std::string_view current);
