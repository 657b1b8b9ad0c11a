#include "app/model/recordsort.h"

#include "app/model/recordhelpers.h"
#include "app/model/recordlist.h"
#include "kit/clock.h"
#include "kit/gbk.h"

#include <QDate>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

template <class T> T* Store(T* head, T* oldHead, T*& globalHead)
{
    if (oldHead == globalHead)
        globalHead = head;
    return head;
}

std::vector<VehicleRecord*> Nodes(VehicleRecord* head)
{
    std::vector<VehicleRecord*> nodes;
    for (VehicleRecord* v = head; v; v = v->next)
        nodes.push_back(v);
    return nodes;
}

// Links the nodes in this order; tail names the last. Returns the head.
VehicleRecord* Relink(const std::vector<VehicleRecord*>& order, VehicleRecord*& tail)
{
    bool same = true;
    for (std::size_t i = 0; i + 1 < order.size() && same; ++i)
        same = order[i]->next == order[i + 1];
    if (!same || (!order.empty() && order.back()->next))
        recordlist::Changed<VehicleRecord>();
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i]->next = i + 1 < order.size() ? order[i + 1] : nullptr;
    tail = order.empty() ? nullptr : order.back();
    return order.empty() ? nullptr : order.front();
}

} // namespace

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
            [&](const TaskRecord& n, const TaskRecord& s) { return initials[&s].compare(initials[&n]) > 0; });
        break;
    }
    default:
        g_pTaskTail = head ? recordlist::Last<TaskRecord>(head, nullptr) : nullptr;
        break;
    }
    return Store(sorted, oldHead, g_pTaskHead);
}

// Both vehicle orders are those of inserting each vehicle in turn, from the
// head on, before the first vehicle already placed that it must precede (see
// recordlist::InsertionSort, which takes time in the square of the number of
// vehicles). They are built here in n log n with each key converted once,
// giving exactly the same order.

VehicleRecord* SortVehiclesByEntryTime(VehicleRecord* head)
{
    // Inserting goes before the first vehicle placed earlier whose time is
    // later. A vehicle without a time is put at the end and never counts as
    // later, so it stays behind every vehicle placed before it, while one that
    // comes after it goes behind it only when no timed vehicle placed so far
    // is later than it. Hence: the timed vehicles in ascending order (equal
    // times in list order), and each untimed vehicle U after those that were
    // placed before it plus those placed after it whose time is earlier than
    // the latest time placed before U.
    std::vector<VehicleRecord*> nodes = Nodes(head);
    const std::size_t n = nodes.size();
    std::vector<std::string> keys(n);
    std::vector<std::size_t> timed;
    for (std::size_t i = 0; i < n; ++i) {
        if (!nodes[i]->finishtime.empty()) {
            keys[i] = kit::Utf8ToGbk(nodes[i]->finishtime.str());
            timed.push_back(i);
        }
    }
    std::vector<std::size_t> sorted = timed;
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::size_t> rank(n);
    for (std::size_t r = 0; r < sorted.size(); ++r)
        rank[sorted[r]] = r;

    // Counts of timed vehicles by rank, filled from the end of the list.
    std::vector<std::size_t> tree(sorted.size() + 1, 0);
    auto add = [&](std::size_t r) {
        for (++r; r < tree.size(); r += r & (~r + 1))
            ++tree[r];
    };
    auto below = [&](std::size_t r) { // of the ranks below r
        std::size_t count = 0;
        for (; r > 0; r -= r & (~r + 1))
            count += tree[r];
        return count;
    };
    std::vector<std::size_t> latestBefore(n, n); // the latest timed vehicle before i, n: none
    std::vector<std::size_t> timedBefore(n, 0);
    for (std::size_t i = 0, latest = n, count = 0; i < n; ++i) {
        latestBefore[i] = latest;
        timedBefore[i] = count;
        if (!nodes[i]->finishtime.empty()) {
            ++count;
            if (latest == n || keys[latest] <= keys[i])
                latest = i;
        }
    }
    std::vector<std::pair<std::size_t, std::size_t>> untimed; // (place among the timed, list index)
    for (std::size_t i = n; i-- > 0;) {
        if (!nodes[i]->finishtime.empty()) {
            add(rank[i]);
            continue;
        }
        std::size_t place = 0;
        if (latestBefore[i] != n) {
            const std::string& latest = keys[latestBefore[i]];
            const std::size_t earlier
                = static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), latest,
                                               [&](std::size_t a, const std::string& key) { return keys[a] < key; })
                    - sorted.begin());
            place = timedBefore[i] + below(earlier);
        }
        untimed.emplace_back(place, i);
    }
    std::sort(untimed.begin(), untimed.end());

    std::vector<VehicleRecord*> order;
    order.reserve(n);
    std::size_t u = 0;
    for (std::size_t r = 0; r <= sorted.size(); ++r) {
        for (; u < untimed.size() && untimed[u].first == r; ++u)
            order.push_back(nodes[untimed[u].second]);
        if (r < sorted.size())
            order.push_back(nodes[sorted[r]]);
    }
    return Store(Relink(order, g_pVehicleTail), head, g_pVehicleHead);
}

VehicleRecord* SortVehiclesByDate(VehicleRecord* head)
{
    // Inserting goes before the first vehicle placed earlier that is not of
    // today or is later: the vehicles of today stay ahead of all others, in
    // ascending order (equal times in list order), and the others keep their
    // order behind them.
    const QDate today = kit::NowDateTime().date();
    const std::string day = today.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const std::string from = kit::Utf8ToGbk(day + " 00:00:00");
    const std::string to = kit::Utf8ToGbk(day + " 23:59:59");
    std::vector<VehicleRecord*> nodes = Nodes(head);
    std::vector<std::pair<std::string, VehicleRecord*>> ofToday;
    std::vector<VehicleRecord*> others;
    for (VehicleRecord* v : nodes) {
        std::string key = v->sorttime.empty() ? std::string() : kit::Utf8ToGbk(v->sorttime.str());
        if (!v->sorttime.empty() && key >= from && key <= to)
            ofToday.emplace_back(std::move(key), v);
        else
            others.push_back(v);
    }
    std::stable_sort(ofToday.begin(), ofToday.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<VehicleRecord*> order;
    order.reserve(nodes.size());
    for (const auto& entry : ofToday)
        order.push_back(entry.second);
    order.insert(order.end(), others.begin(), others.end());
    return Store(Relink(order, g_pVehicleTail), head, g_pVehicleHead);
}
