// The moving demo tick by tick: when the other desk acts, and what it does.
#include "sim/demomover.h"
#include "sim/fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using OtherDesk = sim::DemoMover::OtherDesk;

// Advances a mover tick by tick over one plant and lists what the other desk did on each, for
// comparison with a fixed sequence.
std::vector<OtherDesk> OtherDeskOverTicks(sim::Fixture& fixture, double seconds, int ticks)
{
    sim::DemoMover mover(7, seconds);
    std::vector<OtherDesk> out;
    for (int i = 0; i < ticks; ++i)
        out.push_back(mover.Advance(fixture, "2026-12-16 09:00:00").otherDesk);
    return out;
}

TEST(DemoMover, TheOtherDeskActsAfterTwoMinutesThenEveryThree)
{
    sim::Fixture fixture = sim::Fixture::SmallPlant();
    // A minute a tick: the second tick, then every third.
    const std::vector<OtherDesk> seen = OtherDeskOverTicks(fixture, 60, 8);
    // At 60 seconds a tick the actions fall at 120, 300 and 480 seconds, taking turns between a
    // task and a customer.
    const std::vector<OtherDesk> want = { OtherDesk::Idle, OtherDesk::AddsTask, OtherDesk::Idle, OtherDesk::Idle,
        OtherDesk::ChangesCustomer, OtherDesk::Idle, OtherDesk::Idle, OtherDesk::AddsTask };
    EXPECT_EQ(seen, want);
}

TEST(DemoMover, APlantWithManyOpenTasksGetsNoMore)
{
    sim::Fixture fixture = sim::Fixture::SmallPlant();
    ASSERT_FALSE(fixture.tasks.empty());
    while (fixture.tasks.size() < 12)
        fixture.tasks.push_back(fixture.tasks.front());
    // The plant's own tasks get the same values as the copies, so all count alike.
    for (sim::Task& t : fixture.tasks) {
        t.guliang = "100";
        t.Complete = "0";
    }
    // The first tick reaches 120 seconds, where a task would be added; the customer is changed
    // instead. At 240 seconds nothing is due.
    const std::vector<OtherDesk> seen = OtherDeskOverTicks(fixture, 120, 2);
    EXPECT_EQ(seen, std::vector<OtherDesk>({ OtherDesk::ChangesCustomer, OtherDesk::Idle }));
}

} // namespace
