#pragma once

// Files of the program that cannot be written (conf.ini, the log folder) are
// said once each, in a box and on standard error, never lost silently.

#include <string>
#include <vector>

class QWidget;

// The text that says so, one "<path>: <reason>" a line.
std::string UnwritableFilesText(const std::vector<std::string>& files);

// Says the files of the list not said before: standard error at once, and a
// box over parent. Returns whether anything was said.
bool SayUnwritableFiles(QWidget* parent, const std::vector<std::string>& files);
