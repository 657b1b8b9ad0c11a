/*
 * Builds the two notices as JSON values from the caller's arguments alone, reading no session
 * state. The PID arrives already chosen, so a caller runs TripRequestPid first and passes its
 * result on.
 */
#include "app/net/triprequests.h"

std::string TripRequestPid(const std::string& userType, const std::string& creater, const std::string& pid)
{
    return userType == "2" ? creater : pid;
}

namespace {

// The header both notices share, with dotype as the text "1", not a number. The body is left to
// the caller.
Json::Value Envelope(const char* obj)
{
    Json::Value root;
    root["header"]["obj"] = obj;
    root["header"]["dotype"] = "1";
    root["header"]["type"] = "quorlen";
    return root;
}

} // namespace

Json::Value BuildReturnTimeRequest(const std::string& carId, const std::string& userId, const std::string& creater,
    const std::string& finishtime, const std::string& pid)
{
    Json::Value root = Envelope("returnTime");
    // operator[] creates the missing member and returns a reference into root, so filling body
    // fills the request.
    Json::Value& body = root["body"];
    body["carID"] = carId;
    body["userid"] = userId;
    body["creater"] = creater;
    body["finishtime"] = finishtime;
    body["PID"] = pid;
    return root;
}

Json::Value BuildPlantArriveHelpRequest(
    const std::string& pid, const std::string& plantName, const std::string& gpstime, const std::string& vehicleId)
{
    Json::Value root = Envelope("udphelp");
    Json::Value& body = root["body"];
    body["PID"] = pid;
    body["mark"] = plantName;
    body["time"] = gpstime;
    body["vhcid"] = vehicleId;
    return root;
}
