#include "app/logs.h"

#include "kit/seams.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One writer at a time: the speech thread writes too.
std::mutex g_logMutex;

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
    std::string folder = kit::GetExeFolder();
    if (sub) {
        folder += '/';
        folder += sub;
    }
    return folder;
}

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

    std::size_t checkedInBatch = 0;  // the batch in which the path was last checked

    bool StillAtPath() const
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino;
    }

    std::FILE* For(const std::string& wanted, const std::string& folder, bool makeFolder, std::size_t batch)
    {
        // Inside a batch the path is checked with the batch's first line.
        if (file && wanted == path && ((batch && checkedInBatch == batch) || StillAtPath())) {
            checkedInBatch = batch;
            return file;
        }
        Close();
        if (makeFolder) {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
        }
        file = std::fopen(wanted.c_str(), "ab");
        if (!file)
            return nullptr;
        std::setvbuf(file, nullptr, _IOFBF, 65536);
        struct stat st {};
        if (::fstat(::fileno(file), &st) != 0) {
            Close();
            return nullptr;
        }
        path = wanted;
        dev = st.st_dev;
        ino = st.st_ino;
        checkedInBatch = batch;
        return file;
    }
};

enum LogKind { kTrace, kInOut, kAlarm };
OpenLog g_openLogs[3];
int g_nBatchDepth = 0;        // LogBatch objects alive
std::size_t g_nBatch = 0;     // number of the outermost batch alive, 0 when none
std::size_t g_nBatchCount = 0;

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
    line.assign(last.stamp).append("  ").append(head).append(text).append("\r\n");

    std::lock_guard<std::mutex> lock(g_logMutex);
    if (std::FILE* f = g_openLogs[kind].For(path, last.folder, sub != nullptr, g_nBatch)) {
        // Outside a batch each line reaches the file at once, as if the file
        // had been closed.
        if (std::fwrite(line.data(), 1, line.size(), f) != line.size() || (!g_nBatchDepth && std::fflush(f) != 0))
            g_openLogs[kind].Close();
    }
}

constexpr const char* kInOutFolder = "InOutLog";
constexpr const char* kAlarmFolder = "AlarmLog";

} // namespace

LogBatch::LogBatch()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_nBatchDepth++ == 0)
        g_nBatch = ++g_nBatchCount;
}

LogBatch::~LogBatch()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (--g_nBatchDepth > 0)
        return;
    g_nBatch = 0;
    for (OpenLog& log : g_openLogs) {
        if (log.file && std::fflush(log.file) != 0)
            log.Close();
    }
}

void WriteTraceLog(std::string_view text)
{
    AppendLine(kTrace, nullptr, "%Y_%m_%d_%H", {}, text);
}

void WriteTraceLog(std::string_view head, std::string_view text)
{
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
