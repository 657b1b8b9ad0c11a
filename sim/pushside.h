#pragma once

// The push side of the simulated server: the TCP service of the push
// connections, the messages a client sends on its connection (socket login
// "1000", ready "1008", logout "1001", heartbeats "1002") and what the server
// sends to one connection or to all of them. The plant, the desks' sessions
// and the login scripts are the server's, reached under the server's lock;
// the push side keeps only what is its own. Every member may be called from
// any thread; the handlers run on the push service's thread.

#include "sim/changenotice.h"
#include "sim/fixture.h"
#include "sim/requestrecord.h"
#include "sim/scripts.h"
#include "sim/sessions.h"

#include <json/json.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

class PushServer;

class PushSide {
public:
    // The server's state the push side reads and changes: everything behind
    // mutex, which the push side holds around every use and never while it
    // sends or records.
    struct Shared {
        std::mutex& mutex;
        Fixture& fixture;
        Sessions& sessions;
        Scripts& scripts; // the socket logins' scripts
        // Records a message received (called without mutex).
        std::function<void(Request)> record;
        // Something a waiter looks at has changed (a connection went).
        std::function<void()> changed;
        // A line for the server's output.
        std::function<void(const std::string&)> log;
    };
    struct Options {
        bool pushOnReady = true; // answer "1008" with the groups ("1009") and vehicles ("1011")
        bool positionsOnReady = false; // …and then one position ("1007") of every vehicle
        // A connection that has sent nothing for this long looks dead: a new
        // socket login of its account closes it and is taken.
        std::chrono::milliseconds deadLinkQuiet = std::chrono::seconds(60);
    };

    PushSide(Shared shared, Options options);
    ~PushSide();
    PushSide(const PushSide&) = delete;
    PushSide& operator=(const PushSide&) = delete;

    // Listens on host:port (0: a free port); false when it cannot be had.
    bool Start(const std::string& host, int port);
    // Closes every connection and stops listening; the sessions forget the
    // push logins.
    void Stop();
    int Port() const;

    // Sends to one connection or to every open one; false when none got it.
    bool SendRaw(int connection, const std::string& bytes); // the bytes as they are
    bool SendRaw(const std::string& bytes);
    bool Send(int connection, const Json::Value& message); // one line, converted to GBK
    bool Send(const Json::Value& message);
    // Each change notice to every connection logged in to the plant, those
    // given together in one message ("1016", "1017") per connection, each
    // naming that connection's user as creater (a client takes only the
    // items of its own user).
    void SendChangeNotices(const std::vector<ChangeNotice>& notices);
    std::vector<int> Connections() const;
    // Closes every connection from the server's side.
    void CloseAll();

    // Heartbeats ("1002") received since the push side was made.
    int HeartbeatCount() const;

private:
    void OnMessage(int connection, const std::string& gbk);
    void Handle(int connection, const Request& message);
    void OnClosed(int connection);
    void OnSocketLogin(int connection, const Json::Value& body);
    void OnClientReady(int connection);
    void OnLogout(int connection);

    Shared m_shared;
    const Options m_options;
    std::unique_ptr<PushServer> m_server;
    int m_heartbeats = 0; // guarded by the shared mutex
};

} // namespace sim
