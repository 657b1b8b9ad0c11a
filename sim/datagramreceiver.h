#pragma once

// A receiver of the plant-arrival datagrams that the client sends by UDP to
// SendServer:SendPort of its conf.ini: it listens on a loopback port of its
// own, on a thread of its own, and keeps every datagram it gets. Every
// member may be called from any thread.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

class DatagramReceiver {
public:
    DatagramReceiver();
    ~DatagramReceiver();
    DatagramReceiver(const DatagramReceiver&) = delete;
    DatagramReceiver& operator=(const DatagramReceiver&) = delete;

    // Starts listening on host at a free port; false when no socket can be had.
    bool Start(const std::string& host = "127.0.0.1");
    void Stop();
    int Port() const { return m_port; }

    // The datagrams received so far, in order: as sent (GBK) and as UTF-8.
    std::vector<std::string> Received() const;
    std::vector<std::string> Texts() const;
    void Clear();

private:
    void Run();

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_datagrams;
};

} // namespace sim
