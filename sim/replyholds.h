#pragma once

// The replies the simulated server holds back, to play a server that thinks
// long: every request of an obj (or of any, for the empty obj) waits a while
// before it is answered, or until the holds are released. Every member may
// be called from any thread.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace sim {

class ReplyHolds {
public:
    // Every request with this obj waits hold before its answer (each
    // request its own hold); a second call for the same obj replaces the
    // hold, a hold of 0 ends it.
    void Hold(const std::string& obj, std::chrono::milliseconds hold);
    // Lets every waiting request go now and holds no more.
    void Release();
    // Waits while a request of obj is held; at once when it is not.
    void Wait(const std::string& obj);
    // The requests waiting now, and the most that waited at one time.
    int HeldNow() const;
    int MostHeldAtOnce() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    std::map<std::string, std::chrono::milliseconds> m_holds; // obj → hold
    long long m_releases = 0; // counts Release
    int m_nHeld = 0;
    int m_nMostHeld = 0;
};

} // namespace sim
