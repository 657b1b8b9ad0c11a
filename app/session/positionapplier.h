#pragma once

// Position reports ("1007"): the vehicle's record, its alarms and motion
// state, its trip between the plant and the site of its task with the
// notices it posts, written to the records; what the pages are to show of it
// (the icon's move, the monitor row, the card, the counters, the
// announcements, speech and the plant-arrival datagram) gathered into the
// call's value.

#include "app/session/change.h"
#include "app/session/iconboard.h"
#include "app/session/poster.h"

#include <json/json.h>

#include <string_view>

namespace session {

// text: the whole message, for the trace. False (the receive call ends) when
// the vehicle is not known. A member of the wrong type throws before anything
// is changed.
bool ApplyPosition(
    const Json::Value& body, std::string_view text, Poster& poster, const IconBoard& board, Change& change);

} // namespace session
