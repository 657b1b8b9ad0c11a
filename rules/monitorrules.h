#pragma once

// The monitor page's rules apart from the page: the vehicle tree's item
// text, and the number and kinds of the vehicle edit dialog.

#include <string>
#include <vector>

// A vehicle item's text, "plate(number)": the plate is the text before the
// first "(", the number what stands between it and the next ")" read as a
// decimal integer (0 when it is none). A text without "(" is all plate.
struct VehicleLabel {
    std::string strPlate;
    int nNumber = 0;
};
VehicleLabel ParseVehicleLabel(const std::string& text);

// The internal number as the server keeps it: three digits, zero-padded
// ("%03d": 7 gives "007").
std::string InternalNumberText(int number);

// The three vehicle kinds of the edit dialog's list, in its sorted order.
const std::vector<std::string>& VehicleKinds();
