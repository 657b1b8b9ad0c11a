#pragma once

// The trace log's files ("%Y_%m_%d_%H.txt", one an hour, in the log folder)
// are kept for a number of days (key "TraceDays" of section "log" in
// conf.ini, 30 when it is missing or no positive number); older ones are
// removed at start and once a day. The in/out and alarm logs, which the
// program reads back, are never removed.

#include <ctime>
#include <string>
#include <vector>

constexpr int kDefaultTraceDays = 30;

// The days to keep from the key's text: a positive whole number, else 30.
int TraceDaysFrom(const std::string& text);

// Removes the trace files of folder whose hour ended more than days days
// before now: regular files only, named as the trace log names its files
// (nothing else in the folder is touched). Returns the names removed.
std::vector<std::string> RemoveOldTraceFiles(const std::string& folder, int days, std::time_t now);
