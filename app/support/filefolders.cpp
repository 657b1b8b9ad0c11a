/*
 * Chooses where configuration and logs live, and gets those places ready. ChooseFileFolders is the
 * bare rule and touches neither disk nor environment; FileFoldersFor feeds it from both, and
 * ProgramFileFolders keeps the result for the running executable. PrepareFileFolders is the step
 * that creates folders and the first conf.ini, and it reports failures as texts instead of
 * throwing its own errors.
 */
#include "app/support/filefolders.h"

#include "kit/clock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kAppFolder = "Quorlen_web";

// An XDG base folder: the variable when it is an absolute path, otherwise
// the fallback under the home folder.
std::string BaseFolder(const char* xdg, const char* home, const char* fallback)
{
    if (xdg && xdg[0] == '/')
        return xdg;
    // Without a home folder the base is /tmp. Trailing slashes go because the fallback starts with
    // one: "/home/u/" and "/.config" give "/home/u/.config".
    std::string base = home && home[0] ? home : "";
    if (base.empty())
        base = "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + fallback;
}

bool FolderWritable(const std::string& folder)
{
    // Creating a file in a folder needs both write and search permission. On failure errno is left
    // set, and callers turn it into a reason before another call can change it.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string Reason(int error)
{
    return std::strerror(error);
}

// Makes a folder and the folders above it; the reason when that fails or
// the folder cannot be written.
std::string MakeWritableFolder(const std::string& folder, bool make)
{
    // A portable folder is only checked, not made. A folder that already exists is no error for
    // create_directories.
    if (make) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return ec.message();
    }
    if (!FolderWritable(folder))
        return Reason(errno);
    return std::string();
}

} // namespace

FileFolders ChooseFileFolders(const std::string& exeFolder, bool exeFolderWritable, const char* xdgConfigHome,
    const char* xdgStateHome, const char* home)
{
    FileFolders folders;
    if (exeFolderWritable) {
        folders.conf = folders.logs = exeFolder;
        folders.portable = true;
        return folders;
    }
    folders.conf = BaseFolder(xdgConfigHome, home, "/.config") + '/' + kAppFolder;
    folders.logs = BaseFolder(xdgStateHome, home, "/.local/state") + '/' + kAppFolder;
    return folders;
}

FileFolders FileFoldersFor(const std::string& exeFolder)
{
    return ChooseFileFolders(exeFolder, FolderWritable(exeFolder), std::getenv("XDG_CONFIG_HOME"),
        std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

FileFolders ProgramFileFolders()
{
    static std::mutex mutex;
    static std::string forExe;
    static FileFolders folders;
    static bool known = false;
    // The key of the cache is the executable's folder alone, so a later change of HOME or the XDG
    // variables goes unnoticed while that folder stays the same. The result is returned as a copy
    // made under the lock.
    const std::string& exe = kit::GetExeFolder();
    std::lock_guard lock(mutex);
    if (!known || exe != forExe) {
        folders = FileFoldersFor(exe);
        forExe = exe;
        known = true;
    }
    return folders;
}

std::string ProgramLogFolder()
{
    return ProgramFileFolders().logs;
}

std::string ProgramConfFolder()
{
    return ProgramFileFolders().conf;
}

// The folder must come without a trailing slash: "/usr/bin" has the parent "/usr", but the parent
// of "/usr/bin/" is "/usr/bin".
std::string ConfTemplatePath(const std::string& exeFolder)
{
    // "<prefix>/bin/quorlen_web" reads "<prefix>/share/quorlen_web/conf.ini".
    return std::filesystem::path(exeFolder).parent_path().string() + "/share/quorlen_web/conf.ini";
}

std::vector<std::string> PrepareFileFolders(const FileFolders& folders, const std::string& exeFolder)
{
    std::vector<std::string> unwritable;
    const std::string conf = folders.conf + "/conf.ini";
    std::string why = MakeWritableFolder(folders.conf, !folders.portable);
    if (why.empty() && !folders.portable) {
        struct stat st { };
        const std::string model = ConfTemplatePath(exeFolder);
        // lstat sees a dangling link as present, so the template is copied only where nothing has
        // the name at all. A missing template is not reported; the program then simply starts
        // without a conf.ini.
        if (::lstat(conf.c_str(), &st) != 0 && errno == ENOENT && ::stat(model.c_str(), &st) == 0) {
            std::error_code ec;
            std::filesystem::copy_file(model, conf, ec);
            if (ec)
                why = ec.message();
            else
                ::chmod(conf.c_str(), 0600);
        }
    }
    if (why.empty()) {
        // conf.ini is written whole into a new file of its folder, which then
        // takes its name; a file there that cannot be opened for writing is
        // said too (it is kept as it is).
        const int fd = ::open(conf.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // A conf.ini that does not exist is no failure, but a symbolic link is, since O_NOFOLLOW
        // makes the open fail.
        if (fd >= 0)
            ::close(fd);
        else if (errno != ENOENT)
            why = Reason(errno);
    }
    if (!why.empty())
        unwritable.push_back(conf + ": " + why);

    std::string logFolder = folders.logs;
    why = MakeWritableFolder(logFolder, !folders.portable);
    for (const char* sub : { "InOutLog", "AlarmLog" }) {
        const std::string folder = folders.logs + '/' + sub;
        struct stat st { };
        // A subfolder is checked only if it exists, and the first failure ends the checks, so the
        // log side adds at most one entry, naming the folder that refused.
        if (why.empty() && ::stat(folder.c_str(), &st) == 0 && !FolderWritable(folder)) {
            why = Reason(errno);
            logFolder = folder;
        }
    }
    if (!why.empty())
        unwritable.push_back(logFolder + ": " + why);
    return unwritable;
}
