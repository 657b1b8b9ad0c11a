#include "rules/logreaders.h"

#include "app/support/logs.h"
#include "app/support/textutil.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace {

// "<date> <time>" off the front of rest.
std::string TakeTime(std::string& rest)
{
    std::string time = SplitString(rest, " ");
    time += " ";
    time += SplitString(rest, " ");
    return time;
}

} // namespace

std::vector<std::string> ReadLogLines(const std::string& path)
{
    // The lines of a batch may still be on their way to the file.
    FlushLogs();
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
    }
    return lines;
}

std::string AlarmType(const std::string& stateWords)
{
    // The terminal separates its words by blanks or by commas.
    std::string last;
    std::size_t from = 0;
    while (from < stateWords.size()) {
        const std::size_t end = std::min(stateWords.find_first_of(" ,", from), stateWords.size());
        std::string word = stateWords.substr(from, end - from);
        if (word.find("报警") != std::string::npos)
            return word;
        if (!word.empty())
            last = std::move(word);
        from = end + 1;
    }
    return last;
}

AlarmRow ParseAlarmLine(const std::string& line)
{
    std::string rest = TrimText(line, kBlanks);
    AlarmRow row;
    row.strTime = TakeTime(rest);
    row.strVehicle = SplitString(rest, ",");
    // The writer keeps commas out of the state words (AlarmLogText): the
    // state words, the speed and the place follow in turn, the place up to
    // its first comma.
    row.strType = AlarmType(TrimText(SplitString(rest, ",")));
    row.strSpeed = SplitString(rest, ",");
    row.strPosition = SplitString(rest, ",");
    return row;
}

std::optional<ReportRow> ParseReportLine(const std::string& line, int mode, const std::string& filter)
{
    std::string rest = TrimText(line, kBlanks);
    if (rest.empty())
        return std::nullopt;
    if (mode == 0 || mode == 1) {
        if (filter.empty() || rest.find(filter, 1) == std::string::npos)
            return std::nullopt;
    }
    ReportRow row;
    row.strTime = TakeTime(rest);
    row.strContent = std::move(rest);
    return row;
}
