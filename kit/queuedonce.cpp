/*
 * Guards a queued call with a shared flag that is set on queueing and checked through a weak
 * pointer on running.
 */
#include "kit/queuedonce.h"

#include "kit/heldcalls.h"
#include "kit/seams.h"

namespace kit {

QueuedOnce::QueuedOnce(std::function<void()> fn)
    : m_fn(std::move(fn))
    , m_pWaiting(std::make_shared<bool>(false))
{
}

QueuedOnce::~QueuedOnce() = default;

std::function<void()> QueuedOnce::Runner()
{
    *m_pWaiting = true;
    return [this, waiting = std::weak_ptr<bool>(m_pWaiting)] {
        const std::shared_ptr<bool> alive = waiting.lock();
        if (!alive || !*alive)
            return;
        *alive = false;
        // The flag is already cleared here, so the function may queue itself again.
        m_fn();
    };
}

void QueuedOnce::Soon(QObject* context, int delayMs)
{
    if (!Waiting())
        QueueCall(context, Runner(), delayMs);
}

void QueuedOnce::WhenNoModal(QObject* context)
{
    if (!Waiting())
        kit::WhenNoModal(context, Runner());
}

} // namespace kit
