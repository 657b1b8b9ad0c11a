/*
 * Filters a list of unwritable files down to those not yet said in this run, then says the rest
 * together in one text.
 */
#include "app/filewarnings.h"

#include "kit/seams.h"

#include <cstdio>
#include <set>

namespace {

// The path of a "<path>: <reason>" text.
std::string PathOf(const std::string& file)
{
    // The first ": " ends the path: "logs: denied" gives "logs", and a text without it counts
    // whole.
    const std::size_t colon = file.find(": ");
    return colon == std::string::npos ? file : file.substr(0, colon);
}

} // namespace

std::string UnwritableFilesText(const std::vector<std::string>& files)
{
    std::string text = "以下位置无法写入，程序的配置或日志将不能保存：";
    for (const std::string& file : files)
        text += "\n" + file;
    return text;
}

bool SayUnwritableFiles(QWidget* parent, const std::vector<std::string>& files)
{
    // Lives as long as the program and holds paths without reasons, so a path that fails again for
    // another reason stays unsaid.
    static std::set<std::string> said;
    std::vector<std::string> fresh;
    for (const std::string& file : files)
        if (said.insert(PathOf(file)).second)
            fresh.push_back(file);
    if (fresh.empty())
        return false;
    const std::string text = UnwritableFilesText(fresh);
    std::fprintf(stderr, "quorlen_web: %s\n", text.c_str());
    std::fflush(stderr);
    kit::MessageBox(parent, text, "商砼车调度管理", MB_OK | MB_ICONWARNING);
    return true;
}
