#include "app/net/vehicleinforequest.h"

#include "app/net/request.h"

Json::Value VehicleInfoRequest(const VehicleInfoValues& values, const std::optional<std::string>& flag)
{
    Json::Value body(Json::objectValue);
    body["groupName"] = values.strGroupName;
    body["carName"] = values.strCarName;
    body["state"] = values.strState;
    body["carID"] = values.strCarId;
    body["nbID"] = values.strNbId;
    body["decideCount"] = values.strDecideCount;
    body["carType"] = values.strCarType;
    if (flag)
        body["flag"] = *flag;
    return MakeRequest("SetState", "2", body, kSessionMembers | kWithKey);
}
