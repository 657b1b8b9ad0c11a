/*
 * Writes the documents of a load into the global record lists and keeps a LoadIndex of their keys
 * in step, so that later documents find their records without walking the lists. A load function
 * looks up the key where its policy allows, appends and indexes a record if none is found, then
 * copies the fields. Links between records are resolved at that moment, so markers should be in
 * before contracts, and vehicles, tasks, contracts and markers before transport notes. A link that
 * is missing then is at most traced, not retried here.
 */
#include "app/model/loadapply.h"

#include "app/model/recordfields.h"
#include "app/model/recordlookup.h"
#include "app/support/logs.h"
#include "app/support/numbers.h"

#include <type_traits>
#include <utility>

// Starts from an empty index, so no entry of an earlier build survives. The entries point at the
// records themselves: once a record is deleted, the index must be built again before it is used.
void LoadIndex::Build()
{
    *this = LoadIndex();
    for (CustomerRecord* p = g_pCustomerHead; p; p = p->next)
        customers.Add(p->number, p);
    for (ContractRecord* p = g_pContractHead; p; p = p->next)
        contracts.Add(p->bianhao, p);
    for (TaskRecord* p = g_pTaskHead; p; p = p->next)
        tasks.Add(p->bianhao, p);
    for (MarkerRecord* p = g_pMarkerHead; p; p = p->next)
        markers.Add(p->id, p);
    for (VehicleRecord* p = g_pVehicleHead; p; p = p->next)
        vehicles.Add(p->id, p);
    for (TransportNoteRecord* p = g_pNoteHead; p; p = p->next)
        notes.Add(p->bianhao, p);
}

CustomerRecord* LoadCustomer(const reply::CustomerDoc& doc, LoadIndex& index, LoadPolicy policy)
{
    // Fresh does not search at all, so two documents with one number make two records. Update
    // relies on an index that covers the list; with an empty one it would append every customer
    // again.
    CustomerRecord* c = policy == LoadPolicy::Update ? index.customers.Find(doc.number) : nullptr;
    if (!c) {
        c = AppendCustomer();
        // The key is set ahead of the other fields because the index reads it from the record on
        // the next line.
        c->number = doc.number;
        index.customers.Add(c->number, c);
    }
    g_pCustomerCur = c;
    fields::CopyFields<fields::Customer>(doc, *c);
    return c;
}

std::vector<std::string> CustomerListRow(const CustomerRecord& c)
{
    // The prefix below goes into column 0, so the number has to stay the first listed field:
    // "0012" is shown as "KH0012".
    std::vector<std::string> row = fields::ListRow<fields::Customer>(c);
    // The number is listed with its prefix.
    row[0] = "KH" + c.number;
    return row;
}

ContractRecord* LoadContract(const reply::ContractDoc& doc, LoadIndex& index, LoadPolicy policy)
{
    ContractRecord* c = policy == LoadPolicy::Update ? index.contracts.Find(doc.bianhao) : nullptr;
    if (!c) {
        c = AppendContract();
        c->bianhao = doc.bianhao;
        index.contracts.Add(c->bianhao, c);
    }
    g_pContractCur = c;
    fields::CopyFields<fields::Contract>(doc, *c);
    // The contract is stored either way; only the trace depends on the marker. If the markers were
    // loaded after the contracts, each contract of a full load would be traced here.
    if (policy == LoadPolicy::Fresh && !index.markers.Find(c->gd_id))
        WriteTraceLog("合同" + c->ht_name + "中工地" + c->gd_id + "未找到对应标注");
    return c;
}

std::string ContractParentText(const ContractRecord& contract, const LoadIndex& index)
{
    if (const CustomerRecord* customer = index.customers.Find(contract.kh_num))
        return customer->information.name;
    return "其他";
}

void FillTask(TaskRecord& t, const reply::TaskDoc& doc)
{
    // q_time is held back because a plain copy would store it uncut and leave startTime as it was.
    fields::CopyFieldsBut<fields::Task>(doc, t, { "q_time" });
    // The planned start is cut and read as a time; an empty one keeps it.
    if (!doc.q_time.empty())
        AssignTaskQTime(t, doc.q_time);
}

// The fallbacks test the texts, not the lookups, so a record found with an empty name gets them
// too. A known contract of an unknown customer keeps its own name under "其他".
TaskTreeTexts TaskTreeTextsOf(const TaskRecord& task, const LoadIndex& index)
{
    TaskTreeTexts texts;
    if (const ContractRecord* contract = index.contracts.Find(task.ht_num)) {
        texts.contract = contract->ht_name;
        if (const CustomerRecord* customer = index.customers.Find(contract->kh_num))
            texts.customer = customer->information.name;
    }
    if (texts.customer.empty())
        texts.customer = "其他";
    if (texts.contract.empty())
        texts.contract = "其他合同";
    return texts;
}

// When the contract or its site is unknown, gd_name stays as it was. The tree texts come out the
// same either way, since they do not use it.
TaskTreeTexts ResolveTaskContract(TaskRecord& task, const LoadIndex& index)
{
    if (const ContractRecord* contract = index.contracts.Find(task.ht_num)) {
        if (const MarkerRecord* site = index.markers.Find(contract->gd_id))
            task.gd_name = site->name;
        else
            WriteTraceLog("任务" + task.bianhao + "未找到工地" + contract->gd_id + "对应标注");
    } else {
        WriteTraceLog("任务" + task.bianhao + "未找到编号" + task.ht_num + "对应合同");
    }
    return TaskTreeTextsOf(task, index);
}

namespace {

// A document's value in a record's field: a text, or a number the record
// keeps as a number, as it is; a number the record keeps as a text written
// "%d" (whole) or "%f" (real).
template <class To, class From> void StoreField(To& to, const From& from)
{
    // The type of the record's field is tested first, so numbers stay numbers. Otherwise a whole
    // 42 becomes "42" and a real 31.5 becomes "31.500000".
    if constexpr (std::is_arithmetic_v<To>)
        to = from;
    else if constexpr (std::is_same_v<From, int>)
        to = std::to_string(from);
    else if constexpr (std::is_same_v<From, double>)
        to = FormatF(from);
    else
        to = from;
}

} // namespace

void FillMarker(MarkerRecord& m, const reply::MarkerDoc& doc)
{
    // The corners are kept ordered: lat1 the larger latitude, lng1 the
    // smaller longitude.
    reply::MarkerDoc ordered = doc;
    // Latitudes 30.1 and 30.5 are swapped, so that lat1 is 30.5. The swap is done in the copy and
    // the caller's document stays as received.
    if (ordered.lat2 > ordered.lat1)
        std::swap(ordered.lat1, ordered.lat2);
    if (ordered.lng1 > ordered.lng2)
        std::swap(ordered.lng1, ordered.lng2);
    // Applies each member to the record and to the document alike, so both types need members of
    // the same names. The id is written here too, which is why scriptId is taken from it
    // afterwards.
    fields::Marker::ForEach([&](const fields::Field&, auto member) { StoreField(*member(m), *member(ordered)); });
    // The map page's scripts name the marker by its id again.
    m.scriptId = m.id;
    MarkerRewritten();
}

MarkerRecord* LoadMarker(const reply::MarkerDoc& doc, LoadIndex& index, LoadPolicy policy)
{
    const std::string id = std::to_string(doc.id);
    // Markers are looked up under both policies, unlike customers and contracts. In a full load
    // the first document of an id wins, and a caller must expect null for the later ones.
    MarkerRecord* m = index.markers.Find(id);
    if (m && policy == LoadPolicy::Fresh)
        return nullptr;
    if (!m) {
        m = AppendMarker();
        m->id = id;
        index.markers.Add(m->id, m);
    }
    FillMarker(*m, doc);
    return m;
}

NoteAttach LoadNote(const reply::NoteDoc& doc, LoadIndex& index, LoadPolicy policy)
{
    const bool bTrace = policy == LoadPolicy::Fresh;
    NoteAttach attach;
    // Searched under both policies, so a second document with the same number writes over the
    // first note.
    TransportNoteRecord* note = index.notes.Find(doc.bianhao);
    if (!note) {
        note = AppendTransportNote();
        note->bianhao = doc.bianhao;
        index.notes.Add(note->bianhao, note);
    }
    // Set ahead of the early returns: the caller gets the note even when no icon can be placed.
    attach.note = note;
    fields::CopyFields<fields::Note>(doc, *note);

    VehicleRecord* vehicle = index.vehicles.Find(doc.vhcID);
    if (!vehicle) {
        if (bTrace)
            WriteTraceLog("运输单" + doc.bianhao + "车辆ID" + doc.vhcID + "不存在");
        return attach;
    }
    TaskRecord* task = index.tasks.Find(note->rwdID);
    if (!task) {
        if (bTrace) {
            WriteTraceLog("运输单" + doc.bianhao + "所属任务单" + doc.rwdID + "不存在");
            WriteTraceLog(vehicle->code + "," + vehicle->nb_ID);
        }
        return attach;
    }
    const MarkerRecord* plant = index.markers.Find(task->changqu);
    const ContractRecord* contract = index.contracts.Find(task->ht_num);
    // The vehicle is changed only below this point, so a note with a missing link leaves its
    // project and task as they were.
    if (!plant || !contract)
        return attach;

    // An "ERP" task brings its own project name, others take the contract's; the contract must be
    // known in both cases.
    vehicle->projectName = task->remark == "ERP" ? task->ht_name.str() : contract->ht_name.str();
    vehicle->rwdID = note->rwdID;
    if (bTrace)
        WriteTraceLog("askall yunshuguanli" + vehicle->nb_ID + vehicle->code + task->bianhao);
    // An unknown site does not stop the icon: siteName is then empty while vehicle and task are
    // set.
    if (const MarkerRecord* site = index.markers.Find(contract->gd_id))
        attach.siteName = site->name;
    attach.plantName = plant->name;
    attach.vehicle = vehicle;
    attach.task = task;
    return attach;
}

namespace {

// The plant defaults are given to a new vehicle only; a known one keeps its place.
VehicleRecord* FindOrAppendVehicle(const std::string& id, LoadIndex& index)
{
    if (VehicleRecord* vehicle = index.vehicles.Find(id))
        return vehicle;
    VehicleRecord* vehicle = AppendVehicle();
    vehicle->id = id;
    vehicle->inPlant = false;
    vehicle->plantMarkerId = -1;
    index.vehicles.Add(vehicle->id, vehicle);
    return vehicle;
}

} // namespace

VehicleRecord* LoadVehicleState(const reply::StateDoc& doc, LoadIndex& index, LoadPolicy policy)
{
    VehicleRecord* v = FindOrAppendVehicle(doc.id, index);
    fields::CopyFields<fields::VehicleState>(doc, *v);
    v->lastFinishTime = doc.finishtime;
    if (policy == LoadPolicy::Fresh) {
        WriteTraceLog("askall SetState" + v->nb_ID + v->code + v->rwdID);
        // An empty return time does not set inPlant to false, it leaves the value alone.
        if (!doc.finishtime.empty())
            v->inPlant = true;
    }
    return v;
}

VehicleRecord* LoadVehicleTrip(const reply::TripDoc& doc, std::string_view line, LoadIndex& index)
{
    VehicleRecord* known = index.vehicles.Find(doc.id);
    // Traced before a new vehicle is appended, so an unknown one is logged with an empty nb_ID.
    WriteTraceLog("车辆位置" + (known ? known->nb_ID.str() : std::string()) + ",", line);
    VehicleRecord* v = known ? known : FindOrAppendVehicle(doc.id, index);
    // Without a distance the earlier flag and mark stay as well, but the vehicle has been created
    // all the same.
    if (!doc.distance.empty()) {
        v->distance = ReadLeadingReal(doc.distance);
        v->flag = ReadLeadingIntOrZero(doc.flag);
        v->mark = doc.mark;
    }
    return v;
}

// The row belongs to the caller; it is put in no list and no index here.
std::unique_ptr<DriverRecord> MakeDriverRow(const reply::DriverDoc& doc, const std::string& vehicleText)
{
    auto row = std::make_unique<DriverRecord>();
    fields::Driver::ForEach([&](const fields::Field&, auto member) { StoreField(*member(*row), *member(doc)); });
    // The row shows the id after "JS"; the vehicle's text is the caller's.
    row->id = "JS" + row->id;
    // Set after the copy, so the caller's label stands whatever the document held. An id 7 has
    // become "JS7" by now.
    row->vehicleText = vehicleText;
    return row;
}

// An empty field still leaves its label, so a vehicle without a GPS fix shows the bare captions.
std::string VehicleTipText(const VehicleRecord& vehicle)
{
    return "车牌号码:" + vehicle.code + "\r\nGPS时间:" + vehicle.gpstime + "\r\nGPS位置:" + vehicle.posinfo;
}
