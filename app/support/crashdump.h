#pragma once

// The crash dump: on a fatal signal the process writes the log lines still
// waiting for their files, then a text report (the signal, the faulting
// address and a backtrace) to "Quorlen_web.dmp" in the current folder,
// replacing an earlier one, and then ends by the signal.

#include <csignal>

// The handler of the fatal signals. Async-signal-safe.
void CrashDumpFilter(int signal, siginfo_t* info, void* context);

// Installs CrashDumpFilter for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT.
void InstallCrashDumpFilter();
