#pragma once

// The cycle-time request ("markTime") of one vehicle, sent by the trip window
// and the unload list.

#include "rules/tasklistrules.h"

#include <optional>
#include <string>

// Asks the server for the vehicle's cycle times. When the reply carries them
// (its body is an object) the four times are stored in the vehicle, looked up
// again after the post, and returned with the unloading times; a failed post,
// an unreadable reply or a refusal changes nothing and gives none.
std::optional<tasklists::CycleTimes> MarkTime(const std::string& vehicleId);
