#pragma once

// The three text logs in the log folder (app/support/filefolders.h): the
// hourly trace log ("%Y_%m_%d_%H.txt"), and the daily in/out
// ("InOutLog/%Y_%m_%d.txt") and alarm logs ("AlarmLog/%Y_%m_%d.txt"). Each
// line is the local time "%Y-%m-%d %H:%M:%S", two blanks, the text as given
// and CR LF. A line that cannot be written is lost; the file it was for is
// named once on standard error (and in the trace log, for the in/out and
// alarm logs), and the start-up says once, in a box, when the folder cannot
// be written. Safe to call from any thread.

#include <string>
#include <string_view>

void WriteTraceLog(std::string_view text);
// A trace line of two parts written one after the other.
void WriteTraceLog(std::string_view head, std::string_view text);
void WriteInOutLog(const std::string& text);
void WriteAlarmLog(const std::string& text);
// The text of an alarm line: "<plate>(<number>),<state words>,<speed>,<place>".
// The state words are written with blanks between them (the terminal also
// separates them by commas), so that the first three commas of the line
// always end the vehicle, the state words and the speed.
std::string AlarmLogText(std::string_view plate, std::string_view number, std::string_view states,
    std::string_view speed, std::string_view place);

// While a batch lives (on any thread), the lines of the three logs are
// gathered, and when the last batch alive ends a thread of the logs' own
// writes them to their files, in the order given, while the caller goes on:
// for code that writes many lines in a row, such as the handling of what one
// read of the push connection brought. A line written outside any batch
// reaches its file before the call returns, after the lines given before it.
class LogBatch {
public:
    LogBatch();
    ~LogBatch();
    LogBatch(const LogBatch&) = delete;
    LogBatch& operator=(const LogBatch&) = delete;
};

// Waits until every line given so far is in its file: for a reader of the
// files.
void FlushLogs();

// For the crash handler: writes every line still waiting for its file (in a
// batch alive, or handed to the logs' thread and not yet written) with
// write(2), allocating nothing. A lock held by another thread is tried for up
// to a second; when the crashing thread itself holds the lines' lock, the
// waiting lines are lost rather than read half changed.
void WritePendingLogsAtCrash();

// For the tests of the crash handler: damages the list of lines of the
// batches alive as a stray store would, so that reading it faults.
void DamagePendingLogsForTest();

// The file each log writes to now (used by the readers of the in/out and
// alarm logs, which name a day of their own: see LogFileForDay).
std::string TraceLogPath();
std::string InOutLogPath();
std::string AlarmLogPath();

// The in/out or alarm file of a day ("InOutLog" or "AlarmLog", local date).
std::string LogFileForDay(const std::string& folder, int year, int month, int day);
