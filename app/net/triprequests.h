#pragma once

// The two notices that the trip logic posts to the schedule action: the
// vehicle's return time ("returnTime") and the plant arrival of a vehicle
// coming from its site ("udphelp"). Neither carries the root key nor userType.

#include <json/json.h>

#include <string>

// PID as these requests send it: the user's own name for a user of type "2",
// else the parent id.
std::string TripRequestPid(const std::string& userType, const std::string& creater, const std::string& pid);

Json::Value BuildReturnTimeRequest(const std::string& carId, const std::string& userId, const std::string& creater,
    const std::string& finishtime, const std::string& pid);

Json::Value BuildPlantArriveHelpRequest(
    const std::string& pid, const std::string& plantName, const std::string& gpstime, const std::string& vehicleId);
