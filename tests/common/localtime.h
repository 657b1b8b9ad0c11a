#pragma once

// A moment given in local time, as the tests set the program's clock to it.

#include <ctime>

namespace testfiles {

inline std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second = 0)
{
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

} // namespace testfiles
