/*
 * Keeps HTTP sessions by key and push logins by connection number. The two do not touch each
 * other: closing a key leaves the push logins in place, and forgetting a connection leaves the
 * keys open.
 */
#include "sim/sessions.h"

#include <cstdio>
#include <random>

namespace sim {

std::string Sessions::Open(const std::string& account)
{
    std::random_device random;
    std::string key = "SK";
    for (int i = 0; i < 4; ++i) {
        // Eight hexadecimal digits and the closing null. Four such parts after "SK" give a key of
        // 34 characters.
        char part[9];
        std::snprintf(part, sizeof part, "%08X", static_cast<unsigned>(random()));
        key += part;
    }
    m_latestKey = key;
    m_keys[key] = account;
    return key;
}

void Sessions::Close(const std::string& key)
{
    m_keys.erase(key);
    // Closing an older session keeps the latest key; closing the latest does not fall back to an
    // earlier one.
    if (key == m_latestKey)
        m_latestKey.clear();
}

bool Sessions::IsOpen(const std::string& key) const
{
    return m_keys.find(key) != m_keys.end();
}

void Sessions::LogInPush(int connection, const std::string& account)
{
    m_pushLogins[connection] = account;
}

std::vector<int> Sessions::OtherPushLinks(const std::string& account, int connection) const
{
    std::vector<int> out;
    for (const auto& [other, user] : m_pushLogins) {
        if (other != connection && user == account)
            out.push_back(other);
    }
    return out;
}

void Sessions::SetReady(int connection)
{
    m_ready.insert(connection);
}

std::vector<int> Sessions::ReadyConnections() const
{
    return { m_ready.begin(), m_ready.end() };
}

void Sessions::ForgetPush(int connection)
{
    m_pushLogins.erase(connection);
    m_ready.erase(connection);
}

void Sessions::ForgetAllPush()
{
    m_pushLogins.clear();
    m_ready.clear();
}

} // namespace sim
