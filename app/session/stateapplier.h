#pragma once

// A vehicle's dispatch state changed ("1014"): its state is fetched
// ("StateData") and each document applied to the records: the task's volumes,
// the transport note that attaches the vehicle to its task or detaches it,
// and the vehicle's state. What the board is to show of it (the icon put on,
// started again, taken off or emptied; the task's card redrawn; the strip's
// idle vehicles) is gathered into the value.

#include "app/session/change.h"
#include "app/session/iconboard.h"
#include "app/session/poster.h"

#include <json/json.h>

namespace session {

// Always true: a failed fetch changes nothing.
bool ApplyStateChangeMessage(const Json::Value& body, Poster& poster, const IconBoard& board, Change& change);

} // namespace session
