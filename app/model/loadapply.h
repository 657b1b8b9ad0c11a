#pragma once

// The full load's documents applied to the record lists: each function makes
// or finds the record a document names and fills it, writing the load's
// trace lines. No window is touched here; the main window adds the rows,
// tree items, cards and icons that go with the records.

#include "app/model/loadindex.h"
#include "app/model/loadrules.h"
#include "app/model/records.h"
#include "app/model/replydocs.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// How a load finds the record that a document names. Fresh: the full load
// on emptied lists (every customer and contract document makes a record, a
// marker whose id is known is ignored). Update: the reload over the records
// in memory (a record found by its key is written over in place, only what
// is new is appended, fewer trace lines).
enum class LoadPolicy { Fresh, Update };

// "kehuguanli": a new customer at the end of the list (Fresh: every document
// makes one), or the one of its number (Update); left in g_pCustomerCur.
CustomerRecord* LoadCustomer(const reply::CustomerDoc& doc, LoadIndex& index, LoadPolicy policy = LoadPolicy::Fresh);

// The texts of a customer's row in the customer list, by column: "KH" and
// the number, then the 18 fields of the list's columns.
std::vector<std::string> CustomerListRow(const CustomerRecord& c);

// "hetongguanli": a new contract at the end of the list (Update: the one of
// its number, when known), left in g_pContractCur. Fresh traces a site
// marker that is not known.
ContractRecord* LoadContract(const reply::ContractDoc& doc, LoadIndex& index, LoadPolicy policy = LoadPolicy::Fresh);

// The text under which a contract stands in the contract tree: its customer's
// name, or "其他" for a customer not (yet) loaded.
std::string ContractParentText(const ContractRecord& contract, const LoadIndex& index);

// Fills a task from its document: every field, q_time cut before its "."
// and read into startTime.
void FillTask(TaskRecord& task, const reply::TaskDoc& doc);

// The task's contract and site: the site marker's name replaces gd_name when
// the contract and its site are known (traced otherwise). Gives the texts of
// the task tree: customer ("其他" when unknown) and contract ("其他合同").
struct TaskTreeTexts {
    std::string customer;
    std::string contract;
};
TaskTreeTexts ResolveTaskContract(TaskRecord& task, const LoadIndex& index);
// The same texts without touching the task or the trace log.
TaskTreeTexts TaskTreeTextsOf(const TaskRecord& task, const LoadIndex& index);

// The fields of a marker's document (of the load or of a change notice):
// corners ordered (lat1 the larger, lng1 the smaller), texts "%f", id and
// script id the decimal id.
void FillMarker(MarkerRecord& marker, const reply::MarkerDoc& doc);

// "biaozhu": a new marker at the end of the list, corners ordered. A marker
// of this id that is known: Fresh ignores the document (null), Update writes
// it over in place (a renamed marker stays one record).
MarkerRecord* LoadMarker(const reply::MarkerDoc& doc, LoadIndex& index, LoadPolicy policy = LoadPolicy::Fresh);

// "yunshuguanli": the note found by number or appended, and filled. When its
// vehicle, task, plant marker and contract are all known, the vehicle takes
// the task's number and project name, and the result names what the icon on
// the task's card needs; otherwise (traced) the note is stored and no more.
struct NoteAttach {
    TransportNoteRecord* note = nullptr;
    VehicleRecord* vehicle = nullptr; // null: no icon
    TaskRecord* task = nullptr;
    std::string siteName;
    std::string plantName;
};
// Update writes no trace line.
NoteAttach LoadNote(const reply::NoteDoc& doc, LoadIndex& index, LoadPolicy policy = LoadPolicy::Fresh);

// "SetState": the vehicle found by id or appended (inPlant 0, no plant
// marker), and its dispatch state stored. Fresh traces it and takes a
// vehicle with a return time as in the plant; Update leaves inPlant alone.
VehicleRecord* LoadVehicleState(const reply::StateDoc& doc, LoadIndex& index, LoadPolicy policy = LoadPolicy::Fresh);

// "NewTask": the vehicle found or appended; its last trip event stored when
// the document carries a distance. line is the document as received.
VehicleRecord* LoadVehicleTrip(const reply::TripDoc& doc, std::string_view line, LoadIndex& index);

// "driver": a new driver row; vehicleText is the row's vehicle label.
std::unique_ptr<DriverRecord> MakeDriverRow(const reply::DriverDoc& doc, const std::string& vehicleText);

// The vehicle icon tip of a card: plate, GPS time and place.
std::string VehicleTipText(const VehicleRecord& vehicle);
