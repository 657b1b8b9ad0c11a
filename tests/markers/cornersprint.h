#pragma once

// How a test failure shows the form's corners.

#include "rules/markerrules.h"

#include <ostream>

namespace markerrules {

inline void PrintTo(const Corners& c, std::ostream* os)
{
    *os << "(" << c.strLng1 << ", " << c.strLat1 << ") (" << c.strLng2 << ", " << c.strLat2 << ")";
}

} // namespace markerrules
