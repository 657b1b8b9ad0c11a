#pragma once

// The trucks' trips of the moving demo: every vehicle on a task drives from
// its plant to the site, unloads, drives back and ends its trip; idle
// vehicles are now and then sent to a task that still needs concrete. Each
// step changes the fixture and says what the server pushes: positions
// ("1007", with a trip event where a vehicle arrives, leaves or stands, none
// on the road) and the vehicles whose state changed ("1014").

#include "sim/fixture.h"

#include <json/json.h>

#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace sim {

class TruckTrips {
public:
    struct Step {
        std::vector<Json::Value> messages; // "1007", in order
        std::vector<std::string> changed; // vehicles whose state changed
        std::vector<TransportNote> finished; // notes of the trips that ended
    };

    static constexpr double kSpeedKmh = 40; // on the road
    static constexpr double kLoadSeconds = 60; // at the plant before leaving
    static constexpr double kUnloadSeconds = 120; // at the site
    static constexpr double kReportSeconds = 10; // between reports of a standing vehicle

    explicit TruckTrips(unsigned seed);

    // Adds to the plant a task of the day ("%Y-%m-%d") whose concrete is all
    // delivered: two trucks of its first plant area took it in the morning
    // and are back, so a dispatcher can take its receipt. Its number, the
    // highest of the plant's tasks; empty when the plant has no task, no
    // site for one or no two idle trucks there.
    static std::string AddFinishedTask(Fixture& fixture, const std::string& day);
    // Puts every truck not on a trip inside the plant area it stands nearest
    // to, come back from its last trip minutes apart before now (and not
    // before the day began).
    static void SettleIdleTrucks(Fixture& fixture, std::time_t now);

    // Advances the plant by seconds of plant time; now is the time text of
    // the reports.
    Step Advance(Fixture& fixture, double seconds, const std::string& now);

private:
    // ToPlant: sent from another plant area, it drives empty to its task's.
    enum class Phase { Idle, ToPlant, Loading, Outbound, Unloading, Returning };
    struct Trip {
        Phase phase = Phase::Idle;
        double timer = 0; // seconds spent in the phase
        double driven = 0; // km on the current leg
        double sinceReport = 1e9;
        double idleLimit = 0; // seconds idle before it may be sent out
        int fromPlant = 0; // ToPlant: the plant area it left
    };

    Trip& TripOf(const Fixture& fixture, const Vehicle& vehicle);
    void Move(Fixture& fixture, Vehicle& vehicle, Trip& trip, double seconds, const std::string& now, Step& step);
    void MaybeDispatch(Fixture& fixture, Vehicle& vehicle, Trip& trip, const std::string& now, Step& step);

    std::map<std::string, Trip> m_trips;
    std::mt19937 m_random;
};

} // namespace sim
