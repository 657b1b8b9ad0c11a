#pragma once

// The client's command line: "--help" and "--version" answer at once, before
// any window or display is opened; the help names the folders of the
// program's files. Any other argument is left to Qt (such as -platform).

#include <QStringList>

#include <string>

// The answer to the command line: the exit code and the text for standard
// output when the program ends there, or -1 when it starts as usual.
// exeFolder is the folder of the executable.
int AnswerCommandLine(const QStringList& arguments, const std::string& exeFolder, std::string& output);

// The folder of the running executable, known before the application object
// exists.
std::string ExecutableFolder();
