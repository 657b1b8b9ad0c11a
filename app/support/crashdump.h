#pragma once

// The crash dump: on a fatal signal the process writes a text report (the
// signal, the faulting address, the build, that is the version and the
// executable's build id, and a backtrace) to "Quorlen_web.dmp", replacing an
// earlier one (only a regular file: a link or a FIFO in its place gets
// nothing), then the log lines still waiting for their files, and then ends
// by the signal. A fault inside the handler ends the process and leaves the
// report as written. The backtrace names the functions the executable
// exports (the client exports all of its own) and gives every frame's
// offset in its file, for the build's debugging files to name the rest.

#include <csignal>
#include <string>

// The handler of the fatal signals. Async-signal-safe.
void CrashDumpFilter(int signal, siginfo_t* info, void* context);

// Installs CrashDumpFilter for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT.
// The report goes into the current folder until SetCrashDumpFolders says
// otherwise.
void InstallCrashDumpFilter();

// The folders the report is tried in, the second when the first cannot take
// it; an empty text is the current folder. Not from the handler.
void SetCrashDumpFolders(const std::string& first, const std::string& second);
