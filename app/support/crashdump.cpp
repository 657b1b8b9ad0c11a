#include "app/support/crashdump.h"

#include "app/support/buildinfo.h"
#include "app/support/logs.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

const char kDumpFile[] = "Quorlen_web.dmp";

// The places the report is tried at, in order (the file's name alone is the
// current folder), filled before any crash so that the handler only reads
// them.
char g_dumpPaths[2][PATH_MAX] = { "Quorlen_web.dmp", "" };
// "Program: ..." and "Build id: ..." lines, written when the filter is
// installed.
char g_buildLines[256] = "";
const int kFatalSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };

// The thread writing the report (its kernel thread id), 0 before a crash.
std::atomic<pid_t> g_crashingThread { 0 };

// Small writers that only use write(2): nothing here may allocate or lock.
void Put(int fd, const char* text)
{
    std::size_t n = std::strlen(text);
    while (n > 0) {
        const ssize_t written = ::write(fd, text, n);
        if (written <= 0) {
            if (written < 0 && errno == EINTR)
                continue;
            return;
        }
        text += written;
        n -= static_cast<std::size_t>(written);
    }
}

void PutNumber(int fd, unsigned long long value, unsigned base)
{
    char digits[32];
    int i = sizeof digits - 1;
    digits[i] = '\0';
    do {
        digits[--i] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && i > 0);
    Put(fd, digits + i);
}

void PutSigned(int fd, long long value)
{
    if (value < 0) {
        Put(fd, "-");
        PutNumber(fd, 0ULL - static_cast<unsigned long long>(value), 10);
    } else {
        PutNumber(fd, static_cast<unsigned long long>(value), 10);
    }
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// The report goes into a regular file only: a link in its place is not
// followed, and a FIFO gets nothing (the open does not wait for a reader).
int OpenReportAt(const char* path)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// The first of the report's places that takes it; errno of the first when
// none does.
int OpenReport()
{
    const int fd = OpenReportAt(g_dumpPaths[0]);
    if (fd >= 0 || !g_dumpPaths[1][0])
        return fd;
    const int firstError = errno;
    const int second = OpenReportAt(g_dumpPaths[1]);
    if (second < 0)
        errno = firstError;
    return second;
}

void WriteReport(int signal, const siginfo_t* info)
{
    const int fd = OpenReport();
    if (fd < 0) {
        Put(STDOUT_FILENO, "Create File ");
        Put(STDOUT_FILENO, g_dumpPaths[0]);
        Put(STDOUT_FILENO, " Failed ");
        PutSigned(STDOUT_FILENO, errno);
        Put(STDOUT_FILENO, "\n");
    } else {
        Put(fd, "Signal: ");
        PutSigned(fd, signal);
        Put(fd, " (");
        Put(fd, SignalName(signal));
        Put(fd, ")\nCode: ");
        PutSigned(fd, info ? info->si_code : 0);
        Put(fd, "\nAddress: 0x");
        PutNumber(fd, reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 16);
        Put(fd, "\nProcess: ");
        PutSigned(fd, ::getpid());
        Put(fd, "\n");
        Put(fd, g_buildLines);
        Put(fd, "Backtrace:\n");
        void* frames[128];
        const int count = ::backtrace(frames, 128);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
        Put(STDOUT_FILENO, "Create Dump File Success!\n");
    }
}

// Ends the process by the signal itself, as it would have ended without the
// filter: the signal is blocked while its handler runs, so it arrives as the
// handler returns.
void EndBySignal(int signal)
{
    struct sigaction dfl { };
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(signal, &dfl, nullptr);
    ::raise(signal);
}

} // namespace

void CrashDumpFilter(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    const pid_t self = ::gettid();
    pid_t first = 0;
    if (!g_crashingThread.compare_exchange_strong(first, self)) {
        // A fault inside this handler (the waiting lines are read from
        // structures that the crash may have damaged) leaves the report
        // written as it is. Another thread that crashed first ends the
        // process once its report is written; should it not, this thread
        // ends it a while later.
        if (first != self) {
            for (int i = 0; i < 1000; ++i) {
                struct timespec pause {
                    0, 10 * 1000 * 1000
                };
                ::nanosleep(&pause, nullptr);
            }
        }
        EndBySignal(signal);
        return;
    }
    // The report first and whole; then the lines that led here, what of them
    // can still be read.
    WriteReport(signal, info);
    WritePendingLogsAtCrash();
    errno = savedErrno;
    EndBySignal(signal);
}

void SetCrashDumpFolders(const std::string& first, const std::string& second)
{
    const std::string places[2] = { first, second };
    for (int i = 0; i < 2; ++i) {
        const std::string path = places[i].empty() ? std::string(kDumpFile) : places[i] + '/' + kDumpFile;
        if (path.size() < PATH_MAX)
            std::memcpy(g_dumpPaths[i], path.c_str(), path.size() + 1);
        else
            g_dumpPaths[i][0] = '\0';
    }
    if (!g_dumpPaths[0][0]) {
        std::memcpy(g_dumpPaths[0], g_dumpPaths[1], PATH_MAX);
        g_dumpPaths[1][0] = '\0';
    }
}

void InstallCrashDumpFilter()
{
    // The build the report comes from: the client's version and its
    // executable's build id, which finds the matching debugging files.
    const std::string buildId = ProgramBuildId();
    std::snprintf(g_buildLines, sizeof g_buildLines, "Program: quorlen_web %s\nBuild id: %s\n", ProgramVersion(),
        buildId.empty() ? "none" : buildId.c_str());

    // backtrace loads its unwinder on first use; do that now, not in the
    // handler.
    void* frame[1];
    ::backtrace(frame, 1);

    // A stack of its own, so that a stack overflow can still be reported.
    static char altStack[64 * 1024];
    stack_t stack {};
    stack.ss_sp = altStack;
    stack.ss_size = sizeof altStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action { };
    action.sa_sigaction = CrashDumpFilter;
    // No SA_RESETHAND: a second thread's fault, or a fault inside the
    // handler, comes to the handler too, which knows what to do with it.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}
