#include "app/model/recordlookup.h"

#include "app/model/recordlist.h"
#include "app/support/numbers.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

template <class T, class Match> T* FindFirst(T* from, Match match)
{
    for (T* node = from; node; node = node->next)
        if (match(*node))
            return node;
    return nullptr;
}

// An index by key beside a list, made again when the list has lost or
// reordered nodes; nodes appended at the end since (the vehicles arriving one
// message after another) are only added to it. A record's key may be written
// after the index was made, so a hit is checked against the record, and a
// miss or a stale hit looks through the list as before: the result is always
// the list's first record with the key. That look goes through the nodes as
// the index keeps them, in list order, rather than from node to node (a miss
// is common: every report of a vehicle without a task looks for the task of
// no number).
template <class T> class ListIndex {
public:
    template <class Key> T* Find(T* head, const std::string& key, Key keyOf)
    {
        const std::uint64_t version = recordlist::Version<T>();
        const std::uint64_t appends = recordlist::Appends<T>();
        if (version != m_version || head != m_head || m_nodes.empty()) {
            const bool onlyAppended = head == m_head && !m_nodes.empty() && version - m_version == appends - m_appends;
            if (!onlyAppended) {
                m_index.clear();
                m_nodes.clear();
            }
            for (T* node = onlyAppended ? m_nodes.back()->next : head; node; node = node->next) {
                m_index.emplace(std::string(keyOf(*node)), node); // the first of a key
                m_nodes.push_back(node);
            }
            m_version = version;
            m_appends = appends;
            m_head = head;
        }
        const auto it = m_index.find(key);
        if (it != m_index.end() && keyOf(*it->second) == key)
            return it->second;
        for (T* node : m_nodes)
            if (keyOf(*node) == key)
                return node;
        return nullptr;
    }

private:
    std::uint64_t m_version = 0;
    std::uint64_t m_appends = 0;
    const T* m_head = nullptr;
    std::unordered_map<std::string, T*> m_index;
    std::vector<T*> m_nodes; // the list's nodes in order
};

} // namespace

MarkerRecord* FindMarker(const std::string& text, bool byId)
{
    // Every card fill and trip step looks its plant and site up.
    if (byId) {
        static ListIndex<MarkerRecord> index;
        return index.Find(g_pMarkerHead, text, [](const MarkerRecord& m) -> const std::string& { return m.id.str(); });
    }
    return FindMarkerByName(text);
}

MarkerRecord* FindMarkerByName(const std::string& name)
{
    static ListIndex<MarkerRecord> index;
    return index.Find(g_pMarkerHead, name, [](const MarkerRecord& m) -> const std::string& { return m.name.str(); });
}

namespace {

std::uint64_t g_nMarkerRewrites = 0;

} // namespace

void MarkerRewritten()
{
    ++g_nMarkerRewrites;
}

std::uint64_t MarkersVersion()
{
    return recordlist::Version<MarkerRecord>() + g_nMarkerRewrites;
}

MarkerRecord* FindMarkerAtPoint(float lng, float lat)
{
    // Every report of a vehicle without a task asks: the plant areas, in
    // list order, are kept aside with their rectangles read, until the
    // markers change.
    struct PlantArea {
        MarkerRecord* marker;
        double lat2, lat1, lng1, lng2;
    };
    static std::vector<PlantArea> areas;
    static std::uint64_t version = 0;
    static const MarkerRecord* head = nullptr;
    static bool made = false;
    if (!made || version != MarkersVersion() || head != g_pMarkerHead) {
        areas.clear();
        for (MarkerRecord* m = g_pMarkerHead; m; m = m->next)
            if (m->flag == "0")
                areas.push_back({ m, ReadLeadingReal(m->lat2.str()), ReadLeadingReal(m->lat1.str()),
                    ReadLeadingReal(m->lng1.str()), ReadLeadingReal(m->lng2.str()) });
        version = MarkersVersion();
        head = g_pMarkerHead;
        made = true;
    }
    const double x = lng;
    const double y = lat;
    for (const PlantArea& a : areas)
        if (a.lat2 <= y && y <= a.lat1 && a.lng1 <= x && x <= a.lng2)
            return a.marker;
    return nullptr;
}

CustomerRecord* FindCustomer(CustomerRecord* from, const std::string& number)
{
    return FindFirst(from, [&](const CustomerRecord& c) { return c.number == number; });
}

ContractRecord* FindContract(const std::string& bianhao)
{
    static ListIndex<ContractRecord> index;
    return index.Find(
        g_pContractHead, bianhao, [](const ContractRecord& c) -> const std::string& { return c.bianhao.str(); });
}

TaskRecord* FindTask(TaskRecord* from, const std::string& bianhao)
{
    auto keyOf = [](const TaskRecord& t) -> const std::string& { return t.bianhao.str(); };
    if (from == g_pTaskHead) {
        static ListIndex<TaskRecord> index;
        return index.Find(g_pTaskHead, bianhao, keyOf);
    }
    return FindFirst(from, [&](const TaskRecord& t) { return keyOf(t) == bianhao; });
}

VehicleRecord* FindVehicle(const std::string& id)
{
    // Every position report looks its vehicle up.
    static ListIndex<VehicleRecord> index;
    return index.Find(g_pVehicleHead, id, [](const VehicleRecord& v) -> const std::string& { return v.id.str(); });
}

std::string FormatVehicleLabel(const std::string& vehicleId)
{
    if (const VehicleRecord* v = FindVehicle(vehicleId))
        return v->code + "(" + v->nb_ID + ")";
    return {};
}

void GetTaskPlaces(TaskRecord*, const std::string& taskNo, std::string& plant, std::string& site)
{
    if (const TaskRecord* t = FindTask(g_pTaskHead, taskNo)) {
        plant = t->changqu;
        site = t->gd_name;
    }
}

VehicleRecord* VehicleLookup::Find(const std::string& id)
{
    if (m_pFound && m_version == recordlist::Version<VehicleRecord>() && m_pFound->id == id)
        return m_pFound;
    m_pFound = FindVehicle(id);
    m_version = recordlist::Version<VehicleRecord>();
    return m_pFound;
}

VehicleRecord* FindVehicleByPlate(const std::string& code)
{
    return FindFirst(g_pVehicleHead, [&](const VehicleRecord& v) { return v.code == code; });
}

TransportNoteRecord* FindTransportNote(const std::string& text, bool byNumber)
{
    if (byNumber)
        return FindFirst(g_pNoteHead, [&](const TransportNoteRecord& n) { return n.bianhao == text; });
    return FindFirst(g_pNoteHead, [&](const TransportNoteRecord& n) { return n.vhcID == text; });
}

GroupRecord* FindGroup(const std::string& groupname)
{
    return FindFirst(g_pGroupHead, [&](const GroupRecord& g) { return g.groupname == groupname; });
}
