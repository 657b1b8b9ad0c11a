/*
 * Runs the tick function on one thread, which sleeps on a condition variable so that Stop can wake
 * it early and join it.
 */
#include "sim/ticker.h"

#include <utility>

namespace sim {

Ticker::~Ticker()
{
    Stop();
}

void Ticker::Start(std::chrono::milliseconds every, std::function<void()> tick)
{
    Stop();
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
    }
    m_thread = std::thread([this, every, tick = std::move(tick)] {
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, every, [this] { return m_stop; })) {
            // Unlocked during the call, so Stop can set the flag while a tick runs.
            lock.unlock();
            tick();
            lock.lock();
        }
    });
}

void Ticker::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

} // namespace sim
