#pragma once

// The process's own anonymous memory (RssAnon of /proc/self/status: the heap
// and the other private pages, without the mapped libraries and files),
// sampled every few milliseconds on a thread of its own while the object
// lives, so that the peak inside a load is seen and not only what is left
// after it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace bench {

class AnonSampler {
public:
    explicit AnonSampler(std::chrono::milliseconds period = std::chrono::milliseconds(2));
    ~AnonSampler();
    AnonSampler(const AnonSampler&) = delete;
    AnonSampler& operator=(const AnonSampler&) = delete;

    // The largest anonymous resident size seen so far, in MiB (a sample is
    // taken now as well).
    double PeakMb();

    // The anonymous resident size now, in MiB; 0 when it cannot be read.
    static double NowMb();

private:
    void Sample();

    const std::chrono::milliseconds m_period;
    std::atomic<double> m_peakMb { 0 };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;
    std::thread m_thread;
};

} // namespace bench
