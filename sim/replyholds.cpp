/*
 * Keeps a delay per obj and makes the calling thread sleep for it in Wait, until the time is up or
 * Release wakes the sleepers; one mutex guards the table and the counts.
 */
#include "sim/replyholds.h"

#include <algorithm>

namespace sim {

void ReplyHolds::Hold(const std::string& obj, std::chrono::milliseconds hold)
{
    std::lock_guard lock(m_mutex);
    if (hold.count() > 0)
        m_holds[obj] = hold;
    else
        m_holds.erase(obj);
}

void ReplyHolds::Release()
{
    {
        std::lock_guard lock(m_mutex);
        m_holds.clear();
        ++m_releases;
    }
    m_ended.notify_all();
}

int ReplyHolds::HeldNow() const
{
    std::lock_guard lock(m_mutex);
    return m_nHeld;
}

int ReplyHolds::MostHeldAtOnce() const
{
    std::lock_guard lock(m_mutex);
    return m_nMostHeld;
}

void ReplyHolds::Wait(const std::string& obj)
{
    std::unique_lock lock(m_mutex);
    auto it = m_holds.find(obj);
    if (it == m_holds.end())
        it = m_holds.find(std::string());
    if (it == m_holds.end())
        return;
    // Compared with the count after each wake: a Release that came during the wait ends it, while
    // a spurious wake does not.
    const long long release = m_releases;
    const auto until = std::chrono::steady_clock::now() + it->second;
    ++m_nHeld;
    m_nMostHeld = std::max(m_nMostHeld, m_nHeld);
    m_ended.wait_until(lock, until, [&] { return m_releases != release; });
    --m_nHeld;
}

} // namespace sim
