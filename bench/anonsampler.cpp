/*
 * Tracks peak memory with a background thread that samples at a fixed period until the destructor
 * stops it. PeakMb samples on the caller's thread too, so the peak is an atomic both can raise.
 */
#include "anonsampler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

AnonSampler::AnonSampler(std::chrono::milliseconds period)
    : m_period(period)
{
    Sample();
    m_thread = std::thread([this] {
        std::unique_lock lock(m_mutex);
        // wait_for returns false when the period runs out without a stop, which triggers the next
        // sample.
        while (!m_wake.wait_for(lock, m_period, [this] { return m_bStop; }))
            Sample();
    });
}

AnonSampler::~AnonSampler()
{
    {
        // Setting the flag under the lock keeps the wake-up from falling between the thread's test
        // and its wait.
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

double AnonSampler::PeakMb()
{
    Sample();
    return m_peakMb.load();
}

void AnonSampler::Sample()
{
    const double now = NowMb();
    double peak = m_peakMb.load();
    // A failed exchange reloads peak, so a higher value stored by the other thread is not
    // overwritten.
    while (now > peak && !m_peakMb.compare_exchange_weak(peak, now)) { }
}

double AnonSampler::NowMb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "RssAnon:", 8) == 0) {
            kb = std::strtol(line + 8, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    // The kernel reports the value in kB, so 2048 gives 2.0.
    return static_cast<double>(kb) / 1024.0;
}

} // namespace bench
