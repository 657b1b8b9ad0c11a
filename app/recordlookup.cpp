#include "app/recordlookup.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace {

template <class T, class Match> T* FindFirst(T* from, Match match)
{
    for (T* node = from; node; node = node->next)
        if (match(*node))
            return node;
    return nullptr;
}

// The number at the start of a text, as atof reads it (0 when there is none),
// in the C locale.
double ReadReal(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    if (pos < text.size() && text[pos] == '+')
        ++pos;
    double value = 0;
    const auto result = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

}  // namespace

MarkerRecord* FindMarker(const std::string& text, bool byId)
{
    if (byId)
        return FindFirst(g_pMarkerHead, [&](const MarkerRecord& m) { return m.id == text; });
    return FindMarkerByName(text);
}

MarkerRecord* FindMarkerByName(const std::string& name)
{
    return FindFirst(g_pMarkerHead, [&](const MarkerRecord& m) { return m.name == name; });
}

MarkerRecord* FindMarkerAtPoint(float lng, float lat)
{
    const double x = lng;
    const double y = lat;
    return FindFirst(g_pMarkerHead, [&](const MarkerRecord& m) {
        return m.flag == "0" && ReadReal(m.lat2.str()) <= y && y <= ReadReal(m.lat1.str())
            && ReadReal(m.lng1.str()) <= x && x <= ReadReal(m.lng2.str());
    });
}

CustomerRecord* FindCustomer(CustomerRecord* from, const std::string& number)
{
    return FindFirst(from, [&](const CustomerRecord& c) { return c.number == number; });
}

ContractRecord* FindContract(const std::string& bianhao)
{
    return FindFirst(g_pContractHead, [&](const ContractRecord& c) { return c.bianhao == bianhao; });
}

TaskRecord* FindTask(TaskRecord* from, const std::string& bianhao)
{
    return FindFirst(from, [&](const TaskRecord& t) { return t.bianhao == bianhao; });
}

VehicleRecord* FindVehicle(const std::string& id)
{
    // Every position report looks its vehicle up: an index by id beside the
    // list, made again when the list has changed (appended, removed, new
    // order). A record's id may be written after the index was made, so a hit
    // is checked against the record, and a miss or a stale hit looks through
    // the list as before.
    static std::uint64_t version = 0;
    static const VehicleRecord* head = nullptr;
    static std::unordered_map<std::string, VehicleRecord*> index;
    if (index.empty() || version != VehicleListVersion() || head != g_pVehicleHead) {
        index.clear();
        for (VehicleRecord* v = g_pVehicleHead; v; v = v->next)
            index.emplace(v->id.str(), v);  // the first of an id
        version = VehicleListVersion();
        head = g_pVehicleHead;
    }
    const auto it = index.find(id);
    if (it != index.end() && it->second->id == id)
        return it->second;
    return FindFirst(g_pVehicleHead, [&](const VehicleRecord& v) { return v.id == id; });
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
