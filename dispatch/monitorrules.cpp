#include "dispatch/monitorrules.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

VehicleLabel ParseVehicleLabel(const std::string& text)
{
    VehicleLabel label;
    const std::size_t open = text.find('(');
    label.strPlate = text.substr(0, open);
    if (open == std::string::npos)
        return label;
    const std::string rest = text.substr(open + 1);
    const std::string number = rest.substr(0, rest.find(')'));
    // Read as a decimal integer: leading digits count, anything else gives 0.
    errno = 0;
    const long value = std::strtol(number.c_str(), nullptr, 10);
    if (errno == 0 && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        label.nNumber = static_cast<int>(value);
    return label;
}

std::string InternalNumberText(int number)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", number);
    return buf;
}

const std::vector<std::string>& VehicleKinds()
{
    // Sorted as the list sorts them (by their GBK bytes).
    static const std::vector<std::string> kinds = { "泵车", "铲车", "罐车" };
    return kinds;
}
