#include "dispatch/logreaders.h"

#include "app/support/logs.h"
#include "app/support/textutil.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace {

// Blanks and tabs removed from both ends.
std::string TrimBlanks(const std::string& text)
{
    const char* blanks = " \t";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// "<date> <time>" off the front of rest.
std::string TakeTime(std::string& rest)
{
    std::string time = SplitString(rest, " ");
    time += " ";
    time += SplitString(rest, " ");
    return time;
}

// A speed as the terminal sends it: digits with at most one point, perhaps
// a leading minus.
bool IsSpeedText(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    bool bDigit = false;
    bool bPoint = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            bDigit = true;
        else if (c == '.' && !bPoint)
            bPoint = true;
        else
            return false;
    }
    return bDigit;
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
    std::string rest = TrimBlanks(line);
    AlarmRow row;
    row.strTime = TakeTime(rest);
    row.strVehicle = SplitString(rest, ",");
    // The state words and the place may hold commas, the speed never does:
    // the speed is the first field after the state words' first that reads
    // as a number; without one, the fields are taken one by one.
    std::vector<std::string> fields;
    do {
        fields.push_back(SplitString(rest, ","));
    } while (!rest.empty());
    std::size_t speed = 1;
    for (std::size_t i = 1; i < fields.size(); ++i)
        if (IsSpeedText(fields[i])) {
            speed = i;
            break;
        }
    std::string states = fields[0];
    for (std::size_t i = 1; i < speed && i < fields.size(); ++i)
        states += "," + fields[i];
    row.strType = AlarmType(TrimText(states));
    if (speed < fields.size())
        row.strSpeed = fields[speed];
    // The place up to its first comma.
    if (speed + 1 < fields.size())
        row.strPosition = fields[speed + 1];
    return row;
}

std::optional<ReportRow> ParseReportLine(const std::string& line, int mode, const std::string& filter)
{
    std::string rest = TrimBlanks(line);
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
