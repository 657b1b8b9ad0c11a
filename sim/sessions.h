#pragma once

// The desks' sessions: the HTTP ones, a random key each, and the accounts
// logged in on the push connections with those whose client announced
// itself ("1008"). Not guarded: the server holds its lock around every call.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace sim {

class Sessions {
public:
    // A new HTTP session of the account, the latest; its key (128 random
    // bits: a key cannot be guessed from another).
    std::string Open(const std::string& account);
    // The session of the key ends (a logout).
    void Close(const std::string& key);
    bool IsOpen(const std::string& key) const;
    // The key of the latest login; empty when it logged out.
    const std::string& LatestKey() const { return m_latestKey; }

    // The push side: the connection logged in to the account.
    void LogInPush(int connection, const std::string& account);
    // Connection → account name, in order of the connections.
    const std::map<int, std::string>& PushLogins() const { return m_pushLogins; }
    // The account's other push connections, in order.
    std::vector<int> OtherPushLinks(const std::string& account, int connection) const;
    // The connection has announced itself.
    void SetReady(int connection);
    std::vector<int> ReadyConnections() const;
    // The connection logged out or closed.
    void ForgetPush(int connection);
    // Every push connection went with the service.
    void ForgetAllPush();

private:
    std::map<std::string, std::string> m_keys; // session key → account name
    std::string m_latestKey;
    std::map<int, std::string> m_pushLogins; // connection → account name
    std::set<int> m_ready;
};

} // namespace sim
