// The board's trip commands: a vehicle dispatched on a task ("yunshuguanli")
// and back at the plant or its trip cancelled ("schedule"). Each changes the
// plant's records and names the vehicle whose state the desks are told of.

#include "sim/documents.h"
#include "sim/numbers.h"
#include "sim/recordactions.h"

namespace sim {

HttpReply RecordActions::Dispatch(const Json::Value& body)
{
    const std::string vhcid = TextOf(body["carID"]);
    std::string error;
    if (!m_plant.Dispatch(vhcid, TextOf(body["rwdID"]), LeadingNumber(TextOf(body["fangliang"])),
            TextOf(body["biaohao"]), TextOf(body["cq_name"]), TextOf(body["gd_name"]), error, NowText()))
        return HttpReply::Refusal(error);
    m_lastNotes.erase(vhcid);
    NotifyState(vhcid);
    return HttpReply::Success();
}

HttpReply RecordActions::VehicleBack(const Json::Value& body, bool cancel)
{
    std::string vhcid = TextOf(body["carID"]);
    if (vhcid.empty())
        vhcid = TextOf(body["vhcid"]);
    if (!m_plant.FindVehicle(vhcid))
        return HttpReply::Refusal("车辆不存在");
    if (!m_plant.FindNoteOfVehicle(vhcid))
        return HttpReply::Refusal("车辆没有执行中的任务");
    if (std::optional<TransportNote> note = m_plant.EndTrip(vhcid, cancel, NowText()))
        m_lastNotes[vhcid] = *note;
    NotifyState(vhcid);
    return HttpReply::Success();
}

} // namespace sim
