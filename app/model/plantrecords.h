#pragma once

// The plant's record lists as the pages read, sort and change them. The
// lists themselves are the globals of records.h, which the loads, the change
// notices and the appliers write; a page reaches them only through the
// PlantRecords it is given. Nothing is copied or kept here: every call reads
// the lists as they stand.
//
// Empty() is the records of a page that was given none (a page built alone):
// its lists read as empty, its finds find nothing, and its sorts, appends and
// removals do nothing.

#include "app/model/records.h"

#include <string>

class VehicleLookup;

class PlantRecords {
public:
    // The plant's lists.
    PlantRecords() = default;
    PlantRecords(const PlantRecords&) = delete;
    PlantRecords& operator=(const PlantRecords&) = delete;

    // Records with no lists; shared by every page that was given none.
    static PlantRecords& Empty();

    // The heads of the lists; null for an empty list.
    TaskRecord* Tasks() const { return m_bLists ? g_pTaskHead : nullptr; }
    VehicleRecord* Vehicles() const { return m_bLists ? g_pVehicleHead : nullptr; }
    CustomerRecord* Customers() const { return m_bLists ? g_pCustomerHead : nullptr; }
    ContractRecord* Contracts() const { return m_bLists ? g_pContractHead : nullptr; }
    MarkerRecord* Markers() const { return m_bLists ? g_pMarkerHead : nullptr; }
    GroupRecord* Groups() const { return m_bLists ? g_pGroupHead : nullptr; }
    TransportNoteRecord* Notes() const { return m_bLists ? g_pNoteHead : nullptr; }

    // The lookups of recordlookup.h, each in its list.
    TaskRecord* FindTask(const std::string& bianhao) const;
    CustomerRecord* FindCustomer(const std::string& number) const;
    ContractRecord* FindContract(const std::string& bianhao) const;
    VehicleRecord* FindVehicle(const std::string& id) const;
    // The same through a lookup that the caller keeps for a key it asks for
    // again and again.
    VehicleRecord* FindVehicle(const std::string& id, VehicleLookup& lookup) const;
    MarkerRecord* FindMarker(const std::string& text, bool byId) const;
    MarkerRecord* FindMarkerByName(const std::string& name) const;
    TransportNoteRecord* FindTransportNote(const std::string& text, bool byNumber) const;

    // The orders of recordsort.h, made in place.
    void SortTasks(int mode);
    void SortVehiclesByEntryTime();
    void SortVehiclesByDate();

    // A new empty record at the end of its list, or null without lists.
    TaskRecord* AppendTask();
    CustomerRecord* AppendCustomer();
    ContractRecord* AppendContract();

    // Unlinks and frees this very task (a task the page has just appended
    // and could not give its card); true when it was in the list.
    bool RemoveTask(const TaskRecord* pTask);
    // The unlinks by key of records.h.
    void DeleteCustomer(const std::string& number);
    void DeleteContract(const std::string& bianhao);
    void DeleteMarker(const std::string& id);

private:
    struct NoLists { };
    explicit PlantRecords(NoLists)
        : m_bLists(false)
    {
    }

    bool m_bLists = true;
};
