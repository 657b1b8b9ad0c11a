/*
 * Builds the JSON requests of the dispatch board without sending them. Each function hands a
 * request name, a dotype string and member flags to MakeRequest, together with a body holding the
 * fields of that request. The functions keep no state of their own, though one reads the global
 * user type.
 */
#include "rules/boardrequests.h"

#include "app/net/request.h"
#include "app/net/session.h"

namespace boardreq {

Json::Value DispatchRequest(const dispatchrules::DispatchValues& values)
{
    return MakeRequest(
        "yunshuguanli", "1", dispatchrules::DispatchBody(values), kSessionMembers | kWithUserId | kWithKey);
}

Json::Value SetStateRequest(const std::string& carId, const std::string& state)
{
    Json::Value body(Json::objectValue);
    body["carID"] = carId;
    body["state"] = state;
    return MakeRequest("SetState", "1", body, kSessionMembers | kWithUserId | kWithKey);
}

Json::Value VehicleDelRequest(const std::string& vehicleId)
{
    Json::Value body(Json::objectValue);
    body["vhcid"] = vehicleId;
    return MakeRequest("vehicleDel", "1", body, kSessionMembers | kWithKey);
}

Json::Value SortTimeRequest(const std::string& carId, const std::string& time)
{
    Json::Value body(Json::objectValue);
    body["carID"] = carId;
    body["sorttime"] = time;
    return MakeRequest("sorttime", "1", body, kSessionMembers | kWithKey);
}

Json::Value ScheduleRequest(const std::string& carId, bool bCancel)
{
    Json::Value body(Json::objectValue);
    body["carID"] = carId;
    // One request name serves both actions, so only dotype separates them: bCancel true gives "2",
    // false gives "1".
    return MakeRequest("schedule", bCancel ? "2" : "1", body, kSessionMembers | kWithKey);
}

Json::Value MarkTimeRequest(const std::string& vehicleId)
{
    Json::Value body(Json::objectValue);
    body["vhcid"] = vehicleId;
    // Read from the global at the time of the call, so the user type must be set before this
    // request is built.
    body["usertype"] = g_strUserType;
    return MakeRequest("markTime", "1", body, kWithCreater | kWithPID);
}

Json::Value TaskNotesRequest(const std::string& taskNo)
{
    Json::Value body(Json::objectValue);
    body["rwd_ID"] = taskNo;
    return MakeRequest("task_concrte", "1", body, kSessionMembers | kWithKey);
}

Json::Value ReceiptRequest(const std::string& taskNo)
{
    Json::Value body(Json::objectValue);
    body["rwd_ID"] = taskNo;
    // Same name and body as TaskNotesRequest; dotype "2" alone makes it ask for the receipt.
    return MakeRequest("task_concrte", "2", body, kSessionMembers | kWithKey);
}

} // namespace boardreq
