/*
 * Moves the fixture's trucks through loading, driving, unloading and returning as plant time
 * passes. For each vehicle Advance lets TripOf find or rebuild the trip state, and Move carries it
 * forward, writes position, times and trip event into the vehicle and collects messages, changed
 * vehicles and ended trips in the Step. An idle truck may get a task from MaybeDispatch, while a
 * dispatch made elsewhere is noticed through the vehicle's note. Trip state stays in m_trips
 * between steps; AddFinishedTask and SettleIdleTrucks change the fixture without touching it.
 */
#include "sim/trucktrips.h"
#include "sim/numbers.h"

#include "sim/documents.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Treats the ground as flat, shrinking degrees of longitude by the cosine of the mean latitude.
// Points 0.01 degrees of latitude apart are about 1.11 km apart.
double DistanceKm(double lat1, double lng1, double lat2, double lng2)
{
    const double metresPerDegree = 111198.9233214825;
    const double dy = (lat2 - lat1) * metresPerDegree;
    const double dx = (lng2 - lng1) * metresPerDegree * std::cos((lat1 + lat2) * 0.5 * kPi / 180);
    return 0.001 * std::sqrt(dx * dx + dy * dy);
}

// East goes first into atan2, so 0 is north and 90 is east. Due west gives -90, which adding 360
// and taking the remainder turn into 270.
int Heading(double lat1, double lng1, double lat2, double lng2)
{
    const double dy = lat2 - lat1;
    const double dx = (lng2 - lng1) * std::cos(lat1 * kPi / 180);
    const double degrees = std::atan2(dx, dy) * 180 / kPi;
    return (static_cast<int>(std::lround(degrees)) + 360) % 360;
}

// lat1 is the northern edge and lat2 the southern, lng1 the western and lng2 the eastern; a point
// on an edge counts as inside.
bool Inside(const Marker& m, double lat, double lng)
{
    return lat <= m.lat1 && lat >= m.lat2 && lng >= m.lng1 && lng <= m.lng2;
}

// The plant area the vehicle stands in, else the first plant area.
const Marker* PlantAt(const Fixture& f, const Vehicle& v)
{
    const Marker* first = nullptr;
    for (const Marker& m : f.markers) {
        if (m.flag != 0)
            continue;
        if (Inside(m, v.lat, v.lng))
            return &m;
        if (!first)
            first = &m;
    }
    return first;
}

// Kilometres of one leg: the task's own distance when above 0.1, else the straight line but at
// least 0.5. It is never zero, so Move can divide by it.
double LegKm(const Task& task, const Marker& plant, const Marker& site)
{
    const double route = LeadingNumber(task.distance);
    if (route > 0.1)
        return route;
    return std::max(0.5, DistanceKm(plant.CentreLat(), plant.CentreLng(), site.CentreLat(), site.CentreLng()));
}

void StandAt(Vehicle& v, const Marker& m)
{
    v.lat = m.CentreLat();
    v.lng = m.CentreLng();
    v.veo = 0;
    v.posinfo = m.name;
}

// In Move, flag 1 is an arrival at the marker, 2 leaving or driving away from it, 3 standing in
// it. TripOf reads these fields back to resume a trip.
void Event(Vehicle& v, int flag, const Marker& m, double distance)
{
    v.flag = flag;
    v.mark = m.name;
    v.distance = distance;
}

} // namespace

TruckTrips::TruckTrips(unsigned seed)
    : m_random(seed)
{
}

// Adds a task of 20, then dispatches and ends two loads of 10 with times on the given day. Returns
// empty, with the fixture unchanged, when a task, contract, site or second idle truck in the plant
// area is lacking.
std::string TruckTrips::AddFinishedTask(Fixture& f, const std::string& day)
{
    if (f.tasks.empty() || f.contracts.empty())
        return {};
    // The other fields as the plant's first task has them; the last
    // contract's project (the run command's plant has no open task of it).
    Task task = f.tasks.front();
    const Contract& contract = f.contracts.back();
    task.ht_num = contract.bianhao;
    task.ht_name = contract.ht_name;
    const Marker* plant = f.PlantOf(task);
    const Marker* site = f.SiteOf(task);
    std::vector<std::string> trucks;
    for (const Vehicle& v : f.vehicles) {
        if (plant && v.state == "空闲" && !f.FindNoteOfVehicle(v.id) && Inside(*plant, v.lat, v.lng))
            trucks.push_back(v.id);
    }
    // Without a plant area no truck was collected, so this test also guards the use of plant
    // below.
    if (!site || trucks.size() < 2)
        return {};
    double last = 0;
    for (const Task& t : f.tasks)
        last = std::max(last, LeadingNumber(t.bianhao));
    task.bianhao = std::to_string(static_cast<long long>(last) + 1);
    task.gd_name = site->name;
    task.distance = StraightRouteText(*plant, *site);
    task.remark.clear();
    task.guliang = "20";
    task.Complete = "0";
    task.altime = "0";
    f.tasks.push_back(task);
    std::string error;
    f.Dispatch(trucks[0], task.bianhao, 10, {}, {}, {}, error, day + " 07:00:00");
    f.Dispatch(trucks[1], task.bianhao, 10, {}, {}, {}, error, day + " 07:10:00");
    f.EndTrip(trucks[0], false, day + " 07:50:00");
    f.EndTrip(trucks[1], false, day + " 08:00:00");
    return task.bianhao;
}

// Puts each truck without a trip at the centre of its nearest plant area and dates its last finish
// and position shortly before now.
void TruckTrips::SettleIdleTrucks(Fixture& f, std::time_t now)
{
    std::vector<Vehicle*> idle;
    for (Vehicle& v : f.vehicles) {
        if (v.state != "执行中" && !f.FindNoteOfVehicle(v.id))
            idle.push_back(&v);
    }
    // Minutes apart, but not before the day began.
    std::tm day {};
    localtime_r(&now, &day);
    const std::time_t sinceMidnight = day.tm_hour * 3600 + day.tm_min * 60 + day.tm_sec;
    for (std::size_t k = 0; k < idle.size(); ++k) {
        Vehicle& v = *idle[k];
        // Offsets are 12, 15, 18 minutes and so on. One that would reach past midnight becomes a
        // share of the time since midnight instead: at 00:10 three trucks get 150, 300 and 450
        // seconds.
        std::time_t before = static_cast<std::time_t>(60 * (12 + 3 * k));
        if (before > sinceMidnight)
            before = sinceMidnight * static_cast<std::time_t>(k + 1) / static_cast<std::time_t>(idle.size() + 1);
        // The nearest plant area: the one it stands in, if any.
        const Marker* plant = nullptr;
        double best = 1e18;
        for (const Marker& m : f.markers) {
            const double d = DistanceKm(v.lat, v.lng, m.CentreLat(), m.CentreLng());
            if (m.flag == 0 && d < best) {
                best = d;
                plant = &m;
            }
        }
        if (!plant)
            return;
        StandAt(v, *plant);
        const std::time_t back = now - before;
        std::tm parts {};
        localtime_r(&back, &parts);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
        v.finishtime = text;
        v.gpstime = text;
    }
}

// Makes the trip state on first sight of a vehicle. One that already has a note resumes from its
// last event: the site as mark, flag 2 and distance 3.5 give Returning with 3.5 km driven; flag 2
// with another mark gives Outbound.
TruckTrips::Trip& TruckTrips::TripOf(const Fixture& f, const Vehicle& v)
{
    auto it = m_trips.find(v.id);
    if (it != m_trips.end())
        return it->second;
    Trip trip;
    const TransportNote* note = f.FindNoteOfVehicle(v.id);
    const Task* task = note ? f.FindTask(note->rwdID) : nullptr;
    const Marker* site = task ? f.SiteOf(*task) : nullptr;
    if (note && task && site) {
        const bool atSite = v.mark == site->name;
        if (atSite && v.flag == 2) {
            trip.phase = Phase::Returning;
            trip.driven = v.distance;
        } else if (atSite) {
            trip.phase = Phase::Unloading;
        } else if (v.flag == 2) {
            trip.phase = Phase::Outbound;
            trip.driven = v.distance;
        } else {
            trip.phase = Phase::Loading;
        }
    }
    trip.idleLimit = std::uniform_real_distribution<double>(60, 240)(m_random);
    return m_trips.emplace(v.id, trip).first->second;
}

TruckTrips::Step TruckTrips::Advance(Fixture& fixture, double seconds, const std::string& now)
{
    Step step;
    for (std::size_t i = 0; i < fixture.vehicles.size(); ++i) {
        Vehicle& v = fixture.vehicles[i];
        Trip& trip = TripOf(fixture, v);
        Move(fixture, v, trip, seconds, now, step);
    }
    return step;
}

// Brings the phase in line with the vehicle's note, runs the case for that phase, then decides
// whether to report. One case runs per step, so a long step cannot jump over unloading; time
// beyond a phase's end is dropped.
void TruckTrips::Move(Fixture& f, Vehicle& v, Trip& trip, double seconds, const std::string& now, Step& step)
{
    const TransportNote* note = f.FindNoteOfVehicle(v.id);
    const Task* task = note ? f.FindTask(note->rwdID) : nullptr;
    const Marker* plant = task ? f.PlantOf(*task) : nullptr;
    const Marker* site = task ? f.SiteOf(*task) : nullptr;
    if (!plant || !site) {
        // No trip that can be driven (or it was ended elsewhere): stand in
        // the plant.
        if (trip.phase != Phase::Idle) {
            trip = Trip {};
            trip.idleLimit = std::uniform_real_distribution<double>(60, 240)(m_random);
        }
    } else if (trip.phase == Phase::Idle) {
        // Dispatched elsewhere (by a dispatcher): it loads where it stands,
        // or first drives to its task's plant area.
        trip.timer = 0;
        trip.driven = 0;
        const Marker* at = PlantAt(f, v);
        // PlantAt may have fallen back to the first plant area, so only a truck really inside
        // another one drives over; otherwise it is put straight into its task's plant area.
        if (at && at != plant && Inside(*at, v.lat, v.lng)) {
            trip.phase = Phase::ToPlant;
            trip.fromPlant = at->id;
        } else {
            trip.phase = Phase::Loading;
            StandAt(v, *plant);
        }
    }

    const Phase before = trip.phase;
    trip.timer += seconds;
    trip.sinceReport += seconds;
    const double leg = plant && site ? LegKm(*task, *plant, *site) : 0;
    bool moving = false;
    bool onTheRoad = false; // a report between plant and site carries no trip event
    v.gpstime = now;
    switch (trip.phase) {
    case Phase::Idle:
        if (const Marker* at = PlantAt(f, v)) {
            if (!Inside(*at, v.lat, v.lng))
                StandAt(v, *at); // a trip ended on the road: back in the plant
            Event(v, 3, *at, 0);
            v.posinfo = at->name;
        }
        v.states = "ACC熄火";
        v.veo = 0;
        MaybeDispatch(f, v, trip, now, step);
        break;
    case Phase::ToPlant: {
        const Marker* from = f.FindMarker(trip.fromPlant);
        if (!from)
            from = plant;
        const double way
            = std::max(0.5, DistanceKm(from->CentreLat(), from->CentreLng(), plant->CentreLat(), plant->CentreLng()));
        // Must be read before driven grows: only the step that starts from zero reports the
        // departure.
        const bool leaving = trip.driven == 0;
        trip.driven += kSpeedKmh * seconds / 3600;
        const double share = std::min(1.0, trip.driven / way);
        v.lat = from->CentreLat() + (plant->CentreLat() - from->CentreLat()) * share;
        v.lng = from->CentreLng() + (plant->CentreLng() - from->CentreLng()) * share;
        v.dir = Heading(from->CentreLat(), from->CentreLng(), plant->CentreLat(), plant->CentreLng());
        v.veo = 40;
        v.states = "ACC点火";
        v.posinfo = "前往" + plant->name;
        moving = true;
        if (share < 1) {
            Event(v, 2, *from, trip.driven);
            onTheRoad = !leaving; // the first report leaves its plant area
            break;
        }
        StandAt(v, *plant);
        Event(v, 1, *plant, 0); // arrives at the task's plant area
        trip.phase = Phase::Loading;
        trip.timer = 0;
        trip.driven = 0;
        break;
    }
    case Phase::Loading:
        StandAt(v, *plant);
        v.states = "ACC点火";
        Event(v, 3, *plant, 0);
        if (trip.timer >= kLoadSeconds) {
            trip.phase = Phase::Outbound;
            trip.timer = 0;
            trip.driven = 0;
            Event(v, 2, *plant, 0); // leaves the plant
            v.outFacTime = now;
            v.intoBulTime.clear();
            v.outBulTime.clear();
            v.backFacTime.clear();
            v.unloadingTime.clear();
            v.lastUnloadingTime.clear();
        }
        break;
    case Phase::Unloading:
        StandAt(v, *site);
        v.states = "ACC点火,反转";
        Event(v, 3, *site, leg);
        v.lastUnloadingTime = now;
        if (trip.timer >= kUnloadSeconds) {
            trip.phase = Phase::Returning;
            trip.timer = 0;
            trip.driven = 0;
            v.states = "ACC点火";
            Event(v, 2, *site, 0); // leaves the site
            v.outBulTime = now;
        }
        break;
    case Phase::Outbound:
    case Phase::Returning: {
        const bool out = trip.phase == Phase::Outbound;
        const Marker& from = out ? *plant : *site;
        const Marker& to = out ? *site : *plant;
        trip.driven += kSpeedKmh * seconds / 3600;
        // With a leg of 10 km and 2.5 km driven the truck stands a quarter of the way along the
        // straight line between the centres. The cap at 1 keeps a long step from overshooting.
        const double share = std::min(1.0, trip.driven / leg);
        v.lat = from.CentreLat() + (to.CentreLat() - from.CentreLat()) * share;
        v.lng = from.CentreLng() + (to.CentreLng() - from.CentreLng()) * share;
        v.dir = Heading(from.CentreLat(), from.CentreLng(), to.CentreLat(), to.CentreLng());
        v.veo = std::round(std::uniform_real_distribution<double>(32, 46)(m_random));
        v.states = "ACC点火";
        if (std::uniform_real_distribution<double>(0, 1)(m_random) < 0.003) {
            v.veo = 68;
            v.states = "ACC点火,超速报警";
        }
        v.posinfo = (out ? "前往" : "返回") + to.name;
        moving = true;
        if (share < 1) {
            Event(v, 2, from, trip.driven);
            // The departure was already reported by the step that ended loading or unloading, so
            // reports here leave the trip event out.
            onTheRoad = true;
            break;
        }
        StandAt(v, to);
        Event(v, 1, to, leg); // arrives
        trip.timer = 0;
        trip.driven = 0;
        if (out) {
            trip.phase = Phase::Unloading;
            v.states = "ACC点火,反转";
            v.intoBulTime = now;
            v.unloadingTime = now;
        } else {
            v.backFacTime = now;
            // Back at the plant: the trip ends.
            trip.phase = Phase::Idle;
            trip.idleLimit = std::uniform_real_distribution<double>(60, 240)(m_random);
            v.states = "ACC熄火";
            // Built before EndTrip runs, so it describes the truck as it arrived. The return below
            // skips the common report, which would send a second message.
            step.messages.push_back(PositionMessage(v, true));
            trip.sinceReport = 0;
            if (std::optional<TransportNote> ended = f.EndTrip(v.id, false, now))
                step.finished.push_back(*ended);
            step.changed.push_back(v.id);
            return;
        }
        break;
    }
    }
    // A moving truck reports every step, a standing one when its phase changes or kReportSeconds
    // have passed since its last report.
    if (moving || trip.phase != before || trip.sinceReport >= kReportSeconds) {
        step.messages.push_back(PositionMessage(v, !onTheRoad));
        trip.sinceReport = 0;
    }
}

// Gives a truck whose waiting spell is over a random open task of its plant area. The change to
// Loading makes Move send a report.
void TruckTrips::MaybeDispatch(Fixture& f, Vehicle& v, Trip& trip, const std::string& now, Step& step)
{
    if (v.state != "空闲" || trip.timer < trip.idleLimit)
        return;
    std::size_t busy = 0;
    for (const Vehicle& other : f.vehicles)
        busy += other.state == "执行中" ? 1 : 0;
    // Compares with three quarters in whole numbers: of 10 trucks, 7 busy give 28 against 30 and
    // allow another, 8 give 32 and do not.
    if (busy * 4 >= f.vehicles.size() * 3) {
        trip.timer = 0; // enough on the road; wait another spell
        return;
    }
    const Marker* here = PlantAt(f, v);
    std::vector<const Task*> open;
    for (const Task& t : f.tasks) {
        const Marker* plant = f.PlantOf(t);
        if (plant && plant == here && f.SiteOf(t) && LeadingNumber(t.Complete) < LeadingNumber(t.guliang))
            open.push_back(&t);
    }
    // Reset before the outcome is known, so a truck that finds no task or is refused waits a full
    // new spell instead of trying again each step.
    trip.timer = 0;
    trip.idleLimit = std::uniform_real_distribution<double>(60, 240)(m_random);
    if (open.empty())
        return;
    const Task* task = open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(m_random)];
    const double left = LeadingNumber(task->guliang) - LeadingNumber(task->Complete);
    // At most what is left and what the truck takes, 12 when decideCount is not positive, and at
    // least 1. With 7.5 left and a decideCount of 10 the load is 7; with 0.5 left it is 1.
    const double volume = std::max(1.0, std::min(left, v.decideCount > 0 ? double(v.decideCount) : 12.0));
    std::string error;
    if (!f.Dispatch(v.id, task->bianhao, std::floor(volume), {}, {}, {}, error, now))
        return;
    trip.phase = Phase::Loading;
    v.states = "ACC点火";
    step.changed.push_back(v.id);
}

} // namespace sim
