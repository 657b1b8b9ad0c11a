// Position reports ("1007"): the vehicle's record, its alarms and motion
// state, its trip between the plant and the site of its task with the
// announcements, the plant-arrival datagram and the two notices, and the
// monitor row and task card that show it.
#include "app/mainwnd.h"
#include "app/model/loadrules.h"
#include "app/model/motionrules.h"
#include "app/model/recordlist.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/model/tripmachine.h"
#include "app/model/triprecords.h"
#include "app/net/confini.h"
#include "app/net/postreply.h"
#include "app/net/session.h"
#include "app/net/triprequests.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "app/support/numbers.h"
#include "app/support/speech.h"
#include "app/support/textutil.h"
#include "dispatch/alarmwnd.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/gbk.h"
#include "kit/heldcalls.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "res/resource.h"

#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// The time after which the alarm pop-up of an announcement is hidden.
constexpr int kAnnouncementTimer = CMainWnd::kAlarmPopupTimer;
constexpr int kAnnouncementMs = 10000;
// The delay of the status strip's layout after a change of a vehicle.
constexpr int kStripLayoutDelayMs = 250;

std::string Counted(const char* format, int count)
{
    char text[64];
    std::snprintf(text, sizeof text, format, count);
    return text;
}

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

CMyStatic* CardIconOf(const TaskRecord* pTask, const std::string& vehicleId)
{
    return pTask && pTask->card ? pTask->card->FindVehicleIcon(vehicleId) : nullptr;
}

} // namespace

bool CMainWnd::OnPushPosition(const Json::Value& body)
{
    PositionReport r;
    ReadPositionReport(body, r);
    WriteTraceLog("1007", m_strLastMessage);
    CListCtrl* pInfoList = m_pMonitorWnd ? m_pMonitorWnd->m_pInfoList : nullptr;
    const int nMonitorRows = pInfoList ? pInfoList->GetItemCount() : 0;

    VehicleRecord* vehicle = FindVehicle(std::string(r.id));
    if (!vehicle)
        return false;
    const std::string vehicleId = vehicle->id;
    const std::uint64_t vehiclesVersion = recordlist::Version<VehicleRecord>();

    if (IsLoggedAlarm(r.states)) {
        WriteAlarmLog(AlarmLogText(vehicle->code.str(), vehicle->nb_ID.str(), r.states, r.veo, r.posinfo));
        ++m_nAlarmCount;
        SetBoardCaption(IDC_BTN_ALARM, Counted("报警(%d)", m_nAlarmCount));
        if (m_bAlarmSound == 0)
            m_bAlarmSound = 1;
    }

    const MotionStateResult motion = DeriveMotionState(r.states, r.av, r.veo, vehicle->motionState.str());
    if (motion.bWrite) {
        vehicle->motionState = motion.state;
        RefreshCarStateIcons();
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
    report.text = m_strLastMessage;
    RunTripOf(*vehicle, task, report, vehicleId, taskNo);

    // The trip's requests may have changed the lists: the vehicle is looked
    // up again unless its list is as it was.
    if (recordlist::Version<VehicleRecord>() != vehiclesVersion || vehicle->id != vehicleId)
        vehicle = FindVehicle(vehicleId);
    if (vehicle && pInfoList) {
        const std::string distance = FormatF(vehicle->distance);
        UpdateMonitorRow(nMonitorRows, r.code,
            { r.gpstime, r.recvtime, r.lng, r.lat, r.states, r.posinfo, vehicle->mark.str(), distance });
    }
    if (!taskNo.empty())
        QueueCardFill(taskNo);
    return true;
}

void CMainWnd::RunTripOf(VehicleRecord& vehicle, TaskRecord* pTask, const TripReport& report,
    const std::string& vehicleId, const std::string& taskNo)
{
    // The context and the vehicle's fields go through the trip step in texts
    // kept from one report to the next: their room is made once.
    static TripContext context;
    FindTripContext(vehicle, report, pTask, context);
    // The trip step itself changes no icon: the one found serves before and after.
    CMyStatic* icon = CardIconOf(pTask, vehicleId);
    if (icon) {
        TripIcon& known = context.icon ? *context.icon : context.icon.emplace();
        known.phase = icon->m_nPhase;
        known.progress = icon->m_nProgress;
        known.nbId = icon->m_strNbId;
    } else {
        context.icon.reset();
    }
    static TripVehicle fields;
    TripVehicleOf(vehicle, fields);
    TripResult result = RunTrip(std::move(fields), report, context);

    // The records first, then what the trip sets off.
    StoreTripVehicle(result.vehicle, vehicle);
    fields = std::move(result.vehicle);
    if (result.icon && icon) {
        icon->m_nPhase = result.icon->phase;
        icon->m_nProgress = result.icon->progress;
        icon->update();
    }
    if (result.bClearAnnouncement)
        m_strAnnouncement.clear();

    for (const TripEvent& event : result.events)
        CarryOutTripEvent(event, vehicleId, taskNo);
    // The speech thread gets its own copy of the announcement.
    if (!result.speech.empty())
        StartSpeakThread(result.speech);
}

void CMainWnd::CarryOutTripEvent(const TripEvent& event, const std::string& vehicleId, const std::string& taskNo)
{
    switch (event.kind) {
    case TripEvent::Trace:
        WriteTraceLog(event.text);
        break;
    case TripEvent::ReturnTime:
        PostReturnTime(vehicleId, event.text);
        break;
    case TripEvent::PlantArriveHelp:
        PostPlantArriveHelp(vehicleId, event.text, event.extra);
        break;
    case TripEvent::RefreshIcons:
        RefreshCarStateIcons();
        break;
    case TripEvent::Datagram:
        SendPlantArrivalDatagram(event.text);
        break;
    case TripEvent::Announce:
        Announce(event.text, event.extra);
        break;
    case TripEvent::CountInfo:
        ++m_nInfoCount;
        SetBoardCaption(IDC_BTN_INOUT, Counted("信息(%d)", m_nInfoCount));
        break;
    case TripEvent::ChangeDistance:
        // The refusal's box waits until the receive call has ended.
        if (TaskRecord* task = FindTask(g_pTaskHead, taskNo))
            if (const std::optional<std::string> refusal = SendTransportDistance(task, event.text))
                QueueRouteLengthRefusal(taskNo, *refusal);
        break;
    }
}

void CMainWnd::Announce(const std::string& text, const std::string& inOutLine)
{
    m_strAnnouncement = text;
    KillTimer(kAnnouncementTimer);
    SetTimer(kAnnouncementTimer, kAnnouncementMs);
    ShowAlarmPopup(text);
    WriteInOutLog(inOutLine);
}

void CMainWnd::PostReturnTime(const std::string& vehicleId, const std::string& finishtime)
{
    const Json::Value request = BuildReturnTimeRequest(
        vehicleId, g_strUserId, g_strCreater, finishtime, TripRequestPid(g_strUserType, g_strCreater, g_strPID));
    const net::Reply reply = net::Post(g_strScheduleUrl, request);
    // Decided by the result alone: the msg is not read.
    if (reply.result && *reply.result != "success")
        WriteTraceLog(reply.text);
}

void CMainWnd::PostPlantArriveHelp(
    const std::string& vehicleId, const std::string& plantName, const std::string& gpstime)
{
    const Json::Value request = BuildPlantArriveHelpRequest(
        TripRequestPid(g_strUserType, g_strCreater, g_strPID), plantName, gpstime, vehicleId);
    const net::Reply reply = net::Post(g_strScheduleUrl, request, { .form = net::ReplyForm::Text });
    if (reply.outcome != net::Outcome::PostFailed)
        WriteTraceLog(reply.text);
}

void CMainWnd::SendPlantArrivalDatagram(const std::string& text)
{
    const std::string conf = ConfIniPath();
    const std::string server = kit::CutToGbkWidth(ReadConfValue(conf, "login", "SendServer"), 100);
    const std::string port = kit::CutToGbkWidth(ReadConfValue(conf, "login", "SendPort"), 100);
    if (server.empty())
        return;
    // The receiver has always read the text in GBK.
    const int nPort = ReadLeadingInt(port);
    // Sent once the receiver's name is known (looked up off this thread).
    m_datagramTarget.WhenKnown(server, [bytes = kit::Utf8ToGbk(text), nPort, text](const QHostAddress& address) {
        long long sent = -1;
        QUdpSocket socket;
        if (!address.isNull() && nPort > 0 && nPort <= 65535 && socket.bind(QHostAddress::AnyIPv4, 0))
            sent = socket.writeDatagram(
                bytes.data(), static_cast<qint64>(bytes.size()), address, static_cast<quint16>(nPort));
        WriteTraceLog(std::to_string(sent) + ":" + text);
    });
}

void CMainWnd::QueueRouteLengthRefusal(const std::string& taskNo, const std::string& text)
{
    if (!m_setRouteRefusalsShown.insert({ taskNo, text }).second)
        return;
    m_vecRouteRefusals.emplace_back(taskNo, text);
    if (m_bRouteRefusalsQueued)
        return;
    m_bRouteRefusalsQueued = true;
    kit::QueueCall(this, [this] { ShowRouteLengthRefusals(); });
}

void CMainWnd::ShowRouteLengthRefusals()
{
    m_bRouteRefusalsQueued = false;
    // Once shown, a refusal met again by a later receive call gets a box of
    // its own.
    m_setRouteRefusalsShown.clear();
    const std::vector<std::pair<std::string, std::string>> pending = std::exchange(m_vecRouteRefusals, {});
    for (const auto& refusal : pending)
        kit::MessageBox(this, refusal.second, g_strBoxName, MB_OK);
}

void CMainWnd::SetBoardCaption(int id, const std::string& text)
{
    if (m_pDispatchBoard && m_pDispatchBoard->IsCreated())
        m_pDispatchBoard->SetDlgItemText(id, text);
}

void CMainWnd::RefreshCarStateIcons()
{
    // The strip builds the icons of a whole state group: a burst of reports
    // lays it out once, a quarter of a second after the first change.
    if (m_bCarStateRefreshQueued)
        return;
    m_bCarStateRefreshQueued = true;
    kit::QueueCall(
        this,
        [this] {
            m_bCarStateRefreshQueued = false;
            if (m_pCarState)
                m_pCarState->RefreshIcons();
        },
        kStripLayoutDelayMs);
}

void CMainWnd::UpdateMonitorRow(int nRows, std::string_view code, const std::array<std::string_view, 8>& columns)
{
    CListCtrl* pList = m_pMonitorWnd ? m_pMonitorWnd->m_pInfoList : nullptr;
    if (!pList)
        return;
    static constexpr std::array<int, 8> kColumns = { 1, 2, 6, 7, 8, 9, 10, 11 };
    // Only the rows the list had when the report came are looked at.
    const int row = pList->FindItemByText(code);
    if (row < 0 || row >= std::min(nRows, pList->GetItemCount()))
        return;
    // The cells of one report after another: their room is made once.
    static std::vector<std::pair<int, std::string_view>> cells;
    cells.clear();
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        cells.emplace_back(kColumns[i], columns[i]);
    pList->SetItemTexts(row, cells);
}
