#pragma once

// A thread of its own that calls a function every tick until stopped.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sim {

class Ticker {
public:
    Ticker() = default;
    ~Ticker();
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // Stops a running one first. The first call comes one tick after the
    // start.
    void Start(std::chrono::milliseconds every, std::function<void()> tick);
    // Waits for a call under way to end; none comes after.
    void Stop();

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false; // guarded by m_mutex
};

} // namespace sim
