/*
 * Works out where a vehicle icon starts on its card, writes numbers as fixed text, and judges
 * whether a load's reply can be taken. The functions keep no state between calls. In a reply, the
 * first line that parses to a JSON object settles the answer, and later lines go unread.
 */
#include "app/model/loadrules.h"

#include "app/support/jsonutil.h"
#include "app/support/numbers.h"
#include "kit/gbk.h"

#include <charconv>
#include <cmath>

namespace {

// A per cent kept inside 1..99: 99 from 100 on, 1 up to 0.
int Clamped(double percent)
{
    // Written as a negation so that NaN also gives 99 and never reaches the cast. Callers pass
    // whole values; a fraction such as 0.5 would be cast to 0.
    if (!(percent < 100))
        return 99;
    if (percent <= 0)
        return 1;
    return static_cast<int>(percent);
}

} // namespace

IconPlace InitialIconPlace(const std::string& mark, int flag, double distance, const std::string& route,
    const std::string& siteName, const std::string& plantName)
{
    const double routeKm = ReadLeadingReal(route);
    IconPlace place;
    if (mark == siteName) {
        if (flag == 1 || flag == 3) {
            place = { 1, 100 };
        } else if (flag == 2) {
            // On the way back: what is left of the way from the site.
            place.phase = 2;
            // With a 20 km route and 5 km driven, 100 - 25 gives 75. A route of 0.1 km or less
            // skips the division.
            place.progress = routeKm <= 0.1 ? 99 : Clamped(100 - std::trunc(distance * 100 / routeKm));
        } else {
            place = { 1, 1 };
        }
    } else if (mark == plantName) {
        if (flag == 1 || flag == 3)
            place = { 2, 0 };
        else if (flag == 2)
            place = { 1, routeKm <= 0.1 ? 1 : Clamped(std::trunc(distance * 100 / routeKm)) };
        else
            place = { 2, 99 };
    }
    // A mark that matches neither name keeps the defaults, phase 1 and progress 1.
    return place;
}

std::string FormatF(double value)
{
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    if (ec != std::errc())
        return "0.000000";
    return std::string(text, end);
}

std::string AllDataFailure(const std::vector<std::string_view>& documents)
{
    bool bAnyLine = false;
    for (std::string_view line : documents) {
        if (line.find_first_not_of(" \t\r\n") == std::string_view::npos)
            continue;
        bAnyLine = true;
        Json::Value root;
        if (!kit::IsValidUtf8(line) || !ParseJson(line, root) || !root.isObject())
            continue;
        // The first document that reads decides.
        const Json::Value& header = root["header"];
        if (header.isObject() && header["obj"].isString() && !header["obj"].asString().empty())
            return {};
        const Json::Value* result = &root["result"];
        const Json::Value* msg = &root["msg"];
        if (result->isNull() && root["body"].isObject()) {
            result = &root["body"]["result"];
            msg = &root["body"]["msg"];
        }
        // No result at all counts as accepted; one that is not a string, such as the number 0,
        // counts as refused.
        if (result->isNull() || (result->isString() && result->asString() == "success"))
            return {};
        if (msg->isString() && !msg->asString().empty())
            return msg->asString();
        return kLoadRefused;
    }
    // A plant with nothing in it sends nothing.
    return bAnyLine ? kLoadUnreadable : std::string();
}
