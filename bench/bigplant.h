#pragma once

// A large plant for the benchmarks, scale times the size of a big customer:
// at scale 1, 2,000 customers, 5,000 contracts, 60 tasks, 300 markers (10
// plant areas, the rest sites), 5,000 transport notes (the day's trips of the
// vehicles on a task), 2,000 vehicles in 20 groups (a third on a task) and
// 1,000 drivers. The texts look like the real ones: Chinese names,
// addresses and plates.

#include "sim/fixture.h"

#include <json/json.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bench {

sim::Fixture BigPlant(int scale);

// A stream of position reports ("1007") of the plant's vehicles, as the
// server writes them (one object after another, GBK): vehicles at random,
// each report a little further along, now and then with the trip object of
// a vehicle inside its site or plant (no arrival or departure, which would
// be announced). The same seed gives the same stream.
struct PushStream {
    std::string bytes;
    std::size_t messages = 0;
};
PushStream PositionStream(const sim::Fixture& plant, std::size_t count, std::uint32_t seed);

// Read sizes from 1 to maxRead bytes that add up to total.
std::vector<std::size_t> ReadSizes(std::size_t total, std::size_t maxRead, std::uint32_t seed);

} // namespace bench
