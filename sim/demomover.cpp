/*
 * Turns the plant's clock one tick at a time, moving the trucks and reporting when another desk
 * should act; the caller carries that act out.
 */
#include "sim/demomover.h"

#include "sim/numbers.h"

namespace sim {

DemoMover::DemoMover(unsigned seed, double seconds)
    : m_plant(seed)
    , m_seconds(seconds)
    , m_otherDesk(seed)
{
}

DemoMover::Tick DemoMover::Advance(Fixture& fixture, const std::string& now)
{
    Tick tick;
    tick.step = m_plant.Advance(fixture, m_seconds, now);
    m_untilOtherDesk -= m_seconds;
    if (m_untilOtherDesk <= 0) {
        // Reset, not added to: with 50-second ticks 120 falls to -30 on the third, then restarts
        // at 180.
        m_untilOtherDesk = 180;
        int open = 0;
        for (const Task& t : fixture.tasks)
            open += LeadingNumber(t.Complete) < LeadingNumber(t.guliang) ? 1 : 0;
        tick.otherDesk = m_addTask && open < kFewOpenTasks ? OtherDesk::AddsTask : OtherDesk::ChangesCustomer;
        tick.pick = static_cast<unsigned>(m_otherDesk());
        m_addTask = !m_addTask;
    }
    return tick;
}

} // namespace sim
