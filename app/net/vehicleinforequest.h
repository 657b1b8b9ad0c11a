#pragma once

// The vehicle information request ("SetState", dotype "2"): a vehicle's
// internal number, rated load and kind, stored by the server. The vehicle
// management page and the monitor page's vehicle edit dialog both send it,
// to the client URL with the root key.

#include <json/json.h>

#include <optional>
#include <string>

struct VehicleInfoValues {
    std::string strGroupName; // groupName: the vehicle's group
    std::string strCarName; // carName: its plate
    std::string strState; // state: its dispatch state
    std::string strCarId; // carID
    std::string strNbId; // nbID: the internal number
    std::string strDecideCount; // decideCount: the rated load
    std::string strCarType; // carType: the kind
};

// With flag the body carries it ("0" normally, "1" to take a number that is
// already in use); without, no flag member is sent. creater, PID and userType
// come from the session.
Json::Value VehicleInfoRequest(const VehicleInfoValues& values, const std::optional<std::string>& flag);
