/*
 * Reads and writes single values in an ini file, and reads the page port from it with a default to
 * fall back on. Each call reads the whole file again, so nothing is cached between calls.
 * ReadConfValue and WriteConfValue share the same line parsing and name comparison, so a written
 * value is found again under the same section and key. A write changes or adds the one entry and
 * replaces the file as a whole.
 */
#include "app/net/confini.h"

#include "app/support/filefolders.h"
#include "app/support/logs.h"
#include "app/support/textutil.h"
#include "kit/clock.h"

#include <QSaveFile>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Folds ASCII letters alone, independent of the locale; the bytes of other UTF-8 characters must
// match exactly.
bool SameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The file's lines without their line ends, and whether a UTF-8 byte order
// mark stood before the first (it is not part of the line, and a write puts
// it back).
struct IniLines {
    std::vector<std::string> lines;
    bool byteOrderMark = false;
};

// A file that cannot be opened gives no lines, so a read finds nothing and a write starts a new
// file.
IniLines ReadLines(const std::string& path)
{
    IniLines file;
    std::vector<std::string>& lines = file.lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The file is opened as binary and getline removes just the "\n", so the "\r" of a Windows
        // line end is still there.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // Left in place, the mark would keep a "[name]" on the first line from being recognised as a
    // section.
    if (!lines.empty() && lines[0].compare(0, 3, kByteOrderMark) == 0) {
        lines[0].erase(0, 3);
        file.byteOrderMark = true;
    }
    return file;
}

// The section named by a "[name]" line, or false.
bool SectionOf(const std::string& line, std::string& name)
{
    const std::string t = TrimText(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    const std::size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    name = TrimText(t.substr(1, close - 1));
    return true;
}

// The key and value of a "key=value" line, or false.
bool KeyOf(const std::string& line, std::string& key, std::string& value)
{
    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c".
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = TrimText(line.substr(0, eq));
    if (key.empty() || key[0] == ';' || key[0] == '#')
        return false;
    value = TrimText(line.substr(eq + 1));
    return true;
}

} // namespace

std::string ConfIniPath()
{
    return ProgramConfFolder() + "/conf.ini";
}

std::string ReadConfValue(const std::string& path, const std::string& section, const std::string& key)
{
    bool inSection = false;
    std::string name, k, v;
    // The first match wins, also across repeated sections of the same name.
    for (const std::string& line : ReadLines(path).lines) {
        if (SectionOf(line, name))
            inSection = SameNoCase(name, section);
        else if (inSection && KeyOf(line, k, v) && SameNoCase(k, key))
            return v;
    }
    return std::string();
}

bool WriteConfValue(
    const std::string& path, const std::string& section, const std::string& key, const std::string& value)
{
    IniLines file = ReadLines(path);
    std::vector<std::string>& lines = file.lines;
    const std::string entry = key + "=" + value;
    bool inSection = false;
    bool done = false;
    std::size_t sectionEnd = std::string::npos; // after the section's last key line
    std::string name, k, v;
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        if (SectionOf(lines[i], name)) {
            // Stops at the next header, so a new key goes into the first matching section, where
            // ReadConfValue looks first.
            if (inSection)
                break;
            inSection = SameNoCase(name, section);
            // Starts right below the header, so an empty section can take the key. Blank and
            // comment lines after the last key stay below the new entry.
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection && KeyOf(lines[i], k, v)) {
            if (SameNoCase(k, key)) {
                lines[i] = entry;
                done = true;
            }
            sectionEnd = i + 1;
        }
    }
    if (!done) {
        if (sectionEnd != std::string::npos) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
        } else {
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        }
    }
    std::ostringstream out;
    if (file.byteOrderMark)
        out << kByteOrderMark;
    // Every line is written with "\r\n", including those that were read with a bare "\n".
    for (const std::string& line : lines)
        out << line << "\r\n";
    // Through a temporary file of its own beside it (made anew, so no link
    // in its place is followed), renamed over the file with the file's mode.
    QSaveFile saved(QString::fromStdString(path));
    if (!saved.open(QIODevice::WriteOnly))
        return false;
    const std::string text = out.str();
    // Returning without commit discards the temporary file and leaves the old one as it was.
    if (saved.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        return false;
    return saved.commit();
}

int ReadPagePort(const std::string& path)
{
    const std::string text = ReadConfValue(path, "login", "pageport");
    if (text.empty())
        return kDefaultPagePort;
    long port = 0;
    // Five characters at most keep the sum far from overflow. "70000" passes this test but fails
    // the range check, and "+80" stops at its sign; both are traced and give the default, while an
    // empty value gives it silently.
    bool digits = text.size() <= 5;
    for (std::size_t i = 0; digits && i < text.size(); ++i) {
        digits = text[i] >= '0' && text[i] <= '9';
        port = port * 10 + (text[i] - '0');
    }
    if (!digits || port < 1 || port > 65535) {
        WriteTraceLog("conf.ini pageport " + text + " is no port; the pages are opened on port "
            + std::to_string(kDefaultPagePort));
        return kDefaultPagePort;
    }
    return static_cast<int>(port);
}
