/*
 * Writes pushed groups and vehicles, and the fetched state of a vehicle named in a notice, into
 * the shared record lists, and queues the resulting tree and answer work in the caller's Change.
 * Each path finds its record or appends one, overwrites its fields through a field table, then
 * queues the items. The two pushed messages also leave their record in a global current pointer;
 * the notice does not.
 */
#include "app/session/vehicleapplier.h"

#include "app/model/changenotice.h"
#include "app/model/recordfields.h"
#include "app/model/recordhelpers.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/pushmessages.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"

#include <exception>
#include <optional>

namespace session {

bool ApplyGroup(const Json::Value& body, Change& change)
{
    const std::string groupname = JsonText(body, "groupname");
    GroupRecord* group = FindGroup(groupname);
    if (!group)
        group = AppendGroup();
    g_pGroupCur = group;
    // Every field of the table is overwritten, so a member the message lacks empties its field
    // instead of keeping the old text.
    fields::Group::ForEach(
        [&](const fields::Field& field, auto member) { *member(*group) = JsonText(body, field.key); });

    const std::string relation = group->relation;
    // Only the part of relation before its first comma is used: "3,7" gives "3", and a text
    // without a comma is taken whole, because find then returns npos.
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
    // A message refused here leaves only its trace line: no record is touched and no refill is
    // asked for.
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
    // A vehicle in no group gets no item here, but its record is kept and the refill is still
    // asked for.
    if (!vehicle->groupname.empty())
        change.treeItems.push_back({ TreeItem::Vehicle, vehicle->groupname.str(), label, vehicle->code + "(" });
    change.bRefillMonitorTree = true;
    return true;
}

void ApplyVehicleNotice(const std::string& id, NoticeFetches& fetches, Change& change)
{
    const std::optional<std::string> reply = fetches.Fetch("SetState", "3", id, g_strClientUrl, {}, false);
    try {
        const std::optional<reply::StateDoc> fetched = reply ? ReadFetchedVehicle(*reply) : std::nullopt;
        if (!fetched)
            return;
        const reply::StateDoc& doc = *fetched;
        // The id inside the reply, not the one asked for, decides which record is written.
        VehicleRecord* vehicle = FindVehicle(doc.id);
        if (!vehicle) {
            vehicle = AppendVehicle();
            vehicle->id = doc.id;
            vehicle->inPlant = false;
            vehicle->plantMarkerId = -1;
        }
        // Copied before the fields are overwritten, because the item is sought by its old label:
        // when 京A1(5) becomes 京B2(5), the search text is "京A1(".
        const std::string oldPlate = vehicle->code;
        const std::string oldNumber = vehicle->nb_ID;
        // Every field but the return time: only a state change sets that.
        fields::CopyFieldsBut<fields::VehicleState>(doc, *vehicle, { "finishtime" });
        WriteTraceLog("updatacarinfo" + oldNumber + oldPlate + vehicle->rwdID);
        // Only the vehicle's own item is relabelled: the one of its old plate
        // followed by its bracket, so that 京A1234 never takes the item of
        // 京A12345.
        if (!oldPlate.empty())
            change.treeItems.push_back(
                { TreeItem::Relabel, {}, vehicle->code + "(" + vehicle->nb_ID + ")", oldPlate + "(" });
    } catch (const std::exception& e) {
        WriteTraceLog(std::string("updatacarinfo: ") + e.what());
    }
}

} // namespace session
