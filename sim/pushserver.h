#pragma once

// The push connection's listening side: a TCP server on loopback whose one
// thread accepts clients and reads them, cutting their bytes into objects.
// Sending is allowed from any thread.

#include "sim/streamcutter.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

class PushServer {
public:
    // Called on the server's thread. A connection is named by a number that
    // is never reused.
    struct Handlers {
        std::function<void(int connection)> connected;
        std::function<void(int connection, const std::string& gbkObject)> message;
        std::function<void(int connection)> closed;
        // A line for the server's output (a stuck peer dropped).
        std::function<void(const std::string& line)> log;
    };

    PushServer() = default;
    ~PushServer();
    PushServer(const PushServer&) = delete;
    PushServer& operator=(const PushServer&) = delete;

    // Listens on host:port (port 0 picks a free one) and starts the thread.
    bool Start(const std::string& host, int port, Handlers handlers);
    void Stop();
    int Port() const { return m_port; }

    // Sends bytes as they are, never waiting for the peer: what its socket
    // does not take at once waits in the connection's queue, which the
    // server's thread writes out as the peer reads. False when the
    // connection is unknown or the send fails; a peer whose queue would grow
    // beyond kQueueLimit (one that does not read) is dropped, so it holds up
    // no one else.
    bool Send(int connection, const std::string& bytes);
    static constexpr std::size_t kQueueLimit = 4 << 20;
    // Closes a connection from the server's side.
    void Close(int connection);
    std::vector<int> Connections() const;
    // How long the connection has sent nothing (since it connected or its
    // last byte); zero when it is unknown.
    std::chrono::milliseconds QuietFor(int connection) const;

private:
    struct Client {
        int fd = -1;
        StreamCutter cutter;
        std::mutex sendMutex; // guards fd's writing side and queue
        std::string queue; // bytes sent but not yet taken by the socket
        std::string peer; // the peer's address and port
        bool stuck = false; // dropped for its queue, not yet gone
        std::atomic<std::chrono::steady_clock::rep> lastRead { 0 }; // when its last byte came
    };

    void Run();
    void Accept();
    void Read(int connection);
    // Writes out what the connection's queue holds, as far as its socket
    // takes it.
    void Flush(int connection);
    void Wake();
    void Drop(int connection);
    std::shared_ptr<Client> Find(int connection) const;

    Handlers m_handlers;
    int m_listenFd = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::atomic<bool> m_stopping { false };
    int m_port = 0;
    int m_nextConnection = 1;
    std::thread m_thread;
    mutable std::mutex m_mutex; // guards m_clients
    std::map<int, std::shared_ptr<Client>> m_clients;
};

} // namespace sim
