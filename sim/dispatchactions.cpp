// The board's trip commands: a vehicle dispatched on a task ("yunshuguanli")
// and back at the plant or its trip cancelled ("schedule"). Each changes the
// plant's records and names the vehicle whose state the desks are told of.

#include "sim/documents.h"
#include "sim/numbers.h"
#include "sim/simserver.h"

namespace sim {

HttpReply SimServer::Dispatch(const Json::Value& body, std::vector<std::string>& changed)
{
    const std::string vhcid = TextOf(body["carID"]);
    std::string error;
    if (!m_fixture.Dispatch(vhcid, TextOf(body["rwdID"]), LeadingNumber(TextOf(body["fangliang"])),
            TextOf(body["biaohao"]), TextOf(body["cq_name"]), TextOf(body["gd_name"]), error, NowText()))
        return HttpReply::Refusal(error);
    m_lastNotes.erase(vhcid);
    changed.push_back(vhcid);
    return HttpReply::Success();
}

HttpReply SimServer::VehicleBack(const Json::Value& body, bool cancel, std::vector<std::string>& changed)
{
    std::string vhcid = TextOf(body["carID"]);
    if (vhcid.empty())
        vhcid = TextOf(body["vhcid"]);
    if (!m_fixture.FindVehicle(vhcid))
        return HttpReply::Refusal("车辆不存在");
    if (!m_fixture.FindNoteOfVehicle(vhcid))
        return HttpReply::Refusal("车辆没有执行中的任务");
    if (std::optional<TransportNote> note = m_fixture.EndTrip(vhcid, cancel, NowText()))
        m_lastNotes[vhcid] = *note;
    changed.push_back(vhcid);
    return HttpReply::Success();
}

} // namespace sim
