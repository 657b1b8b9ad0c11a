#pragma once

// The records a change notice names, fetched and written window-free; what
// the pages are to show of them is gathered into the value.

#include "app/session/change.h"
#include "app/session/noticefetches.h"
#include "app/session/noticepages.h"

#include <string>
#include <vector>

namespace session {

// A contract ("add", "update", "del"): a deleted one goes from the list, and
// the contract is fetched and written (made when the mode asks for it) all
// the same; the contract tree, the strip's page line and the board's cards
// follow.
void ApplyContractNotice(const std::string& id, const std::string& mode, NoticeFetches& fetches, Change& change);

// A customer ("add", "update", "del"): a deleted one goes from the list;
// else the customer is fetched and written (made when the mode asks for it).
// An update of a customer the list should show but does not is told in a
// box; one the filters leave out of the list is not spoken of. The customer
// list follows, unless the mode leaves the record as it is.
void ApplyCustomerNotice(
    const std::string& id, const std::string& mode, NoticeFetches& fetches, const NoticePages& pages, Change& change);

// A task ("add", "update", "del"; a return of concrete is an update). A
// deleted one goes with its card, and the plant and site no task uses any
// more are hidden on the map. Else the task is fetched and written; a new
// one gets its card (the board holds at most 60; without a card the task goes
// again), takes its place in the board's order, and a route length computed
// for it goes to the server. taskCount: the tasks with cards.
void ApplyTaskNotice(const std::string& id, const std::string& mode, NoticeFetches& fetches, NoticePages& pages,
    int& taskCount, Change& change);

// A driver ("add", "update", "del"): the driver list's row "JS" + id is
// removed, or fetched and written (made when missing); the list follows.
void ApplyDriverNotice(
    const std::string& id, const std::string& mode, NoticeFetches& fetches, NoticePages& pages, Change& change);

// A marker ("add", "modify", "del"): a deleted one goes from the list; else
// it is fetched and written (made when missing). The marker page follows.
void ApplyMarkerNotice(const std::string& id, const std::string& mode, NoticeFetches& fetches, Change& change);

// The plant (marker id) and the site (marker name) that no task uses any
// more, as nodes to uncheck on the map.
std::vector<MarkerNode> UnusedTaskMarkers(const std::string& plant, const std::string& site);

} // namespace session
