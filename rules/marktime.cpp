/*
 * Fetches one vehicle's cycle times: posts the request, reads the reply through tasklists, and
 * writes the vehicle record only once the times were read.
 */
#include "rules/marktime.h"

#include "app/model/recordlookup.h"
#include "app/net/session.h"
#include "rules/boardrequests.h"

std::optional<tasklists::CycleTimes> MarkTime(const std::string& vehicleId)
{
    const net::Reply reply = net::Post(g_strScheduleUrl, boardreq::MarkTimeRequest(vehicleId));
    if (reply.outcome == net::Outcome::PostFailed || reply.outcome == net::Outcome::Unparsable)
        return std::nullopt;
    std::optional<tasklists::CycleTimes> times = tasklists::ReadCycleTimes(reply.doc);
    if (!times)
        return std::nullopt;
    // Without a record only the store is skipped; the caller still gets the times.
    if (VehicleRecord* pVehicle = FindVehicle(vehicleId))
        tasklists::StoreCycleTimes(*pVehicle, *times);
    return times;
}
