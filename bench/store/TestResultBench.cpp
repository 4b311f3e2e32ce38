// A day of monitoring at one sample every 5 s, fed word by word as the dispatcher does,
// and the copy the export takes of such a day.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "store/TestResult.h"

namespace pelorane::store {
namespace {

// 24 * 60 * 60 / 5 = 17280 samples.
constexpr int kSamplesPerDay = 24 * 60 * 60 / 5;

// The feeders set the tick directly. Sleeping does nothing and local time is always a zero tm, so
// nothing in the benchmark waits on real time.
class VirtualClock final : public base::Clock {
public:
    uint32_t tick = 0;
    uint32_t TickMs() const override { return tick; }
    void SleepMs(uint32_t) const override {}
    std::tm LocalTime() const override { return {}; }
};

struct Block {
    int first;
    int count;
};

// The register-scheme cycle of the three-phase family fills all 50 of its series.
constexpr std::array<Block, 3> kRegisterCycle{{{30001, 20}, {30021, 17}, {31001, 21}}};

// The cast to uint16_t wraps the sum; e.g. register 30001 at sample 17279 gives 210007 + 17279 =
// 227286, which wraps to 30678.
uint16_t WordOf(int reg, int sample) {
    return static_cast<uint16_t>(reg * 7 + sample);
}

// Sets the tick before each cycle, so all the words of one sample share one time. Returns the
// words fed: 58 a sample, 1002240 over the day.
std::size_t FeedRegisterDay(CTestResult& store, VirtualClock& clock) {
    std::size_t words = 0;
    for (int sample = 0; sample < kSamplesPerDay; ++sample) {
        clock.tick = static_cast<uint32_t>(sample) * 5000u;
        for (const Block& block : kRegisterCycle) {
            for (int reg = block.first; reg < block.first + block.count; ++reg) {
                store.StoreNumberedWord(reg, WordOf(reg, sample), 10.0f);
                ++words;
            }
        }
    }
    return words;
}

// The same shape over indexes 11 to 41: 31 words a sample, 535680 a day.
std::size_t FeedIndexDay(CTestResult& store, VirtualClock& clock) {
    std::size_t words = 0;
    for (int sample = 0; sample < kSamplesPerDay; ++sample) {
        clock.tick = static_cast<uint32_t>(sample) * 5000u;
        for (int index = 11; index <= 41; ++index) {
            store.StoreIndexedWord(index, WordOf(index, sample), 10.0f);
            ++words;
        }
    }
    return words;
}

// Walks each series enum from 0 to its Count and adds the byte size of every float and integer
// series to that of the sample-time array. The snapshot benchmarks credit each iteration with this
// sum.
std::size_t DataBytes(const CTestResult& store) {
    std::size_t bytes = store.sampleTicks().size_bytes();
    for (int i = 0; i < static_cast<int>(FloatSeries::Count); ++i) {
        bytes += store.Series(static_cast<FloatSeries>(i)).size_bytes();
    }
    for (int i = 0; i < static_cast<int>(IntegerSeries::Count); ++i) {
        bytes += store.Series(static_cast<IntegerSeries>(i)).size_bytes();
    }
    return bytes;
}

void BM_AppendDayThreePhaseRegisters(benchmark::State& state) {
    VirtualClock clock;
    std::size_t words = 0;
    for (auto _ : state) {
        // A fresh store each iteration, so every pass measures the store growing from empty.
        CTestResult store(base::ModelFamily::ThreePhase, clock);
        words += FeedRegisterDay(store, clock);
        benchmark::DoNotOptimize(store.sampleTicks().data());
        // The counter is overwritten each pass, so it reports the reserved size after the last
        // iteration's day.
        state.counters["MiB"] = static_cast<double>(store.ReservedBytes()) / (1 << 20);
    }
    // words accumulates over all iterations, so the items rate counts every word fed.
    state.SetItemsProcessed(static_cast<int64_t>(words));
}
BENCHMARK(BM_AppendDayThreePhaseRegisters)->Unit(benchmark::kMillisecond);

void BM_AppendDaySinglePhaseIndexes(benchmark::State& state) {
    VirtualClock clock;
    std::size_t words = 0;
    for (auto _ : state) {
        CTestResult store(base::ModelFamily::SinglePhase, clock);
        words += FeedIndexDay(store, clock);
        benchmark::DoNotOptimize(store.sampleTicks().data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(words));
}
BENCHMARK(BM_AppendDaySinglePhaseIndexes)->Unit(benchmark::kMillisecond);

void BM_SnapshotCopyOfDay(benchmark::State& state) {
    VirtualClock clock;
    CTestResult store(base::ModelFamily::ThreePhase, clock);
    FeedRegisterDay(store, clock);
    for (auto _ : state) {
        // Copy construction builds a new store from the full day on each iteration.
        CTestResult snapshot = store;
        benchmark::DoNotOptimize(snapshot.sampleTicks().data());
    }
    // Credits each iteration with the store's data bytes, so the rate reads as copy throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * DataBytes(store)));
}
BENCHMARK(BM_SnapshotCopyOfDay)->Unit(benchmark::kMicrosecond);

// Assigning over an earlier snapshot reuses its arrays: the same copy without allocation.
void BM_SnapshotAssignOverEarlierOne(benchmark::State& state) {
    VirtualClock clock;
    CTestResult store(base::ModelFamily::ThreePhase, clock);
    FeedRegisterDay(store, clock);
    // Copied once before the loop, so the assignment inside always lands on arrays that already
    // exist.
    CTestResult snapshot = store;
    for (auto _ : state) {
        snapshot = store;
        benchmark::DoNotOptimize(snapshot.sampleTicks().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * DataBytes(store)));
}
BENCHMARK(BM_SnapshotAssignOverEarlierOne)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelorane::store
