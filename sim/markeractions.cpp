// The marker actions of the simulated server: the right to delete a marker
// ("biaozhu" "4"), its delete ("biaozhu" "3") and a marker drawn on the
// monitor map, kept in the fixture.
#include "sim/documents.h"
#include "sim/numbers.h"
#include "sim/recordactions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sim {
namespace {

// The marker id of a request's "number": a decimal integer text (or number).
std::optional<int> MarkerNumber(const Json::Value& body)
{
    return WholeNumber<int>(TextOf(body["number"]));
}

// A co-ordinate of a drawn marker: a number or a number text.
std::optional<double> Coordinate(const Json::Value& value)
{
    if (value.isNumeric() && !value.isBool())
        return value.asDouble();
    const std::optional<double> number = WholeNumber<double>(TextOf(value));
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

// Markers above this level are the company's own: no dispatcher may
// delete them.
constexpr int kDispatcherLevel = 1;

} // namespace

HttpReply RecordActions::CheckMarkerRight(const Json::Value& body)
{
    const std::optional<int> id = MarkerNumber(body);
    const Marker* m = id ? m_plant.FindMarker(*id) : nullptr;
    if (!m)
        return HttpReply::Refusal("标注不存在");
    if (m->competence > kDispatcherLevel)
        return HttpReply::Refusal("权限不足");
    return HttpReply::Success();
}

HttpReply RecordActions::DeleteMarker(const Json::Value& body)
{
    const std::optional<int> id = MarkerNumber(body);
    auto it = std::find_if(
        m_plant.markers.begin(), m_plant.markers.end(), [&](const Marker& m) { return id && m.id == *id; });
    if (it == m_plant.markers.end())
        return HttpReply::Refusal("标注不存在");
    if (TextOf(body["type"]) != std::to_string(it->flag))
        return HttpReply::Refusal("标注类型不符");
    if (it->competence > kDispatcherLevel)
        return HttpReply::Refusal("权限不足");
    m_plant.markers.erase(it);
    NotifyMarkerChange(std::to_string(*id), "del");
    return HttpReply::Success();
}

RecordActions::Outcome RecordActions::AddMarker(const Json::Value& drawn)
{
    const auto refuse = [](const std::string& msg) {
        Json::Value doc = Result("failure", msg);
        return Outcome { HttpReply { 200, FastWrite(doc) }, {}, {} };
    };
    if (!drawn.isObject())
        return refuse("请求格式错误");
    std::string name = TextOf(drawn["name"]);
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    if (name.empty())
        return refuse("请输入名称");
    const std::string flag = TextOf(drawn["flag"]);
    if (flag != "0" && flag != "1")
        return refuse("标注类型错误");
    const std::optional<double> lng1 = Coordinate(drawn["lng1"]), lat1 = Coordinate(drawn["lat1"]),
                                lng2 = Coordinate(drawn["lng2"]), lat2 = Coordinate(drawn["lat2"]);
    if (!lng1 || !lat1 || !lng2 || !lat2 || !(*lng1 < *lng2) || !(*lat1 > *lat2) || std::abs(*lat1) > 90
        || std::abs(*lat2) > 90 || std::abs(*lng1) > 180 || std::abs(*lng2) > 180)
        return refuse("标注范围错误");
    // A truck's place and a task's site are known by the marker's name.
    if (std::any_of(m_plant.markers.begin(), m_plant.markers.end(), [&](const Marker& m) { return m.name == name; }))
        return refuse("标注名称已存在");
    Marker m;
    for (const Marker& known : m_plant.markers)
        m.id = std::max(m.id, known.id);
    ++m.id;
    m.name = name;
    m.flag = flag == "1" ? 1 : 0;
    m.lng1 = *lng1;
    m.lat1 = *lat1;
    m.lng2 = *lng2;
    m.lat2 = *lat2;
    m.lat = m.CentreLat();
    m.lng = m.CentreLng();
    m_plant.markers.push_back(m);
    NotifyMarkerChange(std::to_string(m.id), "add");
    Json::Value doc = Result("success");
    doc["id"] = m.id;
    return { HttpReply { 200, FastWrite(doc) }, TakeNotices(), {} };
}

} // namespace sim
