/*
 * Holds the global record lists and gives each kind its append, unlink and free-all operation as a
 * thin call into the recordlist templates. Each call passes the list's own head, last-node pointer
 * and cursor, so that these stay in step with the nodes; it also raises the change number for that
 * record type, by which the lookups know whether their indexes still hold. The rest empties the
 * driver rows and turns a task's planned start text into a date and time.
 */
#include "app/model/records.h"

#include "app/model/recordlist.h"
#include "kit/clock.h"

#include <cctype>
#include <charconv>

VehicleRecord* g_pVehicleHead = nullptr;
VehicleRecord* g_pVehicleTail = nullptr;
VehicleRecord* g_pVehicleCur = nullptr;
GroupRecord* g_pGroupHead = nullptr;
GroupRecord* g_pGroupTail = nullptr;
GroupRecord* g_pGroupCur = nullptr;
ContractRecord* g_pContractHead = nullptr;
ContractRecord* g_pContractTail = nullptr;
ContractRecord* g_pContractCur = nullptr;
TaskRecord* g_pTaskHead = nullptr;
TaskRecord* g_pTaskTail = nullptr;
TaskRecord* g_pTaskCur = nullptr;
CustomerRecord* g_pCustomerHead = nullptr;
CustomerRecord* g_pCustomerTail = nullptr;
CustomerRecord* g_pCustomerCur = nullptr;
MarkerRecord* g_pMarkerHead = nullptr;
MarkerRecord* g_pMarkerCur = nullptr;
TransportNoteRecord* g_pNoteHead = nullptr;

namespace {
// The marker and note lists have no tail of their own; these remember their
// last nodes so that a load appending thousands of records need not walk
// the list each time (Append still walks on when a node follows).
MarkerRecord* s_pMarkerLast = nullptr;
TransportNoteRecord* s_pNoteLast = nullptr;
} // namespace

TaskRecord::TaskRecord()
    : startTime(kit::NowDateTime())
{
}

// The vehicle joins the list before its caller has written the id. An index made in between holds
// it under the old key, which is why FindVehicle compares a hit with the record and goes through
// the nodes on a miss.
VehicleRecord* AppendVehicle()
{
    return recordlist::Append(g_pVehicleHead, &g_pVehicleTail);
}

GroupRecord* AppendGroup()
{
    return recordlist::Append(g_pGroupHead, &g_pGroupTail);
}

ContractRecord* AppendContract()
{
    return recordlist::Append(g_pContractHead, &g_pContractTail);
}

TaskRecord* AppendTask()
{
    return recordlist::Append(g_pTaskHead, &g_pTaskTail);
}

CustomerRecord* AppendCustomer()
{
    return recordlist::Append(g_pCustomerHead, &g_pCustomerTail);
}

MarkerRecord* AppendMarker()
{
    return recordlist::Append(g_pMarkerHead, &s_pMarkerLast);
}

TransportNoteRecord* AppendTransportNote()
{
    return recordlist::Append(g_pNoteHead, &s_pNoteLast);
}

void DeleteMarker(const std::string& id)
{
    // The remembered last node goes in as the tail, so deleting the last marker moves it back to
    // the predecessor. Left behind, it would name freed memory, and the next AppendMarker would
    // start from it.
    recordlist::Remove(
        g_pMarkerHead, &s_pMarkerLast, { &g_pMarkerCur }, [&](const MarkerRecord& m) { return m.id == id; });
}

void DeleteTransportNote(const std::string& bianhao)
{
    recordlist::Remove<TransportNoteRecord>(
        g_pNoteHead, &s_pNoteLast, {}, [&](const TransportNoteRecord& n) { return n.bianhao == bianhao; });
}

void DeleteCustomer(const std::string& number)
{
    recordlist::Remove(g_pCustomerHead, &g_pCustomerTail, { &g_pCustomerCur },
        [&](const CustomerRecord& c) { return c.number == number; });
}

void DeleteContract(const std::string& bianhao)
{
    recordlist::Remove(g_pContractHead, &g_pContractTail, { &g_pContractCur },
        [&](const ContractRecord& c) { return c.bianhao == bianhao; });
}

bool RemoveTask(const std::string& bianhao)
{
    // The number is compared only during the search, before the node is freed.
    return recordlist::Remove(
        g_pTaskHead, &g_pTaskTail, { &g_pTaskCur }, [&](const TaskRecord& t) { return t.bianhao == bianhao; });
}

bool RemoveVehicle(const std::string& id)
{
    return recordlist::Remove(
        g_pVehicleHead, &g_pVehicleTail, { &g_pVehicleCur }, [&](const VehicleRecord& v) { return v.id == id; });
}

// Each list's head, tail and cursor are nulled before its first node is deleted, so code that runs
// while a task's card is destroyed finds the task list empty, not half freed.
void FreeAllRecords()
{
    recordlist::FreeAll(g_pCustomerHead, &g_pCustomerTail, &g_pCustomerCur);
    recordlist::FreeAll(g_pContractHead, &g_pContractTail, &g_pContractCur);
    // Each task's card goes with its task (TaskRecord owns it).
    recordlist::FreeAll(g_pTaskHead, &g_pTaskTail, &g_pTaskCur);
    recordlist::FreeAll(g_pVehicleHead, &g_pVehicleTail, &g_pVehicleCur);
    recordlist::FreeAll(g_pGroupHead, &g_pGroupTail, &g_pGroupCur);
    // The type is spelled out because T cannot be deduced from a null cursor argument.
    recordlist::FreeAll<TransportNoteRecord>(g_pNoteHead, &s_pNoteLast, nullptr);
    recordlist::FreeAll(g_pMarkerHead, &s_pMarkerLast, &g_pMarkerCur);
}

void FreeDriverRows(DriverRows& rows)
{
    rows.clear();
    // Clearing destroys the rows but keeps the capacity; this asks for that to be given back.
    rows.shrink_to_fit();
}

namespace {

// Reads an unsigned number of at most maxDigits digits at pos.
bool ReadNumber(std::string_view s, std::size_t& pos, int maxDigits, int& value)
{
    // Digits past maxDigits stay for the next read: in "2024-123" the month takes 12, and the 3
    // then fails as a separator. The limit, at most 4 here, also keeps the value within int.
    std::size_t end = pos;
    while (end < s.size() && end - pos < static_cast<std::size_t>(maxDigits)
        && std::isdigit(static_cast<unsigned char>(s[end])))
        ++end;
    if (end == pos)
        return false;
    std::from_chars(s.data() + pos, s.data() + end, value);
    pos = end;
    return true;
}

// Steps over one character if it is in allowed; otherwise pos stays put.
bool ReadChar(std::string_view s, std::size_t& pos, std::string_view allowed)
{
    if (pos >= s.size() || allowed.find(s[pos]) == std::string_view::npos)
        return false;
    ++pos;
    return true;
}

// A date, optionally followed by a time: "2024-05-01", "2024/5/1 8:30",
// "2024-05-01 08:30:00", "2024-05-01T08:30:00".
QDateTime ParseDateTime(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The reads run left to right, each starting where the one before left pos, and the first
    // failure ends the chain.
    if (!ReadNumber(s, pos, 4, year) || !ReadChar(s, pos, "-/") || !ReadNumber(s, pos, 2, month)
        || !ReadChar(s, pos, "-/") || !ReadNumber(s, pos, 2, day))
        return QDateTime();
    // A date alone keeps the zeros set above and so means midnight.
    if (pos < s.size()) {
        if (!ReadChar(s, pos, " T"))
            return QDateTime();
        while (pos < s.size() && s[pos] == ' ')
            ++pos;
        if (!ReadNumber(s, pos, 2, hour) || !ReadChar(s, pos, ":") || !ReadNumber(s, pos, 2, minute))
            return QDateTime();
        if (pos < s.size() && (!ReadChar(s, pos, ":") || !ReadNumber(s, pos, 2, second)))
            return QDateTime();
        if (pos != s.size())
            return QDateTime();
    }
    // The reads only count digits; ranges are checked here, so "2024-02-30" or an hour of 24 gives
    // an invalid result.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

} // namespace

void AssignTaskQTime(TaskRecord& task, const std::string& qTime)
{
    // ParseDateTime refuses anything after the seconds, so "2024-05-01 08:30:00.000" must lose its
    // fraction first. Without a "." the whole text is kept.
    task.q_time = std::string_view(qTime).substr(0, qTime.find('.'));
    if (task.q_time.empty())
        return;
    const QDateTime parsed = ParseDateTime(task.q_time.str());
    task.startTime = parsed.isValid() ? parsed : kit::NowDateTime();
}
