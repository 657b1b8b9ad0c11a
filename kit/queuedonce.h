#pragma once

// A call that waits for the event loop and is queued once: asked again while
// it waits, it is not queued a second time. It runs at most once per wait,
// only while its context exists, and never after the QueuedOnce is gone.

#include <functional>
#include <memory>

class QObject;

namespace kit {

class QueuedOnce {
public:
    explicit QueuedOnce(std::function<void()> fn);
    ~QueuedOnce();
    QueuedOnce(const QueuedOnce&) = delete;
    QueuedOnce& operator=(const QueuedOnce&) = delete;

    // Runs from the event loop after delayMs (as QueueCall: held while a post
    // waits), unless it already waits.
    void Soon(QObject* context, int delayMs = 0);
    // Runs once the last modal loop has ended (at once when none is open),
    // unless it already waits.
    void WhenNoModal(QObject* context);
    // Queued and not run yet.
    bool Waiting() const { return *m_pWaiting; }

private:
    std::function<void()> Runner();

    std::function<void()> m_fn;
    // Shared with the queued call, which finds it gone with this object.
    std::shared_ptr<bool> m_pWaiting;
};

} // namespace kit
