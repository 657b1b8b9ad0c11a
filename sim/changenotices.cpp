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
    std::vector<std::pair<int, Json::Value>> messages;
    {
        std::lock_guard lock(m_mutex);
        if (m_changeNotices.empty())
            return;
        const std::vector<ChangeNotice> notices = std::exchange(m_changeNotices, {});
        const std::string now = NowText();
        for (const auto& [connection, name] : m_sessions.PushLogins()) {
            const Account* account = m_fixture.FindAccount(name);
            if (!account)
                continue;
            Json::Value records(Json::arrayValue);
            Json::Value markers(Json::arrayValue);
            for (const ChangeNotice& n : notices) {
                if (n.marker)
                    markers.append(MarkerChangeItem(account->creater, now, n.id, n.dotype));
                else
                    records.append(ChangeNoticeItem(account->creater, account->userid, n.type, n.dotype, n.id));
            }
            for (auto& [cmd, items] : { std::pair { "1016", records }, std::pair { "1017", markers } }) {
                if (items.empty())
                    continue;
                Json::Value body;
                body["items"] = items;
                messages.emplace_back(connection, PushMessage(cmd, body));
            }
        }
    }
    for (const auto& [connection, message] : messages)
        Push(connection, message);
}

} // namespace sim
