/*
 * Decides from the file name alone how old a trace file is, then deletes those past the retention
 * time. The name is checked against a fixed shape and turned into a local time, so a file's
 * modification time plays no part. Names that fail the check are left alone.
 */
#include "app/support/tracefiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The start of the hour a trace file's name gives ("2024_05_01_07.txt"), or
// -1 when the name is not one of the trace log's.
std::time_t HourOfName(const std::string& name)
{
    static constexpr char kShape[] = "dddd_dd_dd_dd.txt";
    if (name.size() != sizeof kShape - 1)
        return -1;
    // A 'd' in the shape stands for a digit; other characters must match exactly. This makes the
    // fixed offsets used by number() below valid.
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (kShape[i] == 'd' ? !digit : name[i] != kShape[i])
            return -1;
    }
    auto number = [&name](std::size_t at, std::size_t n) {
        int value = 0;
        for (std::size_t i = at; i < at + n; ++i)
            value = value * 10 + (name[i] - '0');
        return value;
    };
    std::tm tm {};
    tm.tm_year = number(0, 4) - 1900;
    tm.tm_mon = number(5, 2) - 1;
    tm.tm_mday = number(8, 2);
    tm.tm_hour = number(11, 2);
    // Lets mktime work out whether daylight saving time applied at that local hour.
    tm.tm_isdst = -1;
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23)
        return -1;
    return std::mktime(&tm);
}

} // namespace

int TraceDaysFrom(const std::string& text)
{
    // Six digits at most keep the sum within int. "007" gives 7, while "0", "-5" and "7 " give the
    // default.
    if (text.empty() || text.size() > 6)
        return kDefaultTraceDays;
    int days = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return kDefaultTraceDays;
        days = days * 10 + (c - '0');
    }
    return days > 0 ? days : kDefaultTraceDays;
}

std::vector<std::string> RemoveOldTraceFiles(const std::string& folder, int days, std::time_t now)
{
    std::vector<std::string> removed;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return removed;
    // Computed in long long, since 999999 days are about 86 billion seconds, too many for 32 bits.
    const long long keep = static_cast<long long>(days > 0 ? days : kDefaultTraceDays) * 24 * 3600;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::time_t hour = HourOfName(name);
        // The name gives the start of the hour, so 3600 is added to reach its end. With days 1,
        // the file of 07 is removed from 08:00 the next day on.
        if (hour < 0 || static_cast<long long>(hour) + 3600 > static_cast<long long>(now) - keep)
            continue;
        const std::string path = folder + '/' + name;
        struct stat st { };
        // lstat does not follow a symbolic link, so a link with a matching name is skipped as not
        // regular.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(path.c_str()) == 0)
            removed.push_back(name);
    }
    ::closedir(dir);
    return removed;
}
