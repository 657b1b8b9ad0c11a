#include "app/model/loadrules.h"

#include "app/support/numbers.h"

#include <charconv>
#include <cmath>

namespace {

// A per cent kept inside 1..99: 99 from 100 on, 1 up to 0.
int Clamped(double percent)
{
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
