#include "rules/markerrules.h"

#include "app/model/loadrules.h"
#include "app/net/request.h"
#include "app/support/numbers.h"
#include "app/support/scripttext.h"

#include <cmath>
#include <utility>

namespace markerrules {

namespace {

// Metres to degrees of the square's side: the constants the map pages use,
// whatever the latitude.
constexpr double kLngPerMetre = 5.843374197996891e-06;
constexpr double kLatPerMetre = 4.504504504504505e-06;
constexpr double kPi = 3.141592653589793;

const std::string kFullWidthColon = "：";

// A text cut at its first ",": the part before it and the rest.
std::pair<std::string, std::string> SplitAtComma(const std::string& text)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return { text, std::string() };
    return { text.substr(0, comma), text.substr(comma + 1) };
}

Import Message(const char* text)
{
    Import import;
    import.strMessage = text;
    return import;
}

} // namespace

bool IsDecimalText(const std::string& text)
{
    return IsScriptNumber(text);
}

std::optional<std::string> RadiusProblem(const std::string& radius)
{
    if (!IsDecimalText(radius))
        return std::string(kNoRadius);
    return std::nullopt;
}

std::optional<PickedPoint> ReadPickedPoint(const std::string& value)
{
    const std::size_t colon = value.find(kFullWidthColon);
    if (colon == std::string::npos)
        return std::nullopt;
    const std::string rest = value.substr(colon + kFullWidthColon.size());
    auto [lng, afterLng] = SplitAtComma(rest);
    // The latitude ends at the next comma, if there is one.
    std::string lat = SplitAtComma(afterLng).first;
    return PickedPoint { std::move(lng), std::move(lat) };
}

Corners SquareAroundPoint(double lng, double lat, double radius)
{
    const double side = std::sqrt(kPi * radius * radius);
    const double d1 = side * kLngPerMetre;
    const double d2 = side * kLatPerMetre;
    return { FormatF(lng - d1), FormatF(lat + d2), FormatF(lng + d1), FormatF(lat - d2) };
}

Import ImportCircle(const std::string& latValue, const std::string& radius)
{
    if (latValue.empty())
        return Message(kNoPoint);
    const std::optional<PickedPoint> point = ReadPickedPoint(latValue);
    if (!point)
        return Message(kNoPoint);
    if (!IsDecimalText(point->strLng) || !IsDecimalText(point->strLat) || !IsDecimalText(radius))
        return Message(kBadCoordinates);
    const std::optional<std::string> script = CrileScript(point->strLng, point->strLat, radius);
    if (!script)
        return Message(kBadCoordinates);
    Import import;
    import.corners
        = SquareAroundPoint(ReadLeadingReal(point->strLng), ReadLeadingReal(point->strLat), ReadLeadingReal(radius));
    import.strScript = *script;
    return import;
}

Import ImportRectangle(const std::optional<std::string>& zuoshang, const std::optional<std::string>& youxia)
{
    if (!zuoshang || zuoshang->empty() || !youxia || youxia->empty())
        return Message(kNoRectangle);
    auto [lng1, lat1] = SplitAtComma(*zuoshang);
    auto [lng2, lat2] = SplitAtComma(*youxia);
    for (const std::string* text : { &lng1, &lat1, &lng2, &lat2 })
        if (!IsDecimalText(*text))
            return Message(kBadCoordinates);
    Import import;
    import.corners = { std::move(lng1), std::move(lat1), std::move(lng2), std::move(lat2) };
    return import;
}

std::optional<std::string> ShowRectangleScript(const Corners& c)
{
    return Crile2Script(c.strLng1, c.strLat1, c.strLng2, c.strLat2);
}

Json::Value MarkerCheckRequest(const MarkerRecord& marker)
{
    Json::Value body(Json::objectValue);
    body["competence"] = marker.competence;
    body["number"] = marker.id.str();
    return MakeRequest("biaozhu", "4", body, kSessionMembers | kWithKey);
}

Json::Value MarkerDeleteRequest(const MarkerRecord& marker)
{
    Json::Value body(Json::objectValue);
    body["number"] = marker.id.str();
    body["type"] = marker.flag.str();
    return MakeRequest("biaozhu", "3", body, kSessionMembers | kWithUserId | kWithKey);
}

std::string KindText(const std::string& flag)
{
    if (flag == "0")
        return "厂区";
    if (flag == "1")
        return "工地";
    return std::string();
}

} // namespace markerrules
