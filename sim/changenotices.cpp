// Change notices: every change an action makes to the plant's records is told
// to every dispatcher logged in to the plant ("1016", markers "1017"), who
// then fetch the record.

#include "sim/documents.h"
#include "sim/simserver.h"

#include <utility>

namespace sim {

void SimServer::NotifyChange(const std::string& type, const std::string& dotype, const std::string& id)
{
    m_changeNotices.push_back({ false, type, dotype, id });
}

void SimServer::NotifyMarkerChange(const std::string& markerId, const std::string& mode)
{
    m_changeNotices.push_back({ true, "biaozhu", mode, markerId });
}

void SimServer::SendChangeNotices()
{
    std::vector<ChangeNotice> notices;
    {
        std::lock_guard lock(m_mutex);
        notices = std::exchange(m_changeNotices, {});
    }
    m_pushSide.SendChangeNotices(notices);
}

} // namespace sim
