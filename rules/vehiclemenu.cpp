/*
 * Builds the right-click menu of a vehicle and maps a chosen id back to its command, both from the
 * one constant table kVehicleMenu. VehicleMenuFor walks the rows in order and keeps those whose
 * condition at the place fits the dispatch state; VehicleCommandAt walks the same rows by id. A
 * new row therefore serves both directions, provided no other row uses its id at that place.
 */
#include "rules/vehiclemenu.h"

#include <array>

namespace boardrules {

namespace {

// When an item is shown at a place.
enum class Shown { Never, Always, Idle, InRepair, Busy };

struct AtPlace {
    Shown shown = Shown::Never;
    int id = 0;
};

struct VehicleMenuItem {
    VehicleCommand command;
    const char* text;
    AtPlace icon;
    AtPlace card;
    AtPlace taskView;
};

// At can return a reference to this, so it has to outlive the call.
constexpr AtPlace kNowhere {};

// The items in the order they are appended. The vehicle's position is
// offered under two texts: before the trip commands on an icon, after them
// on a card and in the task view.
constexpr std::array kVehicleMenu {
    VehicleMenuItem { VehicleCommand::Dispatch, "派单", { Shown::Idle, 700 }, kNowhere, kNowhere },
    VehicleMenuItem { VehicleCommand::SortTime, "排序", { Shown::Idle, 710 }, kNowhere, kNowhere },
    VehicleMenuItem { VehicleCommand::SetRepair, "设置为维修状态", { Shown::Idle, 701 }, kNowhere, kNowhere },
    VehicleMenuItem { VehicleCommand::SetNormal, "设置为正常状态", { Shown::InRepair, 702 }, kNowhere, kNowhere },
    VehicleMenuItem { VehicleCommand::ShowPosition, "查看车辆位置", { Shown::Always, 703 }, kNowhere, kNowhere },
    VehicleMenuItem {
        VehicleCommand::Return, "回车", { Shown::Busy, 704 }, { Shown::Always, 600 }, { Shown::Always, 620 } },
    VehicleMenuItem {
        VehicleCommand::CancelTrip, "取消出车", { Shown::Busy, 705 }, { Shown::Always, 601 }, { Shown::Always, 621 } },
    VehicleMenuItem {
        VehicleCommand::ShowPosition, "查看位置", kNowhere, { Shown::Always, 602 }, { Shown::Always, 622 } },
    VehicleMenuItem {
        VehicleCommand::TransportState, "运输状况", kNowhere, { Shown::Always, 603 }, { Shown::Always, 623 } },
    VehicleMenuItem { VehicleCommand::Manager, "车辆管理器", kNowhere, { Shown::Always, 604 }, { Shown::Always, 624 } },
    VehicleMenuItem {
        VehicleCommand::Report, "车辆报告", { Shown::Always, 706 }, { Shown::Always, 605 }, { Shown::Always, 625 } },
    VehicleMenuItem { VehicleCommand::Delete, "删除车辆", { Shown::Always, 707 }, { Shown::Always, 630 }, kNowhere },
};

// A state that is none of the three texts below shows only the Always items of a place.
bool IsShown(Shown shown, const std::string& state)
{
    switch (shown) {
    case Shown::Never:
        return false;
    case Shown::Always:
        return true;
    case Shown::Idle:
        return state == "空闲";
    case Shown::InRepair:
        return state == "维修中";
    case Shown::Busy:
        return state == "执行中";
    }
    return false;
}

const AtPlace& At(const VehicleMenuItem& item, VehicleMenuPlace place)
{
    switch (place) {
    case VehicleMenuPlace::Icon:
        return item.icon;
    case VehicleMenuPlace::Card:
        return item.card;
    case VehicleMenuPlace::TaskView:
        return item.taskView;
    }
    return kNowhere;
}

} // namespace

std::vector<MenuEntry> VehicleMenuFor(VehicleMenuPlace place, const std::string& state)
{
    // On an icon, "空闲" gives the ids 700, 710, 701, 703, 706 and 707 in that order, and "执行中"
    // gives 703 to 707.
    std::vector<MenuEntry> items;
    for (const VehicleMenuItem& item : kVehicleMenu) {
        const AtPlace& at = At(item, place);
        if (IsShown(at.shown, state))
            items.push_back({ at.id, item.text });
    }
    return items;
}

std::optional<VehicleCommand> VehicleCommandAt(VehicleMenuPlace place, int id)
{
    for (const VehicleMenuItem& item : kVehicleMenu) {
        const AtPlace& at = At(item, place);
        // The dispatch state is not asked here, so an id still finds its command if the state
        // changed while the menu was open. Leaving out the Never rows keeps id 0 from matching
        // kNowhere. The place matters: 600 gives Return on a card but nothing in the task view.
        if (at.shown != Shown::Never && at.id == id)
            return item.command;
    }
    return std::nullopt;
}

} // namespace boardrules
