#include "app/model/triprecords.h"

#include "app/model/recordlookup.h"
#include "app/support/numbers.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// A position text as the single-precision real the plant areas are tested
// with; a value beyond that range reads as infinite (inside no area) rather
// than overflowing.
float ReadPositionFloat(const std::string& text)
{
    const double value = ReadLeadingReal(text);
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        return value > 0 ? INFINITY : -INFINITY;
    return static_cast<float>(value);
}

// The part, made present; a part that was present keeps the room of its texts.
template <class T> T& Present(std::optional<T>& part)
{
    if (!part)
        part.emplace();
    return *part;
}

// The marker's part: what was read of the marker, or absent without one.
void SetMarker(std::optional<TripMarker>& part, const MarkerRecord* marker)
{
    if (marker)
        Present(part) = TripMarkerOf(*marker);
    else
        part.reset();
}

} // namespace

void TripVehicleOf(const VehicleRecord& v, TripVehicle& t)
{
    t.id = v.id.str();
    t.code = v.code.str();
    t.nbId = v.nb_ID.str();
    t.rwdId = v.rwdID.str();
    t.lat = v.lat.str();
    t.lng = v.lng.str();
    t.flag = v.flag;
    t.distance = v.distance;
    t.mark = v.mark.str();
    t.bInPlant = v.inPlant;
    t.plantMarkerId = v.plantMarkerId;
    t.finishtime = v.finishtime.str();
    t.plantArriveTime = v.plantArriveTime.str();
    t.plantLeaveTime = v.plantLeaveTime.str();
    t.lastFinishTime = v.lastFinishTime.str();
    t.siteLeaveTime = v.siteLeaveTime.str();
}

void StoreTripVehicle(const TripVehicle& t, VehicleRecord& v)
{
    // The trip never changes who the vehicle is or where it stands.
    v.flag = t.flag;
    v.distance = t.distance;
    v.mark = t.mark;
    v.inPlant = t.bInPlant;
    v.plantMarkerId = t.plantMarkerId;
    v.finishtime = t.finishtime;
    v.plantArriveTime = t.plantArriveTime;
    v.plantLeaveTime = t.plantLeaveTime;
    v.lastFinishTime = t.lastFinishTime;
    v.siteLeaveTime = t.siteLeaveTime;
}

const TripMarker& TripMarkerOf(const MarkerRecord& m)
{
    // Every report of a vehicle on a task reads its plant and site: what was
    // read of a marker is kept until the markers change.
    static std::unordered_map<const MarkerRecord*, TripMarker> read;
    static std::uint64_t version = 0;
    if (version != MarkersVersion()) {
        read.clear();
        version = MarkersVersion();
    }
    auto it = read.find(&m);
    if (it == read.end())
        it = read.emplace(&m,
                     TripMarker { m.id, m.name, ReadLeadingReal(m.lat1.str()), ReadLeadingReal(m.lng1.str()),
                         ReadLeadingReal(m.lat2.str()), ReadLeadingReal(m.lng2.str()) })
                 .first;
    return it->second;
}

void FindTripContext(const VehicleRecord& vehicle, const TripReport& report, const TaskRecord* task, TripContext& c)
{
    const ContractRecord* contract = nullptr;
    if (task) {
        TripTask& t = Present(c.task);
        t.bianhao = task->bianhao.str();
        t.remark = task->remark.str();
        t.htName = task->ht_name.str();
        t.distance = task->distance.str();
        SetMarker(c.plant, FindMarker(task->changqu, true));
        contract = FindContract(task->ht_num);
    } else {
        c.task.reset();
        c.plant.reset();
    }
    if (contract) {
        Present(c.contractHtName) = contract->ht_name.str();
        SetMarker(c.site, FindMarker(contract->gd_id, true));
    } else {
        c.contractHtName.reset();
        c.site.reset();
    }
    const MarkerRecord* plantAtPoint = nullptr;
    c.bTripMarkIsPlantArea = false;
    if (vehicle.rwdID.empty()) {
        if (!report.trip) {
            plantAtPoint = FindMarkerAtPoint(ReadPositionFloat(report.lng), ReadPositionFloat(report.lat));
        } else if (!report.trip->mark.empty()) {
            const MarkerRecord* m = FindMarkerByName(report.trip->mark);
            c.bTripMarkIsPlantArea = m && m->flag == "0";
        }
    }
    SetMarker(c.plantAtPoint, plantAtPoint);
}
