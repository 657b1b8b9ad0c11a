/*
 * Builds the text of script calls from a function name and text arguments. Every builder ends in
 * BuildScriptCall, which checks the name, then passes each argument either through
 * JsStringLiteral, which escapes it, or through IsScriptNumber, which lets it stand bare only as a
 * plain decimal. One refused part gives nullopt for the whole call, so a caller must test the
 * result before using it. The helpers for the heading and the marker action turn their input into
 * values without failing. Nothing here keeps state between calls.
 */
#include "app/support/scripttext.h"

#include "app/support/numbers.h"
#include "app/support/textutil.h"

#include <cstdio>

std::string JsStringLiteral(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up compare equal to 0xE2 and do not fall into the
        // control range below 0x20.
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        // Kept out of the literal so that the text can never close a script
        // element or an HTML comment around it.
        case '<':
            out += "\\x3C";
            break;
        case '>':
            out += "\\x3E";
            break;
        default:
            if (ch < 0x20 || ch == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", ch);
                out += buf;
            } else if (ch == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
                && (static_cast<unsigned char>(text[i + 2]) == 0xA8
                    || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                // U+2028 and U+2029 end a line in older script engines.
                out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                // The two bytes after 0xE2 belong to the escape just written; without the skip
                // they would follow it as stray bytes.
                i += 2;
            } else {
                // Other bytes from 0x80 up are copied one by one, which leaves UTF-8 characters
                // whole.
                out += static_cast<char>(ch);
            }
        }
    }
    out += '"';
    return out;
}

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether text is a script identifier: a letter, "_" or "$", then also digits.
bool IsIdentifier(const std::string& text)
{
    if (text.empty() || IsDigit(text[0]))
        return false;
    for (const char c : text)
        if (!(IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$'))
            return false;
    return true;
}

// Whether text[from, ...) is one or more digits up to end; returns the end.
std::size_t SkipDigits(const std::string& text, std::size_t from)
{
    while (from < text.size() && IsDigit(text[from]))
        ++from;
    return from;
}

} // namespace

// Stricter than the script's own grammar: "-1" and "120.05" pass, while "", "-", ".5", "1.", "+1"
// and "1e3" do not.
bool IsScriptNumber(const std::string& text)
{
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t intEnd = SkipDigits(text, i);
    if (intEnd == i)
        return false;
    if (intEnd == text.size())
        return true;
    if (text[intEnd] != '.')
        return false;
    const std::size_t fracEnd = SkipDigits(text, intEnd + 1);
    // Both tests are needed: the first refuses "1.", the second "1.2.3" or "1.5m".
    return fracEnd > intEnd + 1 && fracEnd == text.size();
}

// The name "f" with a quoted a and a bare 1 gives f("a",1); without arguments it gives f().
std::optional<std::string> BuildScriptCall(const std::string& name, const std::vector<ScriptArg>& args)
{
    if (!IsIdentifier(name))
        return std::nullopt;
    std::string call = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i)
            call += ",";
        if (args[i].quoted) {
            call += JsStringLiteral(args[i].text);
        } else {
            if (!IsScriptNumber(args[i].text))
                return std::nullopt;
            call += args[i].text;
        }
    }
    call += ")";
    return call;
}

// The result is a multiple of 45 from 0 to 315: 29 gives 0, 30 gives 45, and 350 becomes 360,
// which the last remainder turns into 0. A text that starts with no number counts as 0.
int VehicleHeading(const std::string& dirText)
{
    // Taken into 0..359 first, so that a negative or overlong heading is
    // rounded like the same direction within one turn (-100 is 260).
    const long long dir = (ReadLeadingLong(dirText) % 360 + 360) % 360;
    return static_cast<int>((dir + 15) / 45 * 45 % 360);
}

// The match is exact and case-sensitive; any other notice gives an empty text.
std::string MarkerRefreshAction(const std::string& notice)
{
    if (notice == "del")
        return "delete";
    if (notice == "add")
        return "add";
    if (notice == "modify")
        return "update";
    return std::string();
}

std::optional<std::string> PosVhcIconScript(const std::string& id, const std::string& lat, const std::string& lng,
    const std::string& posinfo, const std::string& code, const std::string& dirText)
{
    return BuildScriptCall("posVhcIcon",
        { { id }, { lat }, { lng }, { posinfo }, { code }, { "0" }, { "0" }, { "0" }, { "0" },
            { std::to_string(VehicleHeading(dirText)) }, { "0" } });
}

std::optional<std::string> RemoveVhcScript(const std::string& id)
{
    return BuildScriptCall("removeVhc", { { id } });
}

std::optional<std::string> PosCenter2Script(const std::string& lat, const std::string& lng)
{
    return BuildScriptCall("posCenter2", { { lat }, { lng } });
}

// The marker id goes in bare, so an id that is not a plain decimal gives nullopt.
std::optional<std::string> DelUserMarkerScript(const std::string& markerId)
{
    return BuildScriptCall(
        "delUserMarker", { { "1", false }, { "1", false }, { "1", false }, { "1", false }, { markerId, false } });
}

// Longitude comes before latitude here, the reverse of PosCenter2Script.
std::optional<std::string> CrileScript(const std::string& lng, const std::string& lat, const std::string& radius)
{
    return BuildScriptCall("crile", { { lng, false }, { lat, false }, { radius, false } });
}

std::optional<std::string> Crile2Script(
    const std::string& lng1, const std::string& lat1, const std::string& lng2, const std::string& lat2)
{
    return BuildScriptCall("crile2", { { lng1, false }, { lat1, false }, { lng2, false }, { lat2, false } });
}
