// What the event loop would run while a post waits: held, then run after,
// in the order it came due (a queued call when the loop reaches it), a timer once however often it came due, nothing
// for an owner gone meanwhile; and a guarded wait's box with its "取消".
#include "kit/guardedwait.h"
#include "kit/heldcalls.h"
#include "kit/seams.h"
#include "kit/uiwnd.h"
#include "kit/waitbox.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs what the event loop has for now, a bounded number of turns.
void Turn()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

struct HeldCase {
    const char* name;
    bool held; // a post waits while the calls come
    bool ownerGoes; // the second call's owner is deleted before the wait ends
    std::vector<std::string> during; // what ran while the calls were held
    std::vector<std::string> after;
};

class HeldCalls : public ::testing::TestWithParam<HeldCase> { };

void PrintTo(const HeldCase& c, std::ostream* os)
{
    *os << c.name;
}

TEST_P(HeldCalls, RunAfterInOrderOnce)
{
    const HeldCase& c = GetParam();
    std::vector<std::string> ran;
    QObject first;
    auto second = std::make_unique<QObject>();
    {
        std::unique_ptr<kit::HoldCallsScope> wait;
        if (c.held)
            wait = std::make_unique<kit::HoldCallsScope>();
        kit::QueueCall(&first, [&] { ran.push_back("queued 1"); });
        kit::QueueCall(second.get(), [&] { ran.push_back("queued 2"); });
        // A timer due three times meanwhile.
        for (int i = 0; i < 3; ++i)
            if (!kit::HoldTimer(&first, 7, [&] { ran.push_back("timer"); }))
                ran.push_back("timer");
        kit::RunOrHold(&first, [&] { ran.push_back("handed back"); });
        Turn();
        EXPECT_EQ(ran, c.during);
        if (c.ownerGoes)
            second.reset();
        ran.clear();
    }
    Turn();
    EXPECT_EQ(ran, c.after);
}

INSTANTIATE_TEST_SUITE_P(Kit, HeldCalls,
    ::testing::Values(
        HeldCase { "NoWait", false, false, { "timer", "timer", "timer", "handed back", "queued 1", "queued 2" }, {} },
        HeldCase { "PostWaits", true, false, {}, { "timer", "handed back", "queued 1", "queued 2" } },
        HeldCase { "OwnerGoneMeanwhile", true, true, {}, { "timer", "handed back", "queued 1" } }),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

// A guarded wait for work on another thread: finished by the worker's wake,
// or given up with the box's "取消" (the box shows after a second).
TEST(GuardedWait, EndsByTheWorkersWakeOrByCancel)
{
    for (const bool cancel : { false, true }) {
        std::atomic<bool> done { false };
        std::function<void()> wake;
        std::mutex mutex;
        std::atomic<bool> stop { false };
        std::thread worker([&] {
            // Without cancel: done after 300 ms; with it: never by itself.
            for (int i = 0; i < 3000 && !stop; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (!cancel && i == 300) {
                    done = true;
                    const std::lock_guard lock(mutex);
                    if (wake)
                        wake();
                    return;
                }
            }
        });
        bool boxSeen = false;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (CWaitBox* box = kit::CurrentWaitBox()) {
                boxSeen = true;
                EXPECT_EQ(box->Text(), "等待");
                QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
            }
        });
        probe.start(20);
        const bool waited = kit::WaitGuarded({
            .text = [] { return std::string("等待"); },
            .finished = [&] { return done.load(); },
            .setWake =
                [&](std::function<void()> w) {
                    const std::lock_guard lock(mutex);
                    wake = std::move(w);
                },
        });
        probe.stop();
        stop = true;
        worker.join();
        EXPECT_EQ(waited, !cancel) << cancel;
        EXPECT_EQ(boxSeen, cancel) << "the box shows only after a second";
        EXPECT_EQ(kit::GuardedWaitDepth(), 0);
        EXPECT_EQ(kit::ModalDepth(), 0);
    }
}

} // namespace
