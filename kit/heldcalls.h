#pragma once

// The program's calls from the event loop (queued calls, its timers, what a
// worker thread hands back) while the windows' thread waits for a post: they
// are held while a post waits and run after it, in the order they came, each
// once. Nothing here needs a window.

#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace kit {

// Runs fn from the event loop after delayMs (0: as soon as the loop runs),
// only while context still exists; when a post waits then, fn is held and
// runs once the wait has ended.
void QueueCall(QObject* context, std::function<void()> fn, int delayMs = 0);

// Runs fn at once, or holds it while a post waits (run after, in order,
// while context exists). For what the event loop calls (a timer's timeout).
void RunOrHold(QObject* context, std::function<void()> fn);

// Holds a timer's run while a post waits: true when it was held (the owner
// then runs it later through run, once however often it came due).
// key names the timer (its owner and id) so that it is held once.
bool HoldTimer(QObject* owner, int id, std::function<void()> run);

// Counts one wait of a post for its lifetime; the held calls run, in order,
// from the event loop once the last wait has ended.
class HoldCallsScope {
public:
    HoldCallsScope();
    ~HoldCallsScope();
    HoldCallsScope(const HoldCallsScope&) = delete;
    HoldCallsScope& operator=(const HoldCallsScope&) = delete;
};

// Hands calls from any thread to the windows' thread, where they run as
// queued calls (RunOrHold). Calls made after the poster is destroyed are
// dropped; the poster may go while a worker still holds a copy.
class UiThreadPoster {
public:
    // Calls run on receiver's thread while receiver exists.
    explicit UiThreadPoster(QObject* receiver);
    ~UiThreadPoster();
    UiThreadPoster(const UiThreadPoster&) = delete;
    UiThreadPoster& operator=(const UiThreadPoster&) = delete;

    // The handle a worker keeps; Post on it is safe from any thread.
    struct Link {
        std::mutex mutex;
        QObject* receiver = nullptr;
        void Post(std::function<void()> fn);
    };
    std::shared_ptr<Link> GetLink() const { return m_link; }

private:
    std::shared_ptr<Link> m_link;
};

} // namespace kit
