// The vehicle status strip laid out again over the plant of 2,000 vehicles
// after the full load, as its refresh does while positions are pushed: the
// rebuild of the current group and the event loop's turn after it (the
// icons' polish and deletions).
#include "bigplant.h"
#include "client.h"

#include "app/mainwnd.h"
#include "dispatch/carstatewnd.h"
#include "sim/documents.h"

#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

namespace {

void BM_StripRefresh(benchmark::State& state)
{
    const sim::Fixture plant = bench::BigPlant(1);
    const std::string reply = sim::AllDataReply(plant);
    bench::Client client;
    client.PushGroupsAndVehicles(plant);
    if (!client.Load(reply))
        state.SkipWithError("the full load failed");
    CCarStateWnd* pStrip = client.Main().m_pCarState;
    if (!pStrip || !pStrip->IsCreated()) {
        state.SkipWithError("no status strip");
        return;
    }
    // The group is the argument: 1 idle at the plant, 2 out on a task.
    const int nGroup = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (nGroup == 1)
            pStrip->OnIdleInPlant();
        else
            pStrip->OnOutOnTask();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["icons"] = static_cast<double>(pStrip->Icons().size());
}
BENCHMARK(BM_StripRefresh)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

} // namespace
