#include "app/session/positionapplier.h"

#include "app/model/loadrules.h"
#include "app/model/motionrules.h"
#include "app/model/recordlist.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/model/tripmachine.h"
#include "app/model/triprecords.h"
#include "app/net/postreply.h"
#include "app/net/session.h"
#include "app/net/triprequests.h"
#include "app/session/routelength.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "app/support/numbers.h"
#include "app/support/textutil.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace session {

namespace {

// The members of a "1007" message, viewed in the message's document (which
// outlives the handler) or, for a member that is no string, in kept. Everything
// is read before anything is changed: a member of the wrong type throws here
// and skips the message whole.
struct PositionReport {
    PositionReport() = default;
    PositionReport(const PositionReport&) = delete;
    PositionReport& operator=(const PositionReport&) = delete;

    std::string_view id, code, gpstime, recvtime, lat, lng, states, dir, posinfo, veo, av;
    std::optional<TripObject> trip;
    std::string kept[11];
};

std::optional<TripObject> ReadTripObject(const Json::Value& body)
{
    // The member is looked for once: most reports have none.
    static constexpr std::string_view kKey = "quorlen";
    const Json::Value* found = body.isObject() ? body.find(kKey.data(), kKey.data() + kKey.size()) : nullptr;
    if (!found || found->isNull())
        return std::nullopt;
    const Json::Value& q = *found;
    if (!q.isObject())
        throw Json::LogicError("quorlen is not an object");
    TripObject trip;
    trip.flag = JsonInt(q, "flag");
    trip.mark = JsonText(q, "mark");
    trip.distance = JsonNumber(q, "distance");
    if (!std::isfinite(trip.distance))
        trip.distance = 0;
    return trip;
}

void ReadPositionReport(const Json::Value& body, PositionReport& r)
{
    static constexpr const char* kKeys[]
        = { "id", "code", "gpstime", "recvtime", "lat", "lng", "states", "dir", "posinfo", "veo", "av" };
    std::string_view views[std::size(kKeys)];
    JsonTextViews(body, kKeys, views, r.kept);
    r.id = views[0];
    r.code = views[1];
    r.gpstime = views[2];
    r.recvtime = views[3];
    r.lat = views[4];
    r.lng = views[5];
    r.states = views[6];
    r.dir = views[7];
    r.posinfo = views[8];
    r.veo = views[9];
    r.av = views[10];
    r.trip = ReadTripObject(body);
}

void PostReturnTime(Poster& poster, const std::string& vehicleId, const std::string& finishtime)
{
    const Json::Value request = BuildReturnTimeRequest(
        vehicleId, g_strUserId, g_strCreater, finishtime, TripRequestPid(g_strUserType, g_strCreater, g_strPID));
    const net::Reply reply = poster.Post(g_strScheduleUrl, request);
    // Decided by the result alone: the msg is not read.
    if (reply.result && *reply.result != "success")
        WriteTraceLog(reply.text);
}

void PostPlantArriveHelp(
    Poster& poster, const std::string& vehicleId, const std::string& plantName, const std::string& gpstime)
{
    const Json::Value request = BuildPlantArriveHelpRequest(
        TripRequestPid(g_strUserType, g_strCreater, g_strPID), plantName, gpstime, vehicleId);
    const net::Reply reply = poster.Post(g_strScheduleUrl, request, { .form = net::ReplyForm::Text });
    if (reply.outcome != net::Outcome::PostFailed)
        WriteTraceLog(reply.text);
}

void CarryOutTripEvent(
    Poster& poster, const TripEvent& event, const std::string& vehicleId, const std::string& taskNo, Change& change)
{
    switch (event.kind) {
    case TripEvent::Trace:
        WriteTraceLog(event.text);
        break;
    case TripEvent::ReturnTime:
        PostReturnTime(poster, vehicleId, event.text);
        break;
    case TripEvent::PlantArriveHelp:
        PostPlantArriveHelp(poster, vehicleId, event.text, event.extra);
        break;
    case TripEvent::RefreshIcons:
        change.bLayOutStrip = true;
        break;
    case TripEvent::Datagram:
        change.datagrams.push_back(event.text);
        break;
    case TripEvent::Announce:
        change.announcements.push_back({ false, event.text, event.extra });
        break;
    case TripEvent::CountInfo:
        ++change.nInfos;
        break;
    case TripEvent::ChangeDistance:
        // The refusal's box waits until the receive call has ended.
        if (TaskRecord* task = FindTask(g_pTaskHead, taskNo))
            if (const std::optional<std::string> refusal = SendTransportDistance(poster, task, event.text))
                change.AddBoxAfter(taskNo, *refusal);
        break;
    }
}

// vehicleId and taskNo: the vehicle's id and its task's number (empty
// without a task), kept apart from the records the trip's events may free.
void RunTripOf(Poster& poster, const IconBoard& board, VehicleRecord& vehicle, TaskRecord* pTask,
    const TripReport& report, const std::string& vehicleId, const std::string& taskNo, Change& change)
{
    // The context and the vehicle's fields go through the trip step in texts
    // kept from one report to the next: their room is made once.
    static TripContext context;
    FindTripContext(vehicle, report, pTask, context);
    // The icon as the board shows it, or as an earlier report of the call
    // moved it.
    TripIcon& known = context.icon ? *context.icon : context.icon.emplace();
    const bool bIcon = pTask && board.FindIcon(*pTask, vehicleId, known);
    if (bIcon) {
        static IconKey key;
        key.taskNo = taskNo;
        key.vehicleId = vehicleId;
        if (const auto moved = change.iconMoves.find(key); moved != change.iconMoves.end()) {
            known.phase = moved->second.phase;
            known.progress = moved->second.progress;
        }
    } else {
        context.icon.reset();
    }
    static TripVehicle fields;
    TripVehicleOf(vehicle, fields);
    TripResult result = RunTrip(std::move(fields), report, context);

    // The records first, then what the trip sets off.
    StoreTripVehicle(result.vehicle, vehicle);
    fields = std::move(result.vehicle);
    if (result.icon && bIcon)
        change.iconMoves.insert_or_assign(
            { taskNo, vehicleId }, IconPlace { result.icon->phase, result.icon->progress });
    if (result.bClearAnnouncement)
        change.announcements.push_back({ true, {}, {} });

    for (const TripEvent& event : result.events)
        CarryOutTripEvent(poster, event, vehicleId, taskNo, change);
    if (!result.speech.empty())
        change.speech.push_back(std::move(result.speech));
}

} // namespace

bool ApplyPosition(
    const Json::Value& body, std::string_view text, Poster& poster, const IconBoard& board, Change& change)
{
    PositionReport r;
    ReadPositionReport(body, r);
    WriteTraceLog("1007", text);

    VehicleRecord* vehicle = FindVehicle(std::string(r.id));
    if (!vehicle)
        return false;
    const std::string vehicleId = vehicle->id;
    const std::uint64_t vehiclesVersion = recordlist::Version<VehicleRecord>();

    if (IsLoggedAlarm(r.states)) {
        WriteAlarmLog(AlarmLogText(vehicle->code.str(), vehicle->nb_ID.str(), r.states, r.veo, r.posinfo));
        ++change.nAlarms;
    }

    const MotionStateResult motion = DeriveMotionState(r.states, r.av, r.veo, vehicle->motionState.str());
    if (motion.bWrite) {
        vehicle->motionState = motion.state;
        change.bLayOutStrip = true;
    }

    vehicle->recvtime = r.recvtime;
    vehicle->gpstime = r.gpstime;
    vehicle->lat = r.lat;
    vehicle->lng = r.lng;
    vehicle->states = r.states;
    vehicle->dir = r.dir;
    vehicle->posinfo = r.posinfo;
    vehicle->veo = r.veo;

    TaskRecord* task = FindTask(g_pTaskHead, vehicle->rwdID);
    const std::string taskNo = task ? task->bianhao.str() : std::string();
    // The report's texts keep their room from one report to the next.
    static TripReport report;
    report.gpstime.assign(r.gpstime);
    report.lat.assign(r.lat);
    report.lng.assign(r.lng);
    report.trip = std::move(r.trip);
    report.text = text;
    RunTripOf(poster, board, *vehicle, task, report, vehicleId, taskNo, change);

    // The trip's requests may have changed the lists: the vehicle is looked
    // up again unless its list is as it was.
    if (recordlist::Version<VehicleRecord>() != vehiclesVersion || vehicle->id != vehicleId)
        vehicle = FindVehicle(vehicleId);
    if (vehicle) {
        MonitorCells& cells = change.monitorRows[std::string(r.code)];
        cells = { std::string(r.gpstime), std::string(r.recvtime), std::string(r.lng), std::string(r.lat),
            std::string(r.states), std::string(r.posinfo), vehicle->mark.str(), FormatF(vehicle->distance) };
    }
    if (!taskNo.empty())
        change.FillCard(taskNo);
    return true;
}

} // namespace session
