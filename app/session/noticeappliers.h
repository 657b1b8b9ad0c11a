#pragma once

// The records a change notice names, fetched and written window-free; what
// the pages are to show of them is gathered into the value.

#include "app/session/change.h"
#include "app/session/noticefetches.h"

#include <string>

namespace session {

// A contract ("add", "update", "del"): a deleted one goes from the list, and
// the contract is fetched and written (made when the mode asks for it) all
// the same; the contract tree, the strip's page line and the board's cards
// follow.
void ApplyContractNotice(const std::string& id, const std::string& mode, NoticeFetches& fetches, Change& change);

} // namespace session
