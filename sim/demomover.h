#pragma once

// The moving demo plant, one tick at a time: the trucks advance
// (TruckTrips), and every few minutes of plant time another desk adds a
// task or changes a customer. Not guarded: the server holds its lock
// around every call.

#include "sim/fixture.h"
#include "sim/trucktrips.h"

#include <random>
#include <string>

namespace sim {

class DemoMover {
public:
    enum class OtherDesk { Idle, AddsTask, ChangesCustomer };
    // What one tick brought.
    struct Tick {
        TruckTrips::Step step;
        OtherDesk otherDesk = OtherDesk::Idle;
        unsigned pick = 0; // the other desk's choice of contract, plant area or customer
    };

    // Each tick advances the plant by seconds of plant time.
    DemoMover(unsigned seed, double seconds);

    // Advances the plant by one tick; now is the time text of the reports.
    Tick Advance(Fixture& fixture, const std::string& now);

private:
    // The other desk adds tasks while the plant has fewer than this many
    // that still need concrete.
    static constexpr int kFewOpenTasks = 12;

    TruckTrips m_plant;
    const double m_seconds;
    std::mt19937 m_otherDesk;
    // The other desk's first change comes after two minutes of plant time,
    // the next ones every three.
    double m_untilOtherDesk = 120;
    bool m_addTask = true;
};

} // namespace sim
