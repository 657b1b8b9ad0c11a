#pragma once

// The clock and the executable's folder, as the program reads them. Tests set
// both through kit/testresponder.h. Nothing here needs a window.

#include <QDateTime>

#include <ctime>
#include <string>

namespace kit {

// The current local time (set by tests).
std::time_t Now();
QDateTime NowDateTime();

// The folder of the executable, without a trailing slash (set by tests).
const std::string& GetExeFolder();

} // namespace kit
