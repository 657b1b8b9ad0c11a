// Position reports ("1007"): the vehicle's record, its alarms and motion
// state, its trip between the plant and the site of its task with the
// announcements, the plant-arrival datagram and the two notices, and the
// monitor row and task card that show it.
#include "app/confini.h"
#include "app/jsonutil.h"
#include "app/logs.h"
#include "app/mainwnd.h"
#include "app/motionrules.h"
#include "app/recordlookup.h"
#include "app/request.h"
#include "app/session.h"
#include "app/speech.h"
#include "app/triprecords.h"
#include "dispatch/dispatchboardwnd.h"
#include "kit/gbk.h"
#include "res/resource.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <cstdio>

namespace {

// The time after which the alarm pop-up of an announcement is hidden.
constexpr int kAnnouncementMs = 10000;

// The text is cut to what fits in 63 bytes, and format must hold exactly one int conversion.
// "报警(%d)" with 3 gives "报警(3)".
std::string Counted(const char* format, int count)
{
    char text[64];
    std::snprintf(text, sizeof text, format, count);
    return text;
}

// An empty result means the report carries no trip object, which RunTrip must tell apart from one
// whose fields are zero or blank. The isObject test has to come first, because isMember may only
// be asked of an object.
std::optional<TripObject> ReadTripObject(const Json::Value& body)
{
    if (!body.isObject() || !body.isMember("quorlen") || body["quorlen"].isNull())
        return std::nullopt;
    const Json::Value& q = body["quorlen"];
    TripObject trip;
    trip.flag = JsonInt(q, "flag");
    trip.mark = JsonText(q, "mark");
    trip.distance = JsonNumber(q, "distance");
    return trip;
}

}  // namespace

// Returns false only when the id matches no vehicle; by then nothing but the trace line has been
// written. Otherwise the alarm, the motion state and the position go into the record first, then
// the trip runs on that record, and the display is updated last.
bool CMainWnd::HandlePosition(const Json::Value& body)
{
    const std::string id = JsonText(body, "id");
    const std::string code = JsonText(body, "code");
    const std::string gpstime = JsonText(body, "gpstime");
    const std::string recvtime = JsonText(body, "recvtime");
    const std::string lat = JsonText(body, "lat");
    const std::string lng = JsonText(body, "lng");
    const std::string states = JsonText(body, "states");
    const std::string dir = JsonText(body, "dir");
    const std::string posinfo = JsonText(body, "posinfo");
    const std::string veo = JsonText(body, "veo");
    const std::string av = JsonText(body, "av");
    const std::optional<TripObject> trip = ReadTripObject(body);
    WriteTraceLog("1007" + m_strLastMessage);
    // Taken before the trip runs, so UpdateMonitorRow gets the count as it stood when the report
    // came in.
    const int nMonitorRows = MonitorRowCount();

    VehicleRecord* vehicle = FindVehicle(id);
    if (!vehicle)
        return false;

    if (IsLoggedAlarm(states)) {
        WriteAlarmLog(vehicle->code + "(" + vehicle->nb_ID + ")," + states + "," + veo + "," + posinfo);
        ++m_nAlarmCount;
        SetBoardCaption(IDC_BTN_ALARM, Counted("报警(%d)", m_nAlarmCount));
        // Only 0 is turned into 1; another value already there is kept.
        if (m_bAlarmSound == 0)
            m_bAlarmSound = 1;
    }

    // The new state depends on the one still in the record. When bWrite is false the old state
    // stays and the icons are not refreshed.
    const MotionStateResult motion = DeriveMotionState(states, av, veo, vehicle->motionState);
    if (motion.bWrite) {
        vehicle->motionState = motion.state;
        RefreshCarStateIcons();
    }

    // These fields must be stored before RunTripOf, which builds the trip's input from the record.
    vehicle->recvtime = recvtime;
    vehicle->gpstime = gpstime;
    vehicle->lat = lat;
    vehicle->lng = lng;
    vehicle->states = states;
    vehicle->dir = dir;
    vehicle->posinfo = posinfo;
    vehicle->veo = veo;

    TaskRecord* task = FindTask(g_pTaskHead, vehicle->rwdID);
    // The number is copied because the task pointer may no longer be valid after the trip; the
    // redraw below finds the task again by it.
    const std::string taskNo = task ? task->bianhao.str() : std::string();
    RunTripOf(*vehicle, task, TripReport{gpstime, lat, lng, trip, m_strLastMessage});

    // The trip's requests may have let other messages or the user change the
    // lists: the vehicle and the task are looked up again.
    vehicle = FindVehicle(id);
    // A vehicle that has gone in the meantime only loses its row update; the report still counts
    // as handled. Mark and distance are read here, after the trip, so the row shows what the trip
    // stored. A distance of 12.3 is shown as "12.300000".
    if (vehicle) {
        char distance[64];
        std::snprintf(distance, sizeof distance, "%f", vehicle->distance);
        UpdateMonitorRow(nMonitorRows, code, {gpstime, recvtime, lng, lat, states, posinfo, vehicle->mark, distance});
    }
    if (!taskNo.empty())
        if (TaskRecord* again = FindTask(g_pTaskHead, taskNo))
            RedrawTaskCard(*again);
    return true;
}

// RunTrip works on values: the record and the card icon are copied in, its result is copied back,
// and its events are carried out afterwards in their order. The task may be null, and then the
// icon is neither read nor stored.
void CMainWnd::RunTripOf(VehicleRecord& vehicle, TaskRecord* task, const TripReport& report)
{
    TripContext context = FindTripContext(vehicle, report, task);
    if (task)
        context.icon = CardIconOf(*task, vehicle.id);
    const TripResult result = RunTrip(TripVehicleOf(vehicle), report, context);

    // The records first, then what the trip sets off.
    StoreTripVehicle(result.vehicle, vehicle);
    if (task && result.icon)
        StoreCardIcon(*task, vehicle.id, *result.icon);
    // This has to precede the events, or it would wipe out the text that an Announce event of the
    // same result sets.
    if (result.bClearAnnouncement)
        m_strAnnouncement.clear();

    // The loop uses these copies and not the records, since a request sent by one event may let
    // the lists change before the next. Without a task the number is empty, and QueueRouteLength
    // ignores it.
    const std::string vehicleId = vehicle.id;
    const std::string code = vehicle.code;
    const std::string taskNo = task ? task->bianhao.str() : std::string();
    for (const TripEvent& e : result.events) {
        switch (e.kind) {
        case TripEvent::Trace: WriteTraceLog(e.text); break;
        case TripEvent::ReturnTime: PostReturnTime(vehicleId, e.text); break;
        case TripEvent::PlantArriveHelp: PostPlantArriveHelp(vehicleId, e.text, e.extra); break;
        case TripEvent::RefreshIcons: RefreshCarStateIcons(); break;
        case TripEvent::Datagram: SendPlantArrivalDatagram(e.text); break;
        case TripEvent::Announce: Announce(e.text, e.extra); break;
        case TripEvent::CountInfo:
            ++m_nInfoCount;
            SetBoardCaption(IDC_BTN_INOUT, Counted("信息(%d)", m_nInfoCount));
            break;
        case TripEvent::ChangeDistance: QueueRouteLength(taskNo, e.text); break;
        }
    }
    // The result's speech only decides whether to speak. The text handed over is
    // m_strAnnouncement, so this comes after the loop, where Announce may have replaced it.
    if (!result.speech.empty())
        StartSpeakThread(m_strAnnouncement);
}

void CMainWnd::Announce(const std::string& text, const std::string& inOutLine)
{
    m_strAnnouncement = text;
    // Restarting the timer gives each announcement its full time: with one at 0 s and the next at
    // 6 s, the timer runs out at 16 s and not at 10 s.
    KillTimer(2);
    SetTimer(2, kAnnouncementMs);
    ShowAlarmPopup(text);
    WriteInOutLog(inOutLine);
}

void CMainWnd::PostReturnTime(const std::string& vehicleId, const std::string& finishtime)
{
    Json::Value body;
    body["carID"] = vehicleId;
    body["finishtime"] = finishtime;
    const Json::Value request = MakeRequest("returnTime", "1", body, kWithUserId | kWithCreater | kWithPID);
    std::string reply;
    if (!PostRequest(g_strScheduleUrl, request, reply))
        return;
    Json::Value doc;
    // Only a reply that parses and reports something other than success is traced; a failed post
    // or an unreadable reply leaves no line here.
    if (ParseJson(reply, doc) && JsonText(doc, "result") != "success")
        WriteTraceLog(reply);
}

void CMainWnd::PostPlantArriveHelp(const std::string& vehicleId, const std::string& plantName,
                                   const std::string& gpstime)
{
    Json::Value body;
    body["mark"] = plantName;
    body["time"] = gpstime;
    body["vhcid"] = vehicleId;
    const Json::Value request = MakeRequest("udphelp", "1", body, kWithPID);
    std::string reply;
    PostRequest(g_strScheduleUrl, request, reply);
    // The reply is traced whatever it says, and the outcome of the post is not looked at.
    WriteTraceLog(reply);
}

// An empty SendServer switches the datagram off without a trace line. Otherwise one line is traced
// per call, sent or not.
void CMainWnd::SendPlantArrivalDatagram(const std::string& text)
{
    const std::string conf = ConfIniPath();
    const std::string server = ReadConfValue(conf, "login", "SendServer").substr(0, 100);
    const std::string port = ReadConfValue(conf, "login", "SendPort").substr(0, 100);
    if (server.empty())
        return;
    // The receiver has always read the text in GBK.
    const std::string bytes = kit::Utf8ToGbk(text);
    QUdpSocket socket;
    // Stays -1 when the bind fails or the port is out of range; writeDatagram also returns -1 on
    // failure, so the trace shows all of these alike.
    long long sent = -1;
    const int nPort = ConfDecimal(port);
    // Binding to port 0 lets the system choose the local port. The range is checked before the
    // cast to 16 bits, which would turn 65537 into port 1. The server must be a literal address,
    // as QHostAddress looks up no names.
    if (socket.bind(QHostAddress::AnyIPv4, 0) && nPort > 0 && nPort <= 65535)
        sent = socket.writeDatagram(bytes.data(), static_cast<qint64>(bytes.size()),
                                    QHostAddress(QString::fromStdString(server)), static_cast<quint16>(nPort));
    // The number counts GBK bytes while the text is traced unconverted: "浙A12345,一号厂区" gives 17,
    // though it has 22 bytes in UTF-8.
    WriteTraceLog(std::to_string(sent) + ":" + text);
}

// The first length queued for a task wins until TakeRouteLengths empties the list: after "12.30"
// for T1, a later "12.40" is dropped.
void CMainWnd::QueueRouteLength(const std::string& taskNo, const std::string& distance)
{
    if (taskNo.empty())
        return;
    for (const auto& pending : m_vecRouteLengths)
        if (pending.first == taskNo)
            return;
    m_vecRouteLengths.emplace_back(taskNo, distance);
}

// Hands over the whole list and leaves an empty one, so a task taken here can be queued again.
std::vector<std::pair<std::string, std::string>> CMainWnd::TakeRouteLengths()
{
    return std::exchange(m_vecRouteLengths, {});
}

// Without a created board the caption is dropped, but the callers' counters go on, so the next
// caption set shows the full count.
void CMainWnd::SetBoardCaption(int id, const std::string& text)
{
    if (m_pDispatchBoard && m_pDispatchBoard->IsCreated())
        m_pDispatchBoard->SetDlgItemText(id, text);
}

// The calls into the board's pages. They do what the pages offer so far: the
// card icons and the monitor's information list come with those pages.

int CMainWnd::MonitorRowCount()
{
    return 0;
}

void CMainWnd::UpdateMonitorRow(int, const std::string&, const std::vector<std::string>&) {}

std::optional<TripIcon> CMainWnd::CardIconOf(TaskRecord&, const std::string&)
{
    return std::nullopt;
}

void CMainWnd::StoreCardIcon(TaskRecord&, const std::string&, const TripIcon&) {}

void CMainWnd::RedrawTaskCard(TaskRecord&) {}

void CMainWnd::RefreshCarStateIcons() {}
