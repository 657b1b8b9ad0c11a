#pragma once

// The groups ("1009") and vehicles ("1011") the server pushes after the
// socket login, one message each, written to the record lists. The vehicle
// management tree's items, the monitor tree's refill and the group's answer
// ("1010") are gathered into the call's value.

#include "app/session/change.h"
#include "app/session/noticefetches.h"

#include <json/json.h>

#include <string>
#include <string_view>

namespace session {

// A vehicle group, kept by name; always true.
bool ApplyGroup(const Json::Value& body, Change& change);
// A vehicle, found by id, else by plate, else made; always true. text: the
// whole message, for the trace.
bool ApplyVehicle(const Json::Value& body, std::string_view text, Change& change);

// A change notice's vehicle: its state fetched ("SetState", "3") and every
// field but the return time written to the vehicle, found by id or made; the
// item of its old plate in the vehicle management tree is relabelled.
void ApplyVehicleNotice(const std::string& id, NoticeFetches& fetches, Change& change);

} // namespace session
