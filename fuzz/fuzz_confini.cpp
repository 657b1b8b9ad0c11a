// conf.ini: any file content read for the keys the client reads; then a key
// written into it and read back, and every other key it held unchanged.
#include "app/net/confini.h"
#include "app/support/numbers.h"
#include "app/support/textutil.h"
#include "support/fuzzsupport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

const std::string& IniPath()
{
    static const std::string path = [] {
        char folder[] = "/tmp/quorlen-fuzz-XXXXXX";
        const char* made = mkdtemp(folder);
        fuzz::Require(made != nullptr, "a temporary folder");
        return std::string(made) + "/conf.ini";
    }();
    return path;
}

// A section or key name that a "[name]" or "name=" line can hold: no line
// break, no "=", no "]", no blanks at its ends, not a comment.
std::string Name(FuzzedDataProvider& in)
{
    static const char* const kLetters[] = { "a", "b", "X", "Z", "0", "9", "_", ".", "-", "登", "录", "P" };
    std::string s = in.ConsumeBool() ? "login" : "";
    const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(s.empty() ? 1 : 0, 6);
    for (std::size_t i = 0; i < n; ++i)
        s += kLetters[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kLetters) - 1)];
    return s;
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string section = Name(in);
    const std::string key = Name(in);
    std::string value = in.ConsumeRandomLengthString(40);
    for (char& c : value) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = '_';
    }
    // Blanks around a value are not part of it.
    value = TrimText(value);
    const std::string content = in.ConsumeRemainingBytesAsString();
    {
        std::ofstream f(IniPath(), std::ios::binary | std::ios::trunc);
        f << content;
    }

    static const char* const kKeys[][2] = { { "login", "ServerIP" }, { "login", "ServerPort" },
        { "login", "SendServer" }, { "login", "SendPort" }, { "login", "user" }, { "setting", "rows" } };
    std::string before[std::size(kKeys)];
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        before[i] = ReadConfValue(IniPath(), kKeys[i][0], kKeys[i][1]);
        (void)ReadLeadingInt(before[i]);
    }

    if (WriteConfValue(IniPath(), section, key, value)) {
        fuzz::Require(ReadConfValue(IniPath(), section, key) == value, "a written key reads back");
        for (std::size_t i = 0; i < std::size(kKeys); ++i) {
            if (SameNoCase(section, kKeys[i][0]) && SameNoCase(key, kKeys[i][1]))
                continue;
            fuzz::Require(ReadConfValue(IniPath(), kKeys[i][0], kKeys[i][1]) == before[i],
                "writing a key leaves the others as they were");
        }
    }
    std::remove(IniPath().c_str());
    return 0;
}
