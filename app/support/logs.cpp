#include "app/support/logs.h"

#include "app/support/filefolders.h"
#include "kit/clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

std::string Format(std::time_t t, const char* format)
{
    std::tm tm {};
    localtime_r(&t, &tm);
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

std::string FolderPath(const char* sub)
{
    std::string folder = ProgramLogFolder();
    if (sub) {
        folder += '/';
        folder += sub;
    }
    return folder;
}

constexpr int kLogFileFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The folder of a daily log (the last part of folder), opened without
// following a link in its place; its parent is opened as it is. -1 when it
// cannot be opened. Async-signal-safe.
int OpenLogFolder(const char* folder)
{
    const char* slash = std::strrchr(folder, '/');
    char parent[4096];
    const std::size_t n = slash ? static_cast<std::size_t>(slash - folder) : 0;
    if (!slash || n >= sizeof parent) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(parent, folder, n);
    parent[n == 0 ? 1 : n] = '\0';
    if (n == 0)
        parent[0] = '/';
    const int parentFd = ::open(parent, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return -1;
    const int fd = ::openat(parentFd, slash + 1, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int saved = errno;
    ::close(parentFd);
    errno = saved;
    return fd;
}

// Opens a log file for appending, making it when missing. A link in the
// file's place, or in the place of a daily log's folder (folder, when not
// null, holds the file), is not followed, and nothing but a regular file is
// written to (a FIFO there would stop the writer). -1 when it cannot be
// opened, with errno set (EINVAL for a file that is no regular file).
// Async-signal-safe.
int OpenLogFile(const char* path, struct stat& st, const char* folder = nullptr)
{
    int fd = -1;
    if (folder) {
        const std::size_t n = std::strlen(folder);
        if (std::strncmp(path, folder, n) != 0 || path[n] != '/') {
            errno = EINVAL;
            return -1;
        }
        const int dirFd = OpenLogFolder(folder);
        if (dirFd < 0)
            return -1;
        fd = ::openat(dirFd, path + n + 1, kLogFileFlags, 0666);
        const int saved = errno;
        ::close(dirFd);
        errno = saved;
    } else {
        fd = ::open(path, kLogFileFlags, 0666);
    }
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

enum LogKind { kTrace, kInOut, kAlarm };

// Says once per file, on standard error and in the trace log, that a log
// file could not be opened or written. With g_fileMutex held.
void SayRefused(LogKind kind, const std::string& path, int err);

// The file a log wrote its last line to, kept open: opening and closing the
// file for every line costs more than the line. The file is opened again when
// the log moves to a new file (a new hour or day, another folder) or when the
// file at the path is no longer the one held (deleted or moved away).
struct OpenLog {
    std::string path;
    std::FILE* file = nullptr;
    dev_t dev = 0;
    ino_t ino = 0;

    void Close()
    {
        if (file)
            std::fclose(file);
        file = nullptr;
        path.clear();
    }

    std::size_t checkedInBatch = 0; // the hand-over in which the path was last checked

    bool StillAtPath() const
    {
        struct stat st { };
        return ::lstat(path.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino;
    }

    std::FILE* For(const std::string& wanted, const std::string& folder, bool makeFolder, std::size_t batch)
    {
        // The lines handed to the writer together check the path once.
        if (file && wanted == path && ((batch && checkedInBatch == batch) || StillAtPath())) {
            checkedInBatch = batch;
            return file;
        }
        Close();
        if (makeFolder) {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
        }
        struct stat st { };
        const int fd = OpenLogFile(wanted.c_str(), st, makeFolder ? folder.c_str() : nullptr);
        if (fd < 0)
            return nullptr;
        if (!(file = ::fdopen(fd, "ab"))) {
            ::close(fd);
            return nullptr;
        }
        std::setvbuf(file, nullptr, _IOFBF, 65536);
        path = wanted;
        dev = st.st_dev;
        ino = st.st_ino;
        checkedInBatch = batch;
        return file;
    }
};

// The lines of one log bound for one file, in the order given.
struct Chunk {
    LogKind kind;
    std::string path;
    std::string folder;
    bool makeFolder;
    std::string bytes;
};

// A mutex that knows the thread holding it: the crash handler does not wait
// for a lock held by the very thread that crashed, nor reads what it guards.
class LogMutex {
public:
    void lock()
    {
        m_mutex.lock();
        m_owner.store(::pthread_self(), std::memory_order_relaxed);
    }
    bool try_lock()
    {
        if (!m_mutex.try_lock())
            return false;
        m_owner.store(::pthread_self(), std::memory_order_relaxed);
        return true;
    }
    void unlock()
    {
        m_owner.store(pthread_t {}, std::memory_order_relaxed);
        m_mutex.unlock();
    }
    // A thread sees its own last store, so this is exact for the caller.
    bool HeldByThisThread() const
    {
        return ::pthread_equal(m_owner.load(std::memory_order_relaxed), ::pthread_self()) != 0;
    }

private:
    std::mutex m_mutex;
    std::atomic<pthread_t> m_owner {};
};

// Guards the lines not yet handed to the writer and the writer's state.
LogMutex g_logMutex;
std::condition_variable_any g_logIdle;
int g_nBatchDepth = 0; // LogBatch objects alive
std::vector<Chunk> g_pending; // the lines of the batches alive
std::size_t g_nPendingBytes = 0;
// A long batch (the full load traces every line of a large reply) hands its
// lines over as they come to this much, so that it never holds them all.
constexpr std::size_t kHandOverBytes = 1 << 20;
// The buffers of written chunks, emptied, for the next chunks: a long batch
// fills its buffers again without growing them page by page.
std::vector<std::string> g_spareBytes;
constexpr std::size_t kSpareBuffers = 4;
constexpr std::size_t kSpareMaxBytes = 4 * kHandOverBytes;

// With g_logMutex held.
std::string TakeBuffer()
{
    std::string bytes;
    if (!g_spareBytes.empty()) {
        bytes.swap(g_spareBytes.back());
        g_spareBytes.pop_back();
    } else {
        bytes.reserve(8192);
    }
    return bytes;
}

// With g_logMutex held.
void KeepBuffers(std::vector<Chunk>& chunks)
{
    for (Chunk& chunk : chunks) {
        if (g_spareBytes.size() >= kSpareBuffers)
            break;
        if (chunk.bytes.capacity() > kSpareMaxBytes)
            continue;
        chunk.bytes.clear();
        g_spareBytes.push_back(std::move(chunk.bytes));
    }
    chunks.clear();
}

// The files, written by one thread at a time: the writer thread with the
// lines of ended batches, or a caller outside any batch once the writer has
// nothing left (so the lines of a file stay in the order given).
LogMutex g_fileMutex;
OpenLog g_openLogs[3];
std::size_t g_nHandOver = 0; // number of the lines handed over last, for the path check

// With g_fileMutex held.
void WriteChunks(const std::vector<Chunk>& chunks, std::size_t handOver)
{
    bool touched[3] = {};
    for (const Chunk& chunk : chunks) {
        OpenLog& log = g_openLogs[chunk.kind];
        errno = 0;
        if (std::FILE* f = log.For(chunk.path, chunk.folder, chunk.makeFolder, handOver)) {
            touched[chunk.kind] = true;
            if (std::fwrite(chunk.bytes.data(), 1, chunk.bytes.size(), f) != chunk.bytes.size()) {
                const int err = errno;
                log.Close();
                SayRefused(chunk.kind, chunk.path, err);
            }
        } else {
            SayRefused(chunk.kind, chunk.path, errno);
        }
    }
    for (int kind = 0; kind < 3; ++kind) {
        OpenLog& log = g_openLogs[kind];
        if (touched[kind] && log.file && std::fflush(log.file) != 0) {
            const int err = errno;
            const std::string path = log.path;
            log.Close();
            SayRefused(static_cast<LogKind>(kind), path, err);
        }
    }
}

// Writes the lines of ended batches to their files on a thread of its own,
// so that a thread that writes many lines in a row (the user-interface
// thread with what one read of the push connection brought) does not wait
// for the files. Made with the first batch that ends. The thread looks for
// lines every few hundredths of a second; it is woken at once only when much
// is waiting or somebody waits for the files (waking a thread costs the
// waker more than the writing of a few lines). At exit it writes what is
// left before the files are closed.
class BatchWriter {
public:
    ~BatchWriter()
    {
        {
            std::lock_guard<LogMutex> lock(g_logMutex);
            m_bStop = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        // The lines of a batch still alive at exit are written too.
        std::lock_guard<LogMutex> lock(g_logMutex);
        for (Chunk& chunk : g_pending)
            m_queue.push_back(std::move(chunk));
        g_pending.clear();
        std::lock_guard<LogMutex> files(g_fileMutex);
        WriteChunks(m_queue, ++g_nHandOver);
    }

    // With g_logMutex held.
    void HandOver(std::vector<Chunk>&& chunks)
    {
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
        for (Chunk& chunk : chunks) {
            m_nQueuedBytes += chunk.bytes.size();
            m_queue.push_back(std::move(chunk));
        }
        chunks.clear();
        if (m_nQueuedBytes >= kWakeBytes)
            m_wake.notify_one();
    }

    // With g_logMutex held, from the crash handler: the lines handed over
    // and not yet taken by the thread.
    const std::vector<Chunk>& Queued() const { return m_queue; }

    // With g_logMutex held: true while lines handed over are not all written.
    bool Busy() const { return !m_queue.empty() || m_bWriting; }

    // Waits, with lock holding g_logMutex, until the lines handed over are
    // all written.
    void WaitIdle(std::unique_lock<LogMutex>& lock)
    {
        if (!Busy())
            return;
        ++m_nWaiting;
        m_wake.notify_one();
        g_logIdle.wait(lock, [this] { return !Busy(); });
        --m_nWaiting;
    }

private:
    static constexpr std::size_t kWakeBytes = 1 << 20;
    static constexpr std::chrono::milliseconds kLookEvery { 40 };

    void Run()
    {
        std::unique_lock<LogMutex> lock(g_logMutex);
        std::vector<Chunk> chunks;
        for (;;) {
            m_wake.wait_for(lock, kLookEvery,
                [this] { return m_bStop || (!m_queue.empty() && (m_nWaiting > 0 || m_nQueuedBytes >= kWakeBytes)); });
            if (m_queue.empty()) {
                if (m_bStop)
                    return;
                continue;
            }
            // The files' lock is taken before the lines leave the queue and
            // kept until they are written: a crash handler that holds both
            // locks finds every line either written or still queued.
            std::unique_lock<LogMutex> files(g_fileMutex);
            chunks.swap(m_queue);
            m_nQueuedBytes = 0;
            m_bWriting = true;
            const std::size_t handOver = ++g_nHandOver;
            lock.unlock();
            WriteChunks(chunks, handOver);
            files.unlock();
            lock.lock();
            KeepBuffers(chunks);
            m_bWriting = false;
            if (!Busy())
                g_logIdle.notify_all();
        }
    }

    std::thread m_thread;
    std::condition_variable_any m_wake;
    std::vector<Chunk> m_queue; // handed over, not yet taken
    std::size_t m_nQueuedBytes = 0;
    int m_nWaiting = 0; // threads waiting for the files
    bool m_bWriting = false;
    bool m_bStop = false;
};

BatchWriter g_writer;

// The crash handler's means: nothing here allocates or takes a lock by
// waiting for it.
bool TryLockAWhile(LogMutex& mutex)
{
    for (int i = 0; i < 100; ++i) {
        if (mutex.try_lock())
            return true;
        struct timespec pause {
            0, 10 * 1000 * 1000
        };
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

void WriteChunkRaw(const Chunk& chunk)
{
    if (chunk.makeFolder)
        ::mkdir(chunk.folder.c_str(), 0777);
    struct stat st { };
    const int fd = OpenLogFile(chunk.path.c_str(), st, chunk.makeFolder ? chunk.folder.c_str() : nullptr);
    if (fd < 0)
        return;
    const char* data = chunk.bytes.data();
    std::size_t left = chunk.bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written <= 0) {
            if (written < 0 && errno == EINTR)
                continue;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::close(fd);
}

void AppendLine(LogKind kind, const char* sub, const char* nameFormat, std::string_view head, std::string_view text)
{
    // Many lines are written in one second: the time texts and the path of
    // the last second are kept, per log and per thread, and so is the line's
    // buffer.
    struct Stamp {
        std::time_t time = -1;
        std::string stamp;
        std::string name;
        std::string exeFolder;
        std::string folder;
        std::string path;
    };
    thread_local Stamp stamps[3];
    thread_local std::string line;
    Stamp& last = stamps[kind];
    const std::time_t now = kit::Now();
    const std::string& exeFolder = kit::GetExeFolder();
    if (now != last.time) {
        last.stamp = Format(now, "%Y-%m-%d %H:%M:%S");
        last.name = Format(now, nameFormat);
        last.time = now;
        last.path.clear();
    }
    if (last.path.empty() || exeFolder != last.exeFolder) {
        last.exeFolder = exeFolder;
        last.folder = FolderPath(sub);
        last.path = last.folder + '/' + last.name + ".txt";
    }
    const std::string& path = last.path;

    std::unique_lock<LogMutex> lock(g_logMutex);
    if (g_nBatchDepth) {
        // Inside a batch the line joins the lines before it for the same file.
        if (g_pending.empty() || g_pending.back().kind != kind || g_pending.back().path != path) {
            g_pending.push_back({ kind, path, last.folder, sub != nullptr, TakeBuffer() });
        }
        std::string& bytes = g_pending.back().bytes;
        const std::size_t before = bytes.size();
        bytes.append(last.stamp).append("  ").append(head).append(text).append("\r\n");
        g_nPendingBytes += bytes.size() - before;
        if (g_nPendingBytes >= kHandOverBytes) {
            g_writer.HandOver(std::move(g_pending));
            g_nPendingBytes = 0;
        }
        return;
    }
    // Outside a batch the line reaches the file at once, as if the file had
    // been closed, after the lines handed to the writer before it.
    g_writer.WaitIdle(lock);
    line.assign(last.stamp).append("  ").append(head).append(text).append("\r\n");
    std::lock_guard<LogMutex> files(g_fileMutex);
    OpenLog& log = g_openLogs[kind];
    errno = 0;
    if (std::FILE* f = log.For(path, last.folder, sub != nullptr, 0)) {
        if (std::fwrite(line.data(), 1, line.size(), f) != line.size() || std::fflush(f) != 0) {
            const int err = errno;
            log.Close();
            SayRefused(kind, path, err);
        }
    } else {
        SayRefused(kind, path, errno);
    }
}

void SayRefused(LogKind kind, const std::string& path, int err)
{
    // Kept for the whole run: the writer thread still says a refused file
    // while the program's statics are destroyed at exit.
    static auto* said = new std::set<std::string>;
    if (!said->insert(path).second)
        return;
    const std::string text = "log file not written: " + path + ": "
        + (err == EINVAL ? std::string("not a regular file") : std::string(std::strerror(err)));
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (kind == kTrace)
        return;
    // The trace log's file of this hour, held open for it or opened now.
    const std::time_t now = kit::Now();
    OpenLog& trace = g_openLogs[kTrace];
    const std::string tracePath = FolderPath(nullptr) + '/' + Format(now, "%Y_%m_%d_%H") + ".txt";
    if (std::FILE* f = trace.For(tracePath, std::string(), false, 0)) {
        const std::string line = Format(now, "%Y-%m-%d %H:%M:%S") + "  " + text + "\r\n";
        if (std::fwrite(line.data(), 1, line.size(), f) != line.size() || std::fflush(f) != 0)
            trace.Close();
    }
}

constexpr const char* kInOutFolder = "InOutLog";
constexpr const char* kAlarmFolder = "AlarmLog";

} // namespace

LogBatch::LogBatch()
{
    std::lock_guard<LogMutex> lock(g_logMutex);
    ++g_nBatchDepth;
}

LogBatch::~LogBatch()
{
    std::lock_guard<LogMutex> lock(g_logMutex);
    if (--g_nBatchDepth > 0 || g_pending.empty())
        return;
    g_writer.HandOver(std::move(g_pending));
    g_nPendingBytes = 0;
}

void WritePendingLogsAtCrash()
{
    const int savedErrno = errno;
    // A crash inside a logging call on the thread that holds the lines'
    // lock: the lines may be half changed, and nobody else can take them.
    if (g_logMutex.HeldByThisThread()) {
        errno = savedErrno;
        return;
    }
    // With the lines' lock held nobody changes them. The thread of the logs
    // may be writing lines it took from the queue: they go first, so the
    // files' lock is awaited too, unless this thread is the one writing. The
    // locks are kept: the process ends.
    if (TryLockAWhile(g_logMutex)) {
        if (!g_fileMutex.HeldByThisThread())
            TryLockAWhile(g_fileMutex);
        for (const Chunk& chunk : g_writer.Queued())
            WriteChunkRaw(chunk);
        for (const Chunk& chunk : g_pending)
            WriteChunkRaw(chunk);
    }
    errno = savedErrno;
}

void DamagePendingLogsForTest()
{
    // The list's start (the first of the three pointers of the standard
    // library's vector) and its end point at no mapped memory.
    Chunk* const nowhere[2] = { reinterpret_cast<Chunk*>(64), reinterpret_cast<Chunk*>(64) + 1 };
    std::lock_guard<LogMutex> lock(g_logMutex);
    std::memcpy(static_cast<void*>(&g_pending), nowhere, sizeof nowhere);
}

void FlushLogs()
{
    std::unique_lock<LogMutex> lock(g_logMutex);
    g_writer.WaitIdle(lock);
}

namespace {

// A trace line keeps its text whole up to kTraceLineBytes; of a longer text
// (a pushed chunk, a reply) its start, its size and its end.
constexpr std::size_t kTraceLineBytes = 4096;
constexpr std::size_t kTraceHeadBytes = 2048;
constexpr std::size_t kTraceTailBytes = 1024;

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string CutTraceText(std::string_view head, std::string_view text)
{
    const std::size_t size = head.size() + text.size();
    // The start, with a few bytes more to find the end of its last character.
    std::string whole(head.substr(0, kTraceHeadBytes + 3));
    if (whole.size() < kTraceHeadBytes + 3)
        whole.append(text.substr(0, kTraceHeadBytes + 3 - whole.size()));
    std::size_t cut = kTraceHeadBytes;
    while (cut > 0 && IsUtf8Continuation(whole[cut]))
        --cut;
    whole.resize(cut);
    std::size_t tail = text.size() > kTraceTailBytes ? text.size() - kTraceTailBytes : 0;
    while (tail < text.size() && IsUtf8Continuation(text[tail]))
        ++tail;
    whole.append(" ...(").append(std::to_string(size)).append(" bytes)... ").append(text.substr(tail));
    return whole;
}

} // namespace

void WriteTraceLog(std::string_view text)
{
    if (text.size() > kTraceLineBytes) {
        AppendLine(kTrace, nullptr, "%Y_%m_%d_%H", {}, CutTraceText({}, text));
        return;
    }
    AppendLine(kTrace, nullptr, "%Y_%m_%d_%H", {}, text);
}

void WriteTraceLog(std::string_view head, std::string_view text)
{
    if (head.size() + text.size() > kTraceLineBytes) {
        AppendLine(kTrace, nullptr, "%Y_%m_%d_%H", {}, CutTraceText(head, text));
        return;
    }
    AppendLine(kTrace, nullptr, "%Y_%m_%d_%H", head, text);
}

void WriteInOutLog(const std::string& text)
{
    AppendLine(kInOut, kInOutFolder, "%Y_%m_%d", {}, text);
}

void WriteAlarmLog(const std::string& text)
{
    AppendLine(kAlarm, kAlarmFolder, "%Y_%m_%d", {}, text);
}

std::string AlarmLogText(std::string_view plate, std::string_view number, std::string_view states,
    std::string_view speed, std::string_view place)
{
    std::string text;
    text.reserve(plate.size() + number.size() + states.size() + speed.size() + place.size() + 5);
    text.append(plate).append(1, '(').append(number).append("),");
    for (const char c : states)
        text.push_back(c == ',' ? ' ' : c);
    text.append(1, ',').append(speed).append(1, ',').append(place);
    return text;
}

std::string TraceLogPath()
{
    return FolderPath(nullptr) + '/' + Format(kit::Now(), "%Y_%m_%d_%H") + ".txt";
}

std::string InOutLogPath()
{
    return FolderPath(kInOutFolder) + '/' + Format(kit::Now(), "%Y_%m_%d") + ".txt";
}

std::string AlarmLogPath()
{
    return FolderPath(kAlarmFolder) + '/' + Format(kit::Now(), "%Y_%m_%d") + ".txt";
}

std::string LogFileForDay(const std::string& folder, int year, int month, int day)
{
    char name[32];
    std::snprintf(name, sizeof name, "%04d_%02d_%02d.txt", year, month, day);
    return FolderPath(folder.c_str()) + '/' + name;
}
