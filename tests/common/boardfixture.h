#pragma once

// A plant for the board tests: three plant areas and five sites, customers
// and contracts (one contract named like a customer, one of a customer that
// does not exist), seven tasks of every kind (vehicles out to the site, at
// the site, on the way back and waiting at the plant, a task without
// vehicles, a finished ERP task, one on the second page) and a task of a
// plant area that does not exist; busy, idle and repaired vehicles.

#include "sim/fixture.h"

#include <string>

namespace boardfixture {

// Task numbers.
inline const std::string kTask1 = "20261216001"; // 一号厂区, second page
inline const std::string kTask2 = "20261216002"; // 三号厂区, ERP, finished
inline const std::string kTask3 = "20261216003"; // 二号厂区, no vehicle
inline const std::string kTask4 = "20261216004"; // 三号厂区, one returning
inline const std::string kTask5 = "20261216005"; // 二号厂区, one at the site
inline const std::string kTask6 = "20261216006"; // 一号厂区, one waiting, one outbound
inline const std::string kTask7 = "20261216007"; // 一号厂区, outbound, at site, returning, unknown place
inline const std::string kTaskNoPlant = "20261216099"; // plant id 99, not a marker

sim::Fixture Make();

} // namespace boardfixture
