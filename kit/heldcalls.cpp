/*
 * Runs callbacks at once when nothing is held, and otherwise keeps them in one ordered list until
 * the last HoldCallsScope ends. A zero timer then starts the release, so held calls run from the
 * event loop and not inside a destructor. The depth, list and flag have no lock and belong to the
 * windows' thread; UiThreadPoster brings calls there from other threads.
 */
#include "kit/heldcalls.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace kit {

namespace {

int s_nHoldDepth = 0;
bool s_bReleaseQueued = false;

struct HeldCall {
    QPointer<QObject> context;
    std::function<void()> fn;
    // A held timer: its owner and id, held once.
    bool timer = false;
    int id = 0;
};

std::vector<HeldCall>& Held()
{
    static std::vector<HeldCall> calls;
    return calls;
}

void RunHeld()
{
    s_bReleaseQueued = false;
    // Each call may wait for a post of its own: what is left then waits for
    // that wait too, and keeps its place before what the wait holds.
    while (s_nHoldDepth == 0 && !Held().empty()) {
        // Taken out of the list before it runs, because the call may itself add to or release the
        // list.
        HeldCall call = std::move(Held().front());
        Held().erase(Held().begin());
        if (call.context)
            call.fn();
    }
}

void QueueRelease()
{
    if (s_bReleaseQueued || Held().empty() || !QCoreApplication::instance())
        return;
    s_bReleaseQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { RunHeld(); });
}

} // namespace

void RunOrHold(QObject* context, std::function<void()> fn)
{
    if (s_nHoldDepth == 0 && Held().empty()) {
        fn();
        return;
    }
    // Behind what is held already, so that the order stays.
    Held().push_back({ context, std::move(fn) });
    if (s_nHoldDepth == 0)
        QueueRelease();
}

void QueueCall(QObject* context, std::function<void()> fn, int delayMs)
{
    QPointer<QObject> guard(context);
    QTimer::singleShot(std::max(0, delayMs), context, [guard, fn = std::move(fn)]() mutable {
        if (guard)
            RunOrHold(guard, std::move(fn));
    });
}

bool HoldTimer(QObject* owner, int id, std::function<void()> run)
{
    // False leaves the run to the caller. True means it is held, or dropped as a repeat: five
    // ticks of one timer during a wait give one run.
    if (s_nHoldDepth == 0 && Held().empty())
        return false;
    for (const HeldCall& call : Held())
        if (call.timer && call.id == id && call.context == owner)
            return true;
    HeldCall call { owner, std::move(run) };
    call.timer = true;
    call.id = id;
    Held().push_back(std::move(call));
    if (s_nHoldDepth == 0)
        QueueRelease();
    return true;
}

HoldCallsScope::HoldCallsScope()
{
    ++s_nHoldDepth;
}

HoldCallsScope::~HoldCallsScope()
{
    if (--s_nHoldDepth == 0)
        QueueRelease();
}

UiThreadPoster::UiThreadPoster(QObject* receiver)
    : m_link(std::make_shared<Link>())
{
    m_link->receiver = receiver;
}

UiThreadPoster::~UiThreadPoster()
{
    // Post checks and uses the receiver under the same lock, so it cannot vanish in between; later
    // posts through a surviving link do nothing.
    const std::lock_guard<std::mutex> lock(m_link->mutex);
    m_link->receiver = nullptr;
}

void UiThreadPoster::Link::Post(std::function<void()> fn)
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (!receiver)
        return;
    QObject* context = receiver;
    QMetaObject::invokeMethod(
        context, [context, fn = std::move(fn)]() mutable { RunOrHold(context, std::move(fn)); }, Qt::QueuedConnection);
}

} // namespace kit
