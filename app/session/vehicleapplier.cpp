#include "app/session/vehicleapplier.h"

#include "app/model/recordfields.h"
#include "app/model/recordhelpers.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/pushmessages.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"

namespace session {

bool ApplyGroup(const Json::Value& body, Change& change)
{
    const std::string groupname = JsonText(body, "groupname");
    GroupRecord* group = FindGroup(groupname);
    if (!group)
        group = AppendGroup();
    g_pGroupCur = group;
    fields::Group::ForEach(
        [&](const fields::Field& field, auto member) { *member(*group) = JsonText(body, field.key); });

    const std::string relation = group->relation;
    change.treeItems.push_back({ TreeItem::Group, relation.substr(0, relation.find(',')), groupname, {} });
    change.pushSends.push_back(MakeGroupAckMessage(group->groupid));
    change.bRefillMonitorTree = true;
    return true;
}

bool ApplyVehicle(const Json::Value& body, std::string_view text, Change& change)
{
    WriteTraceLog("1011", text);
    const std::string code = JsonText(body, "code");
    const std::string id = JsonText(body, "id");
    if (code.empty() || !IsIntegerText(id))
        return true;

    VehicleRecord* vehicle = FindVehicle(id);
    if (!vehicle)
        vehicle = FindVehicleByPlate(code);
    if (!vehicle) {
        vehicle = AppendVehicle();
        vehicle->inPlant = false;
        vehicle->plantMarkerId = -1;
        vehicle->state = "空闲";
    }
    g_pVehicleCur = vehicle;
    fields::Vehicle::ForEach(
        [&](const fields::Field& field, auto member) { *member(*vehicle) = JsonText(body, field.key); });

    const std::string label = vehicle->code + "(" + vehicle->nb_ID + ")";
    WriteTraceLog(label);
    if (!vehicle->groupname.empty())
        change.treeItems.push_back({ TreeItem::Vehicle, vehicle->groupname.str(), label, vehicle->code + "(" });
    change.bRefillMonitorTree = true;
    return true;
}

} // namespace session
