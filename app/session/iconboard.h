#pragma once

// What the session reads of the board: where a vehicle's icon on a task's
// card has come. The presenter answers from the cards; a test from a table.

#include "app/model/records.h"
#include "app/model/tripmachine.h"

#include <string>

namespace session {

class IconBoard {
public:
    virtual ~IconBoard() = default;
    // The vehicle's icon on the task's card; false when the card has none.
    virtual bool FindIcon(const TaskRecord& task, const std::string& vehicleId, TripIcon& icon) const = 0;
    // Whether the task has its card on the board.
    virtual bool HasCard(const TaskRecord& task) const = 0;
};

} // namespace session
