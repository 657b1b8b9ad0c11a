// The simulated server's side of a client's session upkeep: the heartbeats
// it counts and the automatic receipts of finished tasks.
#include "sim/documents.h"
#include "sim/simserver.h"

#include <algorithm>

namespace sim {

int SimServer::HeartbeatCount() const
{
    std::lock_guard lock(m_mutex);
    return m_heartbeats;
}

HttpReply SimServer::ReceiptTask(const Json::Value& body)
{
    const std::string taskNo = TextOf(body["rwd_ID"]);
    auto task = std::find_if(
        m_fixture.tasks.begin(), m_fixture.tasks.end(), [&](const Task& t) { return t.bianhao == taskNo; });
    if (task == m_fixture.tasks.end())
        return HttpReply::Refusal("任务单不存在");
    const bool running = std::any_of(
        m_fixture.notes.begin(), m_fixture.notes.end(), [&](const TransportNote& n) { return n.rwdID == taskNo; });
    if (running)
        return HttpReply::Refusal("任务单还有车辆未回厂");
    RecordFinished(*task);
    m_fixture.tasks.erase(task);
    NotifyChange("taskConcrete", "del", taskNo);
    return HttpReply::Success();
}

} // namespace sim
