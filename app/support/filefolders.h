#pragma once

// Where the program keeps its files. A portable install (the program's own
// folder can be written) keeps conf.ini, the three logs and the crash report
// beside the executable. An installed program (its folder belongs to the
// system) keeps conf.ini in "$XDG_CONFIG_HOME/Quorlen_web/" (made at the first
// start from the installed template, "<prefix>/share/quorlen_web/conf.ini")
// and the logs and the crash report in "$XDG_STATE_HOME/Quorlen_web/". An
// unset or relative XDG variable stands for "~/.config" and "~/.local/state".

#include <string>
#include <vector>

struct FileFolders {
    std::string conf; // the folder of conf.ini
    std::string logs; // the folder of the trace log, InOutLog/, AlarmLog/ and the crash report
    bool portable = false;
};

// The rule itself: the folders of a program in exeFolder, given whether that
// folder can be written and the environment's XDG_CONFIG_HOME,
// XDG_STATE_HOME and HOME (null when unset).
FileFolders ChooseFileFolders(const std::string& exeFolder, bool exeFolderWritable, const char* xdgConfigHome,
    const char* xdgStateHome, const char* home);

// The folders of the program in exeFolder, from this process's environment.
FileFolders FileFoldersFor(const std::string& exeFolder);

// The folders of the running program (its folder as kit::GetExeFolder gives
// it); worked out again only when that folder changes. Safe from any thread.
FileFolders ProgramFileFolders();
std::string ProgramLogFolder();
std::string ProgramConfFolder();

// The conf.ini template that an install puts beside the program's data.
std::string ConfTemplatePath(const std::string& exeFolder);

// Makes the folders of an installed program and its conf.ini from the
// template when there is none yet. The files that cannot be written are
// returned (conf.ini, the log folder), each with the reason, as
// "<path>: <reason>" texts; empty when all is well.
std::vector<std::string> PrepareFileFolders(const FileFolders& folders, const std::string& exeFolder);
