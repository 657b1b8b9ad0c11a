#pragma once

// Lookups in the record lists. Each walks its list from the start and
// returns the first record whose key text equals the given text byte for
// byte, or null.

#include "app/model/records.h"

#include <cstdint>
#include <string>

// By id (byId true) or by name.
MarkerRecord* FindMarker(const std::string& text, bool byId);
MarkerRecord* FindMarkerByName(const std::string& name);
// The first plant area (flag "0") whose rectangle holds the point, edges
// included.
MarkerRecord* FindMarkerAtPoint(float lng, float lat);
// Tells the lookups that a marker was written over (its kind, name, place
// or rectangle), as the loads and the change notices do.
void MarkerRewritten();
// A number that changes whenever the marker list changes or a marker is
// written over: what is read from the markers and kept aside stays valid
// while it stays.
std::uint64_t MarkersVersion();
// From the given node on (the callers pass g_pCustomerHead), by number.
CustomerRecord* FindCustomer(CustomerRecord* from, const std::string& number);
ContractRecord* FindContract(const std::string& bianhao);
// From the given node on (the callers pass g_pTaskHead), by number.
TaskRecord* FindTask(TaskRecord* from, const std::string& bianhao);
VehicleRecord* FindVehicle(const std::string& id);
// FindVehicle for a key that a page keeps and looks up again and again (a
// card's vehicle icon with every fill): the record found is kept while the
// vehicle list gains, loses and reorders none and the record keeps its id.
class VehicleLookup {
public:
    VehicleRecord* Find(const std::string& id);

private:
    VehicleRecord* m_pFound = nullptr;
    std::uint64_t m_version = 0;
};
VehicleRecord* FindVehicleByPlate(const std::string& code);
// "%s(%s)" of the vehicle's plate and internal number; empty for a vehicle
// that is not known.
std::string FormatVehicleLabel(const std::string& vehicleId);
// The plant (changqu) and site (gd_name) of the first task of the number;
// both keep their values when there is none. pHead is not read.
void GetTaskPlaces(TaskRecord* pHead, const std::string& taskNo, std::string& plant, std::string& site);
// By number (byNumber true) or by vehicle id.
TransportNoteRecord* FindTransportNote(const std::string& text, bool byNumber);
// By group name.
GroupRecord* FindGroup(const std::string& groupname);
