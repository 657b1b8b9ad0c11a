/*
 * Turns a vehicle's record and the edited texts into the request's values, then writes those into
 * a body that MakeRequest wraps.
 */
#include "app/net/vehicleinforequest.h"

#include "app/model/recordfields.h"
#include "app/model/records.h"
#include "app/net/request.h"

VehicleInfoValues VehicleEditValues(
    const VehicleRecord& vehicle, const std::string& nbId, const std::string& decideCount, const std::string& carType)
{
    VehicleInfoValues values;
    // Copied first, so that the edited values assigned below win over the record's.
    fields::CopyFields<fields::VehicleInfo>(vehicle, values);
    values.nb_ID = nbId;
    values.decideCount = decideCount;
    values.carType = carType;
    return values;
}

Json::Value VehicleInfoRequest(const VehicleInfoValues& values, const std::optional<std::string>& flag)
{
    Json::Value body(Json::objectValue);
    fields::WriteFields<fields::VehicleInfo>(values, body);
    // An empty text is still sent as a flag; only an unset optional leaves the member out.
    if (flag)
        body["flag"] = *flag;
    return MakeRequest("SetState", "2", body, kSessionMembers | kWithKey);
}
