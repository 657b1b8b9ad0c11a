#pragma once

// The full load's documents applied to the record lists: each function makes
// or finds the record a document names and fills it, writing the load's
// trace lines. No window is touched here; the main window adds the rows,
// tree items, cards and icons that go with the records.

#include "app/loadindex.h"
#include "app/loadrules.h"
#include "app/records.h"
#include "app/replydocs.h"

#include <memory>
#include <string>

// "kehuguanli": a new customer at the end of the list (every document makes
// one), left in g_pCustomerCur.
CustomerRecord* LoadCustomer(const reply::CustomerDoc& doc, LoadIndex& index);

// "hetongguanli": a new contract at the end of the list, left in
// g_pContractCur. Traces a site marker that is not known.
ContractRecord* LoadContract(const reply::ContractDoc& doc, LoadIndex& index);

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

// "biaozhu": a new marker at the end of the list, corners ordered; null when
// a marker of this id is known (the document is ignored then).
MarkerRecord* LoadMarker(const reply::MarkerDoc& doc, LoadIndex& index);

// "yunshuguanli": the note found by number or appended, and filled. When its
// vehicle, task, plant marker and contract are all known, the vehicle takes
// the task's number and project name, and the result names what the icon on
// the task's card needs; otherwise (traced) the note is stored and no more.
struct NoteAttach {
    TransportNoteRecord* note = nullptr;
    VehicleRecord* vehicle = nullptr;  // null: no icon
    TaskRecord* task = nullptr;
    std::string siteName;
    std::string plantName;
};
NoteAttach LoadNote(const reply::NoteDoc& doc, LoadIndex& index);

// "SetState": the vehicle found by id or appended (inPlant 0, no plant
// marker), and its dispatch state stored.
VehicleRecord* LoadVehicleState(const reply::StateDoc& doc, LoadIndex& index);

// "NewTask": the vehicle found or appended; its last trip event stored when
// the document carries a distance. line is the document as received.
VehicleRecord* LoadVehicleTrip(const reply::TripDoc& doc, const std::string& line, LoadIndex& index);

// "driver": a new driver row; vehicleText is the row's vehicle label.
std::unique_ptr<DriverRecord> MakeDriverRow(const reply::DriverDoc& doc, const std::string& vehicleText);

// The vehicle icon tip of a card: plate, GPS time and place.
std::string VehicleTipText(const VehicleRecord& vehicle);
