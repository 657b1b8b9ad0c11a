#pragma once

// The windows' thread waiting for work done on another thread (a post's
// transfer) in a guarded loop: the windows repaint and answer the window
// manager, and nothing else of the program runs meanwhile. No user input
// reaches a window but the wait box; no push is read (socket notifiers
// wait); the program's timers and queued calls are held (kit/heldcalls.h)
// and run once after; nothing is deleted (the wait counts as a modal loop).
// After a second the wait box shows what is waited for; its "取消" gives
// the wait up.

#include <functional>
#include <string>

class CWaitBox;

namespace kit {

struct GuardedWait {
    // The box's text, asked again at each wake and each second.
    std::function<std::string()> text;
    // True once the work is done.
    std::function<bool()> finished;
    // Hands in the wake (safe from any thread) that the worker calls at each
    // step and at the end, and takes it back (null) when the wait is over.
    std::function<void(std::function<void()>)> setWake;
    // When set, called on the windows' thread at each wake, before finished
    // is asked: a short piece of the work that must run there (it wakes the
    // wait again when more is left, so that events are handled between).
    std::function<void()> step {};
    // False: the box offers no "取消".
    bool cancellable = true;
};

// Waits until finished; false when the user gave the wait up.
bool WaitGuarded(const GuardedWait& wait);

// The wait box of the innermost wait running now, once shown; else null.
CWaitBox* CurrentWaitBox();

// Guarded waits running now.
int GuardedWaitDepth();

} // namespace kit
