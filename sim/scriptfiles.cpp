/*
 * Reads one file of a known script library from the folder under root that bears the library's
 * name, and answers with its bytes and content type. The request is checked first as text, against
 * the table and the plain name rule, then on disk with links followed. A refusal returns early
 * with a line of text saying why, in place of the file.
 */
#include "sim/scriptfiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace sim {
namespace {

namespace fs = std::filesystem;

struct Library {
    const char* name;
    const char* package;
};

constexpr Library kLibraries[] = {
    { "leaflet", "libjs-leaflet" },
    { "chart.js", "libjs-chart.js" },
};

// "images/marker-icon.png": plain names between single slashes.
bool PlainPath(const std::string& file)
{
    if (file.empty() || file.size() > 200)
        return false;
    std::size_t start = 0;
    while (start <= file.size()) {
        const std::size_t end = std::min(file.find('/', start), file.size());
        // Empty names and names with a leading dot are refused, so "..", "a//b" and "a/" all fail.
        // For "a/" the second round starts at 2, the text's end, where end equals start and
        // file[start] is not looked at.
        if (end == start || file[start] == '.')
            return false;
        for (std::size_t i = start; i < end; ++i) {
            const char c = file[i];
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                || c == '-' || c == '_';
            if (!plain)
                return false;
        }
        start = end + 1;
    }
    return true;
}

std::string TypeOf(const std::string& file)
{
    const std::string ext = fs::path(file).extension().string();
    if (ext == ".js" || ext == ".mjs")
        return "application/javascript; charset=utf-8";
    if (ext == ".css")
        return "text/css; charset=utf-8";
    if (ext == ".png")
        return "image/png";
    if (ext == ".svg")
        return "image/svg+xml";
    if (ext == ".map")
        return "application/json; charset=utf-8";
    return "application/octet-stream";
}

ScriptFile Missing(std::string why)
{
    ScriptFile out;
    out.body = std::move(why) + "\n";
    out.type = "text/plain; charset=utf-8";
    return out;
}

} // namespace

ScriptFile ReadScriptFile(const std::string& root, const std::string& library, const std::string& file)
{
    const Library* known = nullptr;
    for (const Library& l : kLibraries)
        if (library == l.name)
            known = &l;
    if (!known || !PlainPath(file))
        return Missing("not served: /javascript/" + library + "/" + file);

    const fs::path folder = fs::path(root) / known->name;
    const fs::path wanted = folder / file;
    const std::string install = " (the package " + std::string(known->package) + " installs it; scripts/setup does)";
    std::error_code error;
    // The folder and the file as they really are, links followed: the file
    // must still be inside the folder.
    const fs::path realFolder = fs::canonical(folder, error);
    // canonical fails for a path that does not exist, so a library that is not installed ends
    // here.
    if (error)
        return Missing("missing: " + folder.string() + install);
    const fs::path realFile = fs::canonical(wanted, error);
    if (error || !fs::is_regular_file(realFile, error))
        return Missing("missing: " + wanted.string() + install);
    // From /r/leaflet to /r/other/x.js the relative path is ../other/x.js, so its first part tells
    // that a link led out of the folder.
    const fs::path inside = realFile.lexically_relative(realFolder);
    if (inside.empty() || *inside.begin() == "..")
        return Missing("not served: " + wanted.string() + " is outside " + realFolder.string());

    std::ifstream in(realFile, std::ios::binary);
    if (!in)
        return Missing("unreadable: " + wanted.string());
    ScriptFile out;
    out.status = 200;
    out.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Taken from the name asked for; a link's target may have another extension.
    out.type = TypeOf(file);
    return out;
}

} // namespace sim
