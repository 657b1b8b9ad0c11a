#include "app/logs.h"

#include "kit/seams.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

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

void AppendLine(const char* sub, const char* nameFormat, const std::string& text)
{
    const std::time_t now = kit::Now();
    const std::string stamp = Format(now, "%Y-%m-%d %H:%M:%S");
    const std::string folder = FolderPath(sub);
    const std::string path = folder + '/' + Format(now, nameFormat) + ".txt";
    std::string line;
    line.reserve(stamp.size() + text.size() + 4);
    line += stamp;
    line += "  ";
    line += text;
    line += "\r\n";

    std::lock_guard<std::mutex> lock(g_logMutex);
    if (sub) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    if (std::FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
}

constexpr const char* kInOutFolder = "InOutLog";
constexpr const char* kAlarmFolder = "AlarmLog";

} // namespace

void WriteTraceLog(const std::string& text)
{
    AppendLine(nullptr, "%Y_%m_%d_%H", text);
}

void WriteInOutLog(const std::string& text)
{
    AppendLine(kInOutFolder, "%Y_%m_%d", text);
}

void WriteAlarmLog(const std::string& text)
{
    AppendLine(kAlarmFolder, "%Y_%m_%d", text);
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
