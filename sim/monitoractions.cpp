// The simulated server's answers to the monitor page's vehicle edit.
#include "sim/documents.h"
#include "sim/simserver.h"

#include <cstdlib>

namespace sim {

// Applies an edit to one fixture vehicle: both refusals come before the first write, so a refused
// edit changes nothing.
HttpReply SimServer::SetVehicleInfo(const Json::Value& body)
{
    Vehicle* v = m_fixture.FindVehicle(TextOf(body["carID"]));
    if (!v)
        return HttpReply::Refusal("车辆不存在");
    const std::string nbId = TextOf(body["nbID"]);
    // Flag "1" or an empty number skips the duplicate check, so several vehicles may then share a
    // number.
    if (TextOf(body["flag"]) != "1" && !nbId.empty()) {
        for (const Vehicle& other : m_fixture.vehicles)
            if (other.id != v->id && other.nb_ID == nbId)
                return HttpReply::Refusal("该编号本站已存在");
    }
    v->nb_ID = nbId;
    v->decideCount = std::atoi(TextOf(body["decideCount"]).c_str());
    v->carType = TextOf(body["carType"]);
    return HttpReply::Success();
}

} // namespace sim
