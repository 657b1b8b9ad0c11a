#pragma once

// Reading the alarm and in/out logs back: the lines of a day's file and the
// columns the alarm list and the in/out report show of each line.

#include <optional>
#include <string>
#include <vector>

// The lines of a log file, of any length, without their line ends (CR LF or
// LF); a missing or unreadable file gives none.
std::vector<std::string> ReadLogLines(const std::string& path);

// One row of the alarm list. A log line reads
// "<date> <time>  <plate>(<number>),<state words>,<speed>,<place>" as
// AlarmLogText writes it: no comma in the state words, the speed perhaps
// empty, the place perhaps holding commas.
struct AlarmRow {
    std::string strTime;
    std::string strVehicle; // keeps the blank before it
    std::string strType; // the first state word with "报警", else the last word
    std::string strSpeed;
    std::string strPosition; // up to its first comma
};
// A line is trimmed of blanks; the time is cut at its blanks, then the
// vehicle, the state words, the speed and the place each at the next comma.
// A missing field leaves its column and the columns after it empty.
AlarmRow ParseAlarmLine(const std::string& line);

// The alarm type of the state words: the first word (separated by blanks or
// commas) that contains "报警", or else the last word.
std::string AlarmType(const std::string& stateWords);

// One row of the in/out report: the time and the text after it (which keeps
// the blank before it).
struct ReportRow {
    std::string strTime;
    std::string strContent;
};
// The report's modes: 0 one vehicle, 1 one task, 2 every line.
// The row of a line, or nothing when the line is empty (after trimming its
// blanks) or, in modes 0 and 1, the filter does not occur in it after its
// first character (an empty filter keeps no line).
std::optional<ReportRow> ParseReportLine(const std::string& line, int mode, const std::string& filter);
