// A call queued once: asked again while it waits it runs once, asked after
// it ran it runs again, and it never runs for a context or a QueuedOnce that
// is gone; one that waits for the modal loops runs when the last has ended.
#include "kit/heldcalls.h"
#include "kit/queuedonce.h"
#include "kit/seams.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

void Turn()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

TEST(QueuedOnce, AskedTwiceRunsOnceThenAgain)
{
    QObject context;
    int runs = 0;
    kit::QueuedOnce call([&] { ++runs; });
    call.Soon(&context);
    call.Soon(&context);
    EXPECT_TRUE(call.Waiting());
    Turn();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(call.Waiting());
    call.Soon(&context);
    Turn();
    EXPECT_EQ(runs, 2);
}

TEST(QueuedOnce, AskedFromItsOwnRunQueuesAnother)
{
    QObject context;
    int runs = 0;
    std::unique_ptr<kit::QueuedOnce> call;
    call = std::make_unique<kit::QueuedOnce>([&] {
        if (++runs == 1)
            call->Soon(&context);
    });
    call->Soon(&context);
    Turn();
    EXPECT_EQ(runs, 2);
}

TEST(QueuedOnce, NothingRunsForWhatIsGone)
{
    int runs = 0;
    {
        // The QueuedOnce goes while its call waits: the call finds it gone.
        QObject context;
        auto call = std::make_unique<kit::QueuedOnce>([&] { ++runs; });
        call->Soon(&context);
        call.reset();
        Turn();
    }
    {
        auto context = std::make_unique<QObject>();
        kit::QueuedOnce call([&] { ++runs; });
        call.Soon(context.get());
        context.reset();
        Turn();
    }
    EXPECT_EQ(runs, 0);
}

TEST(QueuedOnce, WaitsForTheLastModalLoop)
{
    QObject context;
    int runs = 0;
    kit::QueuedOnce call([&] { ++runs; });
    {
        kit::ModalScope outer;
        {
            kit::ModalScope inner;
            call.WhenNoModal(&context);
            call.WhenNoModal(&context);
        }
        Turn();
        EXPECT_EQ(runs, 0);
        EXPECT_TRUE(call.Waiting());
    }
    Turn();
    EXPECT_EQ(runs, 1);
    // With no modal loop open it runs at once.
    call.WhenNoModal(&context);
    EXPECT_EQ(runs, 2);
}

} // namespace
