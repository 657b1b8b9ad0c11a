#pragma once

// The rules of the main window's session upkeep that need no window: when
// an automatic receipt is due, how old a task is in the receipt timer's
// minutes, and when the reload timer fires next.

#include <string>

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
