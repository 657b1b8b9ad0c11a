// The push path: position reports ("1007") of a plant of 2,000 vehicles and
// 60 tasks, back to back in GBK and cut at random read sizes, through the
// socket and CMainWnd::ProcessPushMessages with every page alive; beside it
// the same reads cut and parsed by jsoncpp alone (the floor), and by the
// framer and the program's JSON reader (the model layer of the path).
#include "bigplant.h"
#include "client.h"
#include "floor.h"

#include "app/net/pushframer.h"
#include "app/support/jsonutil.h"
#include "kit/browserrecorder.h"
#include "sim/documents.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr std::size_t kMessages = 20000;
#ifndef BENCH_MIN_TIME
// A build may define its own minimum time; it applies to BM_PushPath alone.
#define BENCH_MIN_TIME 2.0
#endif
constexpr std::size_t kMaxRead = 8192;

// The members are initialized in the order of declaration, and each uses the one before: the
// stream needs the plant, the reads need the stream's length. They must not be reordered.
struct PushData {
    sim::Fixture plant = bench::BigPlant(1);
    bench::PushStream stream = bench::PositionStream(plant, kMessages, 20261216);
    std::vector<std::size_t> reads = bench::ReadSizes(stream.bytes.size(), kMaxRead, 7);

    static const PushData& Get()
    {
        // Built once, at the first call. The benchmarks call Get before their timed loop, so the
        // cost is not measured.
        static const PushData data;
        return data;
    }
};

template <class Feed> void EachRead(const PushData& data, Feed&& feed)
{
    const std::string_view bytes(data.stream.bytes);
    std::size_t at = 0;
    for (const std::size_t n : data.reads) {
        feed(bytes.substr(at, n));
        at += n;
    }
}

void SetRate(benchmark::State& state, const PushData& data)
{
    // The library multiplies this by the iterations and divides by the time: 20,000 messages in
    // half a second per iteration show as 40,000 a second.
    state.counters["msgs_per_s"]
        = benchmark::Counter(static_cast<double>(data.stream.messages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes_per_msg"] = static_cast<double>(data.stream.bytes.size() / data.stream.messages);
}

void BM_PushPath(benchmark::State& state)
{
    const PushData& data = PushData::Get();
    bench::Client client;
    client.PushGroupsAndVehicles(data.plant);
    if (!client.Load(sim::AllDataReply(data.plant)))
        state.SkipWithError("the full load failed");
    for (auto _ : state) {
        EachRead(data, [&](std::string_view read) { client.Push(read); });
        state.PauseTiming();
        // Cleared between iterations so that records do not pile up from one to the next, with the
        // clock stopped to keep the clearing out of the result.
        kit::BrowserRecorder::Get()->Reset();
        state.ResumeTiming();
    }
    SetRate(state, data);
}
BENCHMARK(BM_PushPath)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(BENCH_MIN_TIME);

void BM_PushFloor(benchmark::State& state)
{
    const PushData& data = PushData::Get();
    for (auto _ : state) {
        // A new cutter for each iteration, so that no bytes carry over from the last.
        bench::BareCutter cutter;
        std::size_t parsed = 0;
        EachRead(data, [&](std::string_view read) { parsed += cutter.Feed(read); });
        // The time is a fair floor only if every message was cut and parsed, so the count must
        // come to 20,000.
        if (parsed != data.stream.messages)
            state.SkipWithError("the floor lost messages");
        benchmark::DoNotOptimize(parsed);
    }
    SetRate(state, data);
}
BENCHMARK(BM_PushFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_PushFramer(benchmark::State& state)
{
    const PushData& data = PushData::Get();
    for (auto _ : state) {
        CPushFramer framer;
        std::string text;
        Json::Value root;
        std::size_t parsed = 0;
        EachRead(data, [&](std::string_view read) {
            framer.Append(read, 0);
            // One read can complete several messages or none, so the framer is drained before the
            // next read is appended.
            while (framer.Next(text))
                parsed += ParseJson(text, root);
        });
        if (parsed != data.stream.messages)
            state.SkipWithError("the framer lost messages");
    }
    SetRate(state, data);
}
BENCHMARK(BM_PushFramer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace
