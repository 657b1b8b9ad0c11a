#include "rules/monitorrules.h"

#include "app/model/records.h"
#include "app/support/numbers.h"

#include <cstdio>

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
    label.nNumber = ReadLeadingIntOrZero(number);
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
