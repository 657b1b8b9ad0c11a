/*
 * Works out what one position report changes for a vehicle, collecting the new vehicle fields,
 * icon and events in a single result. Run picks one of three paths: no trip object in the report,
 * a trip object for a vehicle on a task, or one for a vehicle without a task. On a task, Leg
 * compares the reported mark with the site and plant names and moves the icon between phases 1 and
 * 2. Those phases, bInPlant and the previous mark carry the state from one report to the next, so
 * the caller must store the result before the next run.
 */
#include "app/model/tripmachine.h"

#include "app/model/loadrules.h"
#include "app/support/numbers.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Two argument lists are needed because vsnprintf uses up the one it is given. The buffer takes up
// to 511 characters plus the terminator; for longer texts the first call returns the exact length
// and the second writes into a string of that size. A formatting error gives an empty string.
std::string Format(const char* format, ...)
{
    // Most texts fit the buffer and are formatted once.
    char buf[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0 && static_cast<std::size_t>(n) < sizeof buf) {
        text.assign(buf, static_cast<std::size_t>(n));
    } else if (n > 0) {
        text.resize(static_cast<std::size_t>(n));
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

double CentreLat(const TripMarker& m)
{
    return (m.lat1 + m.lat2) / 2;
}
double CentreLng(const TripMarker& m)
{
    return (m.lng1 + m.lng2) / 2;
}

// Keeps a progress inside the card's 1 to 99.
int ClampProgress(int progress)
{
    // The ends are kept for arrivals: Leg sets 0 at the plant and 100 at the site without passing
    // through here.
    if (progress >= 100)
        return 99;
    if (progress <= 0)
        return 1;
    return progress;
}

// One run over one report. It keeps references to the report and context, which must outlive it,
// and works on its own vehicle and icon, so the context's icon stays unchanged.
class Trip {
public:
    Trip(TripVehicle vehicle, const TripReport& report, const TripContext& context)
        : m_report(report)
        , m_ctx(context)
        , m_result { std::move(vehicle), context.icon, false, {}, {} }
    {
    }

    TripResult Run()
    {
        if (!m_report.trip)
            WithoutTripObject();
        else if (!V().rwdId.empty())
            OnTask(*m_report.trip);
        else
            WithoutTask(*m_report.trip);
        // The result is moved out, so Run can be used once per object.
        return std::move(m_result);
    }

private:
    TripVehicle& V() { return m_result.vehicle; }

    void Emit(TripEvent::Kind kind, std::string text = {}, std::string extra = {})
    {
        m_result.events.push_back({ kind, std::move(text), std::move(extra) });
    }
    void Trace(std::string text) { Emit(TripEvent::Trace, std::move(text)); }

    // Guards the optionals that RouteLength, ProjectName, Announce and Leg dereference without a
    // check of their own; call it before any of them.
    bool HasTaskMarkers() const
    {
        return m_ctx.task && m_ctx.plant && m_ctx.contractHtName && m_ctx.site && m_result.icon;
    }

    double RouteLength() const { return ReadLeadingReal(m_ctx.task->distance); }

    std::string ProjectName() const { return m_ctx.task->remark == "ERP" ? m_ctx.task->htName : *m_ctx.contractHtName; }

    void WithoutTripObject()
    {
        if (!V().rwdId.empty()) {
            if (!HasTaskMarkers())
                return;
            TripIcon& icon = *m_result.icon;
            // A report without a trip object is what brings an icon from phase 0 to 1; Leg refuses
            // to work on an icon still in phase 0.
            if (icon.phase == 0)
                icon.phase = 1;
            // The distance is the one stored by the last trip object. With 12.7 km stored and a
            // route of 20 km, 12 * 100 / 20 gives 60, or 40 when returning, where the distance
            // counts from the site. A route of 0.1 or less would make the quotient useless, so 1
            // is taken instead.
            if (V().distance > 0 && icon.progress != 100 && icon.progress != 0) {
                const double route = RouteLength();
                icon.progress = route > 0.1 ? TruncToInt(TruncToInt(V().distance) * 100.0 / route) : 1;
                if (icon.phase == 2)
                    icon.progress = 100 - icon.progress;
            } else if (icon.progress != 100 && icon.progress != 0) {
                icon.progress = TripProgressPercent(
                    *m_ctx.plant, *m_ctx.site, ReadLeadingReal(V().lat), ReadLeadingReal(V().lng));
                if (icon.phase == 2)
                    icon.progress = 100 - icon.progress;
            }
            // An icon at 0 or 100 skips both calculations above and becomes 1 or 99 here, so the
            // next such report does calculate.
            icon.progress = ClampProgress(icon.progress);
            // Every report of a truck on its way: "计算距离%s,%s,%d,%02f" of the
            // internal number, the message, the progress and the distance,
            // put together without printf.
            const std::string_view text = m_report.text.substr(0, m_report.text.find('\0'));
            std::string line;
            line.reserve(32 + V().nbId.size() + text.size());
            line.append("计算距离").append(V().nbId).append(1, ',').append(text).append(1, ',');
            line.append(std::to_string(icon.progress)).append(1, ',').append(FormatF(V().distance));
            Trace(std::move(line));
            return;
        }
        Trace(V().code + "," + V().nbId);
        if (m_ctx.plantAtPoint) {
            V().mark = m_ctx.plantAtPoint->name;
            // Entry is handled once, while bInPlant is still false. A finishtime already present
            // is kept, and ReturnTime is emitted only when the time was set just now and the
            // vehicle has an nbId.
            if (!V().bInPlant) {
                V().bInPlant = true;
                V().plantMarkerId = ReadLeadingInt(m_ctx.plantAtPoint->id);
                Trace("IN");
                if (V().finishtime.empty()) {
                    V().finishtime = m_report.gpstime;
                    if (!V().nbId.empty())
                        Emit(TripEvent::ReturnTime, V().finishtime);
                }
            }
        } else if (V().bInPlant) {
            V().bInPlant = false;
        }
    }

    void Announce(const std::string& text)
    {
        m_result.speech = text;
        Emit(TripEvent::Announce, text, m_ctx.task->bianhao + ":" + text);
    }

    void OnTask(const TripObject& trip)
    {
        // Traced before the fields are updated, so the flag shown is the one from the previous
        // report.
        Trace(Format("需要显示的车ID:%s,任务单ID:%s，flag:%d", V().id.c_str(), V().rwdId.c_str(), V().flag));
        if (!m_ctx.task)
            return;
        const std::string previousMark = V().mark;
        V().distance = trip.distance;
        V().flag = trip.flag;
        if (HasTaskMarkers())
            Leg(trip, previousMark);
        // Stored after Leg and even when Leg was skipped for want of markers, so the next report
        // has a previous mark to compare with.
        V().mark = trip.mark;
    }

    void Leg(const TripObject& trip, const std::string& previousMark)
    {
        TripIcon& icon = *m_result.icon;
        const TripMarker& plant = *m_ctx.plant;
        const TripMarker& site = *m_ctx.site;
        // Set before the phase check, so the old announcement is emptied even when this report
        // makes no new one.
        m_result.bClearAnnouncement = true;
        if (icon.phase <= 0) {
            icon.phase = 0;
            Trace("1007" + icon.nbId);
            return;
        }
        const double route = RouteLength();
        if (trip.mark == site.name) {
            if (trip.flag == 1 || trip.flag == 3) {
                icon.phase = 1;
                icon.progress = 100;
                // Flag 3 repeats while the vehicle stays inside; it fixes the icon at 100 but must
                // not announce or count the arrival again.
                if (trip.flag != 1)
                    return;
                Announce(Format("[%s] %s(%s)车到达工地[%s]", ProjectName().c_str(), V().code.c_str(), V().nbId.c_str(),
                    site.name.c_str()));
                // A task without a route length gets the reported distance as its length. The
                // straight distance between the centres goes into the trace alone.
                if (route == 0) {
                    const double straight
                        = TripDistanceKm(CentreLat(plant), CentreLng(plant), CentreLat(site), CentreLng(site));
                    Trace(Format("%0.2f,%s,%0.2f", trip.distance, m_ctx.task->distance.c_str(), straight));
                    Trace("修改运距");
                    Emit(TripEvent::ChangeDistance, Format("%0.2f", trip.distance));
                }
                Emit(TripEvent::CountInfo);
            } else if (trip.flag == 2) {
                // The distance counts from the site, so it is taken off 100. With 5.5 km of a 20
                // km route, 27.5 is cut to 27 and p is 73; without the inner trunc it would be 72.
                const int p = route > 0.1 ? TruncToInt(100 - std::trunc(trip.distance * 100 / route)) : 99;
                Trace("int_bili"
                    + Format("1007%f,%s,%d,%s", V().distance, m_ctx.task->distance.c_str(), p, V().nbId.c_str()));
                icon.progress = ClampProgress(p);
                // Phase 1 marks the first report after leaving the site. Moving to 2 keeps later
                // flag 2 reports from announcing and counting the departure again.
                if (icon.phase == 1) {
                    icon.phase = 2;
                    Announce(Format("[%s] %s(%s)车离开工地[%s],开往[%s]", ProjectName().c_str(), V().code.c_str(),
                        V().nbId.c_str(), site.name.c_str(), plant.name.c_str()));
                    V().siteLeaveTime = m_report.gpstime;
                    Emit(TripEvent::CountInfo);
                }
            }
        } else if (trip.mark == plant.name) {
            if (trip.flag == 1 || trip.flag == 3) {
                icon.phase = 2;
                icon.progress = 0;
                V().finishtime = m_report.gpstime;
                V().bInPlant = true;
                V().plantMarkerId = ReadLeadingInt(plant.id);
                // Stands before the flag check, so an arrival first seen as flag 3 is reported
                // too. The next report finds the plant as previous mark and does not repeat it.
                if (previousMark == site.name)
                    Emit(TripEvent::PlantArriveHelp, plant.name, m_report.gpstime);
                if (trip.flag != 1)
                    return;
                Emit(TripEvent::RefreshIcons);
                Emit(TripEvent::Datagram, V().code + "," + plant.name);
                Announce(Format("[%s] %s(%s)车到达厂区[%s]", ProjectName().c_str(), V().code.c_str(), V().nbId.c_str(),
                    plant.name.c_str()));
                V().plantArriveTime = m_report.gpstime;
                // The times of the finished round are emptied here, leaving the new arrival time
                // as the start of the next one.
                V().plantLeaveTime.clear();
                V().lastFinishTime.clear();
                V().siteLeaveTime.clear();
                Emit(TripEvent::CountInfo);
            } else if (trip.flag == 2) {
                icon.phase = 1;
                icon.progress = ClampProgress(route > 0.1 ? TruncToInt(trip.distance * 100 / route) : 1);
                // bInPlant does for the plant what phase 1 does for the site: the departure is
                // announced and counted once, while progress follows each report.
                if (V().bInPlant) {
                    Emit(TripEvent::RefreshIcons);
                    V().bInPlant = false;
                    Announce(Format("[%s] %s(%s)车离开厂区[%s],开往[%s]", ProjectName().c_str(), V().code.c_str(),
                        V().nbId.c_str(), plant.name.c_str(), site.name.c_str()));
                    V().plantLeaveTime = m_report.gpstime;
                    Emit(TripEvent::CountInfo);
                }
            }
        }
    }

    // Updates just bInPlant and finishtime; the vehicle's stored flag, mark and distance stay as
    // they were, and no events are emitted.
    void WithoutTask(const TripObject& trip)
    {
        if (trip.mark.empty())
            return;
        if (trip.flag == 1) {
            if (m_ctx.bTripMarkIsPlantArea) {
                V().finishtime = m_report.gpstime;
                V().bInPlant = true;
            }
        } else if (trip.flag == 2) {
            if (V().bInPlant)
                V().bInPlant = false;
        } else if (trip.flag == 3) {
            if (!V().bInPlant) {
                if (m_ctx.bTripMarkIsPlantArea)
                    V().bInPlant = true;
                if (V().finishtime.empty())
                    V().finishtime = m_report.gpstime;
            }
        }
    }

    const TripReport& m_report;
    const TripContext& m_ctx;
    TripResult m_result;
};

} // namespace

TripResult RunTrip(const TripVehicle& vehicle, const TripReport& report, const TripContext& context)
{
    return Trip(vehicle, report, context).Run();
}

// The caller's vehicle is left moved from; its fields must be taken back from the result.
TripResult RunTrip(TripVehicle&& vehicle, const TripReport& report, const TripContext& context)
{
    return Trip(std::move(vehicle), report, context).Run();
}

// Converting a double outside the range of int is undefined, hence the bounds. NaN compares false
// with both of them and would reach the cast, so it is tested first.
int TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

double TripDistanceKm(double lat1, double lng1, double lat2, double lng2)
{
    if (std::fabs(lat1) < 0.1 || std::fabs(lng1) < 0.1 || std::fabs(lat2) < 0.1 || std::fabs(lng2) < 0.1)
        return 0;
    const double metresPerDegree = 111198.9233214825;
    const double dy = (lat2 - lat1) * metresPerDegree;
    const double dx = (lng2 - lng1) * metresPerDegree * std::cos((lat1 + lat2) * 0.5 * 0.0174532925);
    return 0.001 * std::sqrt(dx * dx + dy * dy);
}

int TripProgressPercent(const TripMarker& first, const TripMarker& second, double lat, double lng)
{
    const double d1 = TripDistanceKm(CentreLat(first), CentreLng(first), lat, lng);
    const double d2 = TripDistanceKm(CentreLat(second), CentreLng(second), lat, lng);
    // Both distances are 0 when the position is unknown, and dividing would give NaN. Otherwise
    // distances of 3 and 1 km give 75.
    if (d1 + d2 == 0)
        return 0;
    return TruncToInt(100 * d1 / (d2 + d1));
}
