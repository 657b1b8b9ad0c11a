#pragma once

// The trip of a vehicle between the plant and the site of its task, followed
// from its position reports: the progress and phase of its icon on the task
// card, the arrivals and departures, and what each of them sets off.
//
// RunTrip is a pure function of the vehicle's trip fields, the report and the
// task's markers; the caller copies the result back and carries out the events
// in their order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A marker as the trip needs it: id, name and its rectangle's corners.
struct TripMarker {
    std::string id;
    std::string name;
    double lat1 = 0;
    double lng1 = 0;
    double lat2 = 0;
    double lng2 = 0;
};

// The vehicle's fields that the trip reads and writes.
struct TripVehicle {
    std::string id;
    std::string code;
    std::string nbId;
    std::string rwdId;
    std::string lat; // the report's position, already copied in
    std::string lng;
    int flag = 0;
    double distance = 0;
    std::string mark;
    bool bInPlant = false;
    int plantMarkerId = -1;
    std::string finishtime;
    std::string plantArriveTime;
    std::string plantLeaveTime;
    std::string lastFinishTime;
    std::string siteLeaveTime;

    bool operator==(const TripVehicle&) const = default;
};

// The vehicle's icon on its task's card.
struct TripIcon {
    int phase = 0; // 0 none, 1 outbound or at the site, 2 returning
    int progress = 0; // per cent of the way from the plant to the site
    std::string nbId;

    bool operator==(const TripIcon&) const = default;
};

// The trip object of a report.
struct TripObject {
    int flag = 0; // 1 arrived, 2 left, 3 inside
    std::string mark;
    double distance = 0;
};

// The report.
struct TripReport {
    std::string gpstime;
    std::string lat;
    std::string lng;
    std::optional<TripObject> trip;
    std::string_view text; // the whole message, for the trace
};

// The vehicle's task and what hangs on it, as far as it is known.
struct TripTask {
    std::string bianhao;
    std::string remark;
    std::string htName;
    std::string distance; // route length in km, text
};

struct TripContext {
    std::optional<TripTask> task;
    std::optional<TripMarker> plant; // the task's plant marker
    std::optional<std::string> contractHtName; // present when the task's contract is known
    std::optional<TripMarker> site; // the contract's site marker
    std::optional<TripIcon> icon;
    // For a vehicle without a task: the first plant area holding the report's
    // position, and whether the marker named by the trip object is a plant area.
    std::optional<TripMarker> plantAtPoint;
    bool bTripMarkIsPlantArea = false;
};

struct TripEvent {
    enum Kind {
        Trace, // text: a trace line
        ReturnTime, // text: the new finishtime to post with "returnTime"
        PlantArriveHelp, // text: the plant name, extra: the report's gpstime ("udphelp")
        RefreshIcons, // the vehicle status strip lays out its icons again
        Datagram, // text: the plant-arrival datagram
        Announce, // text: the announcement, extra: its in/out log line
        CountInfo, // the arrival and departure counter goes up by one
        ChangeDistance, // text: the route length to store on the task
    };
    Kind kind = Trace;
    std::string text;
    std::string extra;

    bool operator==(const TripEvent&) const = default;
};

struct TripResult {
    TripVehicle vehicle;
    std::optional<TripIcon> icon;
    bool bClearAnnouncement = false; // the latest announcement is emptied first
    std::vector<TripEvent> events;
    std::string speech; // the announcement to speak, or empty
};

// One position report's trip step.
TripResult RunTrip(const TripVehicle& vehicle, const TripReport& report, const TripContext& context);
// The same, with the vehicle's fields moved into the result.
TripResult RunTrip(TripVehicle&& vehicle, const TripReport& report, const TripContext& context);

// Kilometres between two positions; 0 when any value is below 0.1 in size
// (an unknown position).
double TripDistanceKm(double lat1, double lng1, double lat2, double lng2);

// The share in per cent of the way from the first marker's centre to the
// second's at which the position lies (0 at the first, 100 at the second).
int TripProgressPercent(const TripMarker& first, const TripMarker& second, double lat, double lng);

// Truncates toward zero into the range of int; NaN gives 0.
int TruncToInt(double value);
