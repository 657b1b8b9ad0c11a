// The full load: "alldata" replies of 1, 2 and 4 times a large plant
// (bench::BigPlant) through CMainWnd::LoadAllData, with the lists, trees and
// cards filled; time and peak memory (the resident total and the process's
// own anonymous part), and beside it the bare jsoncpp parse
// of the same reply (the floor).
#include "anonsampler.h"
#include "bigplant.h"
#include "client.h"
#include "floor.h"

#include "sim/documents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

namespace {

const std::string& Reply(int scale)
{
    static std::map<int, std::string> replies;
    auto it = replies.find(scale);
    if (it == replies.end())
        it = replies.emplace(scale, sim::AllDataReply(bench::BigPlant(scale))).first;
    return it->second;
}

// One turn of the program's event loop between two loads: the events posted
// meanwhile, and the widgets given up with deleteLater (the cards and icons of
// the load before) deleted. A bare processEvents outside any event loop, as
// here, leaves the deferred deletions for a loop that never comes.
void TurnEventLoop()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The longest time the windows' thread goes without handling its events
// while it lives: a timer due at every turn of the event loop measures the
// gaps between its runs.
class WindowGaps {
public:
    WindowGaps()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longestNs = std::max(m_longestNs, now - m_lastNs);
            m_lastNs = now;
        });
        m_clock.start();
        m_timer.start(0);
    }
    // Counts the gap up to now (the call's end) too.
    double LongestMs()
    {
        m_longestNs = std::max(m_longestNs, m_clock.nsecsElapsed() - m_lastNs);
        return static_cast<double>(m_longestNs) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
};

void BM_LoadParse(benchmark::State& state)
{
    const std::string& reply = Reply(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::ParseLines(reply));
    state.counters["reply_mb"] = static_cast<double>(reply.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadParse)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_Load(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const std::string& reply = Reply(scale);
    // The vehicles come with the reply ("SetState").
    bench::Client client;
    bench::AnonSampler anon;
    double windowMs = 0;
    for (auto _ : state) {
        WindowGaps gaps;
        if (!client.Load(reply))
            state.SkipWithError("the full load failed");
        windowMs = std::max(windowMs, gaps.LongestMs());
        // The cards and icons of the load before are deleted by the event
        // loop, as in the program.
        TurnEventLoop();
    }
    state.counters["window_ms"] = windowMs;
    state.counters["peak_rss_mb"] = bench::PeakRssMb();
    state.counters["peak_anon_mb"] = anon.PeakMb();
    state.counters["reply_mb"] = static_cast<double>(reply.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Load)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The reload over the records of a full load of the same plant: every
// document finds its record and writes it over. It runs on the user-interface
// thread every few minutes; beside it the full load and the bare parse.
void BM_Reload(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const std::string& reply = Reply(scale);
    bench::Client client;
    if (!client.Load(reply))
        state.SkipWithError("the full load failed");
    double windowMs = 0;
    for (auto _ : state) {
        WindowGaps gaps;
        if (!client.Reload(reply))
            state.SkipWithError("the reload was not posted");
        windowMs = std::max(windowMs, gaps.LongestMs());
        TurnEventLoop();
    }
    state.counters["window_ms"] = windowMs;
    state.counters["reply_mb"] = static_cast<double>(reply.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Reload)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What a dispatcher waits for after the login reply: the full load, the
// login's close and the first paint of the dispatch board with its cards, the
// main window shown. Between two logins the monitor page is open again and
// the cards of the load before are deleted.
void BM_LoginToBoard(benchmark::State& state)
{
    const std::string& reply = Reply(static_cast<int>(state.range(0)));
    bench::Client client;
    client.ShowWindow();
    for (auto _ : state) {
        if (!client.LoginToBoard(reply))
            state.SkipWithError("the full load failed");
        state.PauseTiming();
        client.LeaveBoard();
        TurnEventLoop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoginToBoard)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
