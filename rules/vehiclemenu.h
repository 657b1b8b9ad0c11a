#pragma once

// The right-click menu of a vehicle, wherever it is shown: on a vehicle icon
// (the status strip's and the cards'), on a task card over one of its
// vehicle icons, and in the task view. One table holds its items: the
// command each gives, its text, and at each place whether it is shown (by
// the vehicle's dispatch state) and under which menu id. The windows build
// their menus from it and turn the id chosen back into the command.

#include <optional>
#include <string>
#include <vector>

namespace boardrules {

// The commands of a vehicle's menu.
enum class VehicleCommand {
    Dispatch,
    SortTime,
    SetRepair,
    SetNormal,
    ShowPosition,
    Return,
    CancelTrip,
    TransportState,
    Manager, // "车辆管理器": does nothing
    Report,
    Delete,
};

// Where the menu is shown.
enum class VehicleMenuPlace {
    Icon, // a vehicle icon itself, by the vehicle's dispatch state
    Card, // a task card, over one of its vehicle icons
    TaskView, // the task view, over one of its vehicle icons
};

struct MenuEntry {
    int id;
    std::string text;
};

// The items of a vehicle's menu shown at place, in their order, for the
// vehicle's dispatch state (compared as the whole text).
std::vector<MenuEntry> VehicleMenuFor(VehicleMenuPlace place, const std::string& state);

// The command of the menu id chosen at place; none for an id of no item
// there (0: nothing chosen).
std::optional<VehicleCommand> VehicleCommandAt(VehicleMenuPlace place, int id);

} // namespace boardrules
