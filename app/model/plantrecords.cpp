/*
 * Passes each call on to the global record lists and their functions, provided the object has
 * lists. Without them a lookup or append gives null, RemoveTask gives false, and sorts and deletes
 * leave everything alone. The object holds only that one flag, so a change made through one object
 * with lists shows in the others.
 */
#include "app/model/plantrecords.h"

#include "app/model/recordlist.h"
#include "app/model/recordlookup.h"
#include "app/model/recordsort.h"

#include <string>

PlantRecords& PlantRecords::Empty()
{
    static PlantRecords empty { NoLists {} };
    return empty;
}

TaskRecord* PlantRecords::FindTask(const std::string& bianhao) const
{
    return m_bLists ? ::FindTask(g_pTaskHead, bianhao) : nullptr;
}

CustomerRecord* PlantRecords::FindCustomer(const std::string& number) const
{
    return m_bLists ? ::FindCustomer(g_pCustomerHead, number) : nullptr;
}

ContractRecord* PlantRecords::FindContract(const std::string& bianhao) const
{
    return m_bLists ? ::FindContract(bianhao) : nullptr;
}

VehicleRecord* PlantRecords::FindVehicle(const std::string& id) const
{
    return m_bLists ? ::FindVehicle(id) : nullptr;
}

VehicleRecord* PlantRecords::FindVehicle(const std::string& id, VehicleLookup& lookup) const
{
    // The flag is tested first, so an object without lists leaves the caller's lookup untouched.
    return m_bLists ? lookup.Find(id) : nullptr;
}

MarkerRecord* PlantRecords::FindMarker(const std::string& text, bool byId) const
{
    return m_bLists ? ::FindMarker(text, byId) : nullptr;
}

MarkerRecord* PlantRecords::FindMarkerByName(const std::string& name) const
{
    return m_bLists ? ::FindMarkerByName(name) : nullptr;
}

TransportNoteRecord* PlantRecords::FindTransportNote(const std::string& text, bool byNumber) const
{
    return m_bLists ? ::FindTransportNote(text, byNumber) : nullptr;
}

void PlantRecords::SortTasks(int mode)
{
    // The sort may put another record first, so its result has to become the head; a head pointer
    // taken earlier may then start mid-list.
    if (m_bLists)
        g_pTaskHead = ::SortTasks(g_pTaskHead, mode);
}

void PlantRecords::SortVehiclesByEntryTime()
{
    if (m_bLists)
        g_pVehicleHead = ::SortVehiclesByEntryTime(g_pVehicleHead);
}

void PlantRecords::SortVehiclesByDate()
{
    if (m_bLists)
        g_pVehicleHead = ::SortVehiclesByDate(g_pVehicleHead);
}

TaskRecord* PlantRecords::AppendTask()
{
    // The :: is needed here: without it this method would call itself without end.
    return m_bLists ? ::AppendTask() : nullptr;
}

CustomerRecord* PlantRecords::AppendCustomer()
{
    return m_bLists ? ::AppendCustomer() : nullptr;
}

ContractRecord* PlantRecords::AppendContract()
{
    return m_bLists ? ::AppendContract() : nullptr;
}

bool PlantRecords::RemoveTask(const TaskRecord* pTask)
{
    // Compares addresses rather than bianhao, so another task with the same bianhao stays. A null
    // pTask gives false before the list is walked.
    return m_bLists && pTask
        && recordlist::Remove(
            g_pTaskHead, &g_pTaskTail, { &g_pTaskCur }, [pTask](const TaskRecord& t) { return &t == pTask; });
}

void PlantRecords::DeleteCustomer(const std::string& number)
{
    if (m_bLists)
        ::DeleteCustomer(number);
}

void PlantRecords::DeleteContract(const std::string& bianhao)
{
    if (m_bLists)
        ::DeleteContract(bianhao);
}

void PlantRecords::DeleteMarker(const std::string& id)
{
    if (m_bLists)
        ::DeleteMarker(id);
}
