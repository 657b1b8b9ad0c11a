/*
 * Puts the linked lists of tasks and vehicles into order. Each function hands
 * recordlist::InsertionSort a test that singles out records without a usable sort value and a
 * comparison of two records, and then passes the result through Store, which keeps the global head
 * right. Callers must go on with the returned head, since another node may have come first.
 */
#include "app/recordsort.h"

#include "app/recordhelpers.h"
#include "app/recordlist.h"
#include "kit/gbk.h"
#include "kit/seams.h"

#include <QDate>

#include <string>
#include <unordered_map>

namespace {

// The global head follows only when the list sorted was the global one, so the test needs the head
// from before the sort. A list with another head leaves the global as it is.
template <class T> T* Store(T* head, T* oldHead, T*& globalHead)
{
    if (oldHead == globalHead)
        globalHead = head;
    return head;
}

}  // namespace

// Mode 0 sorts by number ascending, 1 by number descending, 2 by the initials of gd_name. The
// comparison answers whether n belongs ahead of s: in mode 1, with s = T1 and n = T2, T1 compares
// below T2, so T2 goes first.
TaskRecord* SortTasks(TaskRecord* head, int mode)
{
    TaskRecord* const oldHead = head;
    const auto noNumber = [](const TaskRecord& t) { return t.bianhao.empty(); };
    TaskRecord* sorted = head;
    switch (mode) {
    case 0:
        sorted = recordlist::InsertionSort(head, g_pTaskTail, noNumber, [](const TaskRecord& n, const TaskRecord& s) {
            return kit::GbkCompare(s.bianhao.str(), n.bianhao.str()) > 0;
        });
        break;
    case 1:
        sorted = recordlist::InsertionSort(head, g_pTaskTail, noNumber, [](const TaskRecord& n, const TaskRecord& s) {
            return kit::GbkCompare(s.bianhao.str(), n.bianhao.str()) < 0;
        });
        break;
    case 2: {
        // The initials are ASCII capitals; each node's are worked out once.
        std::unordered_map<const TaskRecord*, std::string> initials;
        for (const TaskRecord* t = head; t; t = t->next)
            PinyinInitials(t->gd_name.str(), initials[t]);
        sorted = recordlist::InsertionSort(head, g_pTaskTail, noNumber,
                                           [&](const TaskRecord& n, const TaskRecord& s) {
                                               // Each node got its entry in the loop above, so
                                               // these lookups add nothing. Equal initials give
                                               // false, so n does not go ahead of s.
                                               return initials[&s].compare(initials[&n]) > 0;
                                           });
        break;
    }
    default:
        // Any other mode keeps the order and only finds the tail again, null for an empty list.
        g_pTaskTail = head ? recordlist::Last<TaskRecord>(head, nullptr) : nullptr;
        break;
    }
    return Store(sorted, oldHead, g_pTaskHead);
}

VehicleRecord* SortVehiclesByEntryTime(VehicleRecord* head)
{
    VehicleRecord* sorted = recordlist::InsertionSort(
        head, g_pVehicleTail, [](const VehicleRecord& v) { return v.finishtime.empty(); },
        [](const VehicleRecord& n, const VehicleRecord& s) {
            return kit::GbkCompare(s.finishtime.str(), n.finishtime.str()) > 0;
        });
    return Store(sorted, head, g_pVehicleHead);
}

VehicleRecord* SortVehiclesByDate(VehicleRecord* head)
{
    // The day is read once, so a sort running over midnight still judges all vehicles by the same
    // day.
    const QDate today = kit::NowDateTime().date();
    const std::string day = today.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const std::string from = day + " 00:00:00";
    const std::string to = day + " 23:59:59";
    const auto ofToday = [&](const VehicleRecord& v) {
        return !v.sorttime.empty() && kit::GbkCompare(v.sorttime.str(), from) >= 0
            && kit::GbkCompare(v.sorttime.str(), to) <= 0;
    };
    VehicleRecord* sorted = recordlist::InsertionSort(
        head, g_pVehicleTail, [&](const VehicleRecord& v) { return !ofToday(v); },
        [&](const VehicleRecord& n, const VehicleRecord& s) {
            // A vehicle of another day, or without a sorttime, gives way to n; between two of
            // today the earlier time goes first.
            return !ofToday(s) || kit::GbkCompare(s.sorttime.str(), n.sorttime.str()) > 0;
        });
    return Store(sorted, head, g_pVehicleHead);
}
