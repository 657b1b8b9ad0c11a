#include "app/support/crashdump.h"

#include "app/support/logs.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char kDumpFile[] = "Quorlen_web.dmp";
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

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
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

}  // namespace

void CrashDumpFilter(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    // The trace lines that led here first: they are what the report is for.
    WritePendingLogsAtCrash();
    const int fd = ::open(kDumpFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Put(STDOUT_FILENO, "Create File ");
        Put(STDOUT_FILENO, kDumpFile);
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
        Put(fd, "\nBacktrace:\n");
        void* frames[128];
        const int count = ::backtrace(frames, 128);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
        Put(STDOUT_FILENO, "Create Dump File Success!\n");
    }
    errno = savedErrno;
    // End by the signal itself, as the process would have without the filter.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(signal, &dfl, nullptr);
    ::raise(signal);
}

void InstallCrashDumpFilter()
{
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

    struct sigaction action {};
    action.sa_sigaction = CrashDumpFilter;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}
