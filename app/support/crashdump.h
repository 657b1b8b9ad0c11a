#pragma once

// The crash dump: on a fatal signal the process writes a text report (the
// signal, the faulting address and a backtrace) to "Quorlen_web.dmp" in the
// current folder, replacing an earlier one (only a regular file: a link or a
// FIFO in its place gets nothing), then the log lines still waiting for
// their files, and then ends by the signal. A fault inside the handler ends
// the process and leaves the report as written.

#include <csignal>

// The handler of the fatal signals. Async-signal-safe.
void CrashDumpFilter(int signal, siginfo_t* info, void* context);

// Installs CrashDumpFilter for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT.
void InstallCrashDumpFilter();
