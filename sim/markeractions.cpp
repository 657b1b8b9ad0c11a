// The marker actions of the simulated server: the right to delete a marker
// ("biaozhu" "4") and its delete ("biaozhu" "3"), kept in the fixture.
#include "sim/simserver.h"

#include "sim/documents.h"

#include <algorithm>
#include <charconv>

namespace sim {
namespace {

// The marker id of a request's "number": a decimal integer text (or number).
std::optional<int> MarkerNumber(const Json::Value& body)
{
    const std::string text = TextOf(body["number"]);
    int id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return id;
}

// Markers above this level are the company's own: no dispatcher may
// delete them.
constexpr int kDispatcherLevel = 1;

} // namespace

HttpReply SimServer::CheckMarkerRight(const Json::Value& body)
{
    const std::optional<int> id = MarkerNumber(body);
    const Marker* m = id ? m_fixture.FindMarker(*id) : nullptr;
    if (!m)
        return HttpReply::Refusal("标注不存在");
    if (m->competence > kDispatcherLevel)
        return HttpReply::Refusal("权限不足");
    return HttpReply::Success();
}

HttpReply SimServer::DeleteMarker(const Json::Value& body)
{
    const std::optional<int> id = MarkerNumber(body);
    auto it = std::find_if(
        m_fixture.markers.begin(), m_fixture.markers.end(), [&](const Marker& m) { return id && m.id == *id; });
    if (it == m_fixture.markers.end())
        return HttpReply::Refusal("标注不存在");
    if (TextOf(body["type"]) != std::to_string(it->flag))
        return HttpReply::Refusal("标注类型不符");
    if (it->competence > kDispatcherLevel)
        return HttpReply::Refusal("权限不足");
    m_fixture.markers.erase(it);
    NotifyMarkerChange(std::to_string(*id), "del");
    return HttpReply::Success();
}

} // namespace sim
