#pragma once

// The vehicle information request ("SetState", dotype "2"): a vehicle's
// internal number, rated load and kind, stored by the server. The vehicle
// management page and the monitor page's vehicle edit dialog both send it,
// to the client URL with the root key.

#include <json/json.h>

#include <optional>
#include <string>

struct VehicleRecord;

// The values of the request, named as the vehicle's record names them
// (fields::VehicleInfo).
struct VehicleInfoValues {
    std::string groupname; // groupName: the vehicle's group
    std::string code; // carName: its plate
    std::string state; // state: its dispatch state
    std::string id; // carID
    std::string nb_ID; // nbID: the internal number
    std::string decideCount; // decideCount: the rated load
    std::string carType; // carType: the kind
};

// The values of an edit of the vehicle: its group, plate, dispatch state and
// id as it has them, with the new number, rated load and kind.
VehicleInfoValues VehicleEditValues(
    const VehicleRecord& vehicle, const std::string& nbId, const std::string& decideCount, const std::string& carType);

// With flag the body carries it ("0" normally, "1" to take a number that is
// already in use); without, no flag member is sent. creater, PID and userType
// come from the session.
Json::Value VehicleInfoRequest(const VehicleInfoValues& values, const std::optional<std::string>& flag);
