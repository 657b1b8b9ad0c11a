#pragma once

// Script texts for the map pages: JavaScript string literals, whole calls of
// a named function, and the argument rules of the map functions.

#include <optional>
#include <string>
#include <vector>

// A text as a JavaScript string literal in double quotes; whatever the text
// holds, the literal stays one literal that yields the text.
std::string JsStringLiteral(const std::string& text);

// Whether a text is a plain decimal number ("-12", "3.5"), which may stand
// unquoted in a script.
bool IsScriptNumber(const std::string& text);

// One argument of a script call: a text passed as a string literal, or a
// number passed as it is.
struct ScriptArg {
    std::string text;
    bool quoted = true;
};

// "name(arg, arg, ...)". Nothing when the name is not a script identifier or
// an unquoted argument is not a number: such a call is not made.
std::optional<std::string> BuildScriptCall(const std::string& name, const std::vector<ScriptArg>& args);

// The heading the map draws a vehicle with: the direction in degrees taken
// into 0..359, then rounded to one of the eight points, 0 to 315 (a point
// holds from 15 degrees before it to 30 after it).
int VehicleHeading(const std::string& dirText);

// The action word of markerRefresh for a change notice ("del", "add",
// "modify"); empty for any other notice.
std::string MarkerRefreshAction(const std::string& notice);

// The scripts of the map functions called as whole script texts.
std::optional<std::string> PosVhcIconScript(const std::string& id, const std::string& lat, const std::string& lng,
    const std::string& posinfo, const std::string& code, const std::string& dirText);
std::optional<std::string> RemoveVhcScript(const std::string& id);
std::optional<std::string> PosCenter2Script(const std::string& lat, const std::string& lng);
std::optional<std::string> DelUserMarkerScript(const std::string& markerId);
std::optional<std::string> CrileScript(const std::string& lng, const std::string& lat, const std::string& radius);
std::optional<std::string> Crile2Script(
    const std::string& lng1, const std::string& lat1, const std::string& lng2, const std::string& lat2);
