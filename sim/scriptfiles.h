#pragma once

// The browser libraries the pages load, served from the folder where Debian
// installs them (libjs-leaflet, libjs-chart.js): the pages ask for
// "/javascript/<library>/<file>", as Debian's web servers name that folder,
// and nothing is loaded from an outside address.

#include <string>

namespace sim {

// Where Debian puts its browser libraries.
inline constexpr const char* kScriptRoot = "/usr/share/javascript";

struct ScriptFile {
    int status = 404;
    std::string body; // the file, or why there is none
    std::string type; // the content type
};

// The file of a library, read when asked for: only the libraries "leaflet"
// and "chart.js", only names of letters, digits, ".", "-" and "_" that do
// not begin with ".", only a regular file inside the library's folder under
// root. Anything else is 404 with a text that says why.
ScriptFile ReadScriptFile(const std::string& root, const std::string& library, const std::string& file);

} // namespace sim
