#pragma once

// The rules of the session that need no window: what the HTTP login's reply
// gives, when an automatic receipt is due, how old a task is in the receipt
// timer's minutes, and when the reload timer fires next.

#include <string>

// The HTTP login's reply (its text converted back): result and msg of its
// body and, when result is "success", the session values (key at the root;
// creater, PID and userType in body). A reply that cannot be read gives an
// empty result and the reason in error.
struct LoginReply {
    std::string result;
    std::string msg;
    std::string key;
    std::string creater;
    std::string pid;
    std::string userType;
    std::string error;
};
LoginReply ReadLoginReply(const std::string& reply);

// Whole minutes of an age given in milliseconds: the age plus half a second
// (minus half a second when it is negative), truncated toward zero.
int AgeMinutes(long long ageMs);

// Whether a task is sent its automatic receipt: its remark is exactly "ERP",
// the decimal value of its altime is 1 or more, no icon is left on its card
// and its age in minutes reaches receiptMinutes.
bool AutoReceiptDue(
    const std::string& remark, const std::string& altime, bool bIconsLeft, int ageMinutes, int receiptMinutes);

// The reload timer's next period in milliseconds, or 0 when it is not armed
// again (reloadMinutes of 1440 or more).
int ReloadPeriodMs(int reloadMinutes);

// The words shown beside the user name when no pushed message has come for
// quietSeconds: empty below 120 s, else "服务器已 N 分钟无数据" with N the
// whole minutes.
std::string QuietLinkText(long long quietSeconds);
