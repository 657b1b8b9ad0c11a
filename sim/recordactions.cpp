// The routing of the action requests to the actions, and what the actions
// leave for the desks to be told.

#include "sim/recordactions.h"

#include "sim/documents.h"

#include <utility>

namespace sim {

RecordActions::RecordActions(Fixture& plant, Sessions& sessions)
    : m_plant(plant)
    , m_sessions(sessions)
{
}

// The first branch that fits answers the request, so special cases stand before general ones, and
// within an obj the last alternative takes whatever dotype is left. What the chosen action noted
// about changes is collected afterwards, at the one return.
RecordActions::Outcome RecordActions::Handle(const Request& r)
{
    // The catalogue has been checked: obj and dotype name a request.
    const std::string& obj = r.obj;
    const std::string& dotype = r.dotype;
    const Json::Value& body = r.json["body"];
    HttpReply reply;
    if (obj == "login") {
        reply = dotype == "1" ? Login(body) : Logout(body);
    } else if (obj == "alldata") {
        reply = { 200, AllDataReply(m_plant) };
    } else if (dotype == "5" || (obj == "SetState" && dotype == "3")) {
        // Stands ahead of the record branches below, which would misread a fetch: SetState with
        // dotype 3 would reach the state change and write the body's state into the vehicle, and
        // driver with 5 would end up in SaveDriver.
        reply = FetchOne(obj, body);
    } else if (obj == "hetongguanli") {
        reply = ContractAction(dotype, body);
    } else if (obj == "renwudanguanli") {
        reply = TaskAction(dotype, body);
    } else if (obj == "kehuguanli") {
        reply = dotype == "4" ? CheckCustomer(body) : SaveCustomer(body, dotype);
    } else if (obj == "biaozhu") {
        reply = dotype == "4" ? CheckMarkerRight(body) : DeleteMarker(body);
    } else if (obj == "driver") {
        reply = dotype == "1" ? AddDriver(body) : SaveDriver(body, dotype);
    } else if (obj == "StateData") {
        const std::string vhcid = TextOf(body["vhcid"]);
        auto last = m_lastNotes.find(vhcid);
        // The note is passed as a pointer into the map, null when the vehicle has none; the map is
        // not altered between the lookup and the reply.
        reply = { 200, StateDataReply(m_plant, vhcid, last == m_lastNotes.end() ? nullptr : &last->second) };
    } else if (obj == "SetState" && dotype == "2") {
        reply = SetVehicle(body);
    } else if (obj == "SetState") {
        Vehicle* v = m_plant.FindVehicle(TextOf(body["carID"]));
        if (v) {
            v->state = TextOf(body["state"]);
            NotifyState(v->id);
        }
        reply = v ? HttpReply::Success() : HttpReply::Refusal("车辆不存在");
    } else if (obj == "yunshuguanli") {
        reply = Dispatch(body);
    } else if (obj == "schedule") {
        reply = VehicleBack(body, dotype == "2");
    } else if (obj == "vehicleDel") {
        reply = DeleteVehicle(body);
    } else if (obj == "sorttime") {
        reply = SortTime(body);
    } else if (obj == "returnTime") {
        // The vehicle's return time to the plant.
        Vehicle* v = m_plant.FindVehicle(TextOf(body["carID"]));
        if (v)
            v->finishtime = TextOf(body["finishtime"]);
        reply = v ? HttpReply::Success() : HttpReply::Refusal("车辆不存在");
    } else if (obj == "task_concrte") {
        reply = dotype == "1" ? TaskNotes(body) : ReceiptTask(body);
    } else if (obj == "tuiliao") {
        reply = ReturnedVolume(body);
    } else if (obj == "markTime") {
        reply = MarkTime(body);
    } else if (obj == "taskFinish") {
        reply = FinishedTasks(body);
    } else if (obj == "huidanhuigun") {
        reply = RestoreTask(body);
    } else if (obj == "udphelp") {
        reply = HttpReply::Success(); // the plant's arrival, heard
    } else {
        reply = HttpReply::Failed("未知请求");
    }
    // Both lists are emptied as they are handed out, so a change is told with one outcome and not
    // again with the next. Notices still waiting from a change made outside a request go out with
    // this one.
    return { std::move(reply), TakeNotices(), std::exchange(m_stateChanged, {}) };
}

std::vector<ChangeNotice> RecordActions::TakeNotices()
{
    return std::exchange(m_notices, {});
}

void RecordActions::NotifyChange(const std::string& type, const std::string& dotype, const std::string& id)
{
    m_notices.push_back({ false, type, dotype, id });
}

void RecordActions::NotifyMarkerChange(const std::string& markerId, const std::string& mode)
{
    m_notices.push_back({ true, "biaozhu", mode, markerId });
}

void RecordActions::NotifyState(const std::string& vhcid)
{
    m_stateChanged.push_back(vhcid);
}

// Finished trips are stored before the changed vehicles are looked at. A vehicle that ends one
// trip and has its next note within the same step thus ends up without a last note; in the other
// order the old one would stay. A changed vehicle without a note in the plant keeps its last one.
void RecordActions::TripsMoved(const TruckTrips::Step& step)
{
    for (const TransportNote& note : step.finished)
        m_lastNotes[note.vhcID] = note;
    for (const std::string& vhcid : step.changed) {
        if (m_plant.FindNoteOfVehicle(vhcid))
            m_lastNotes.erase(vhcid);
    }
}

} // namespace sim
