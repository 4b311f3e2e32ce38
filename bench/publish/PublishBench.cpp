// What one monitoring cycle costs the user interface thread when it is published: the state
// serialised to JSON and queued for the network thread. The publisher has no inverter yet,
// so it never connects and the queue runs full, dropping the oldest: the path of an absent
// broker, which does the most work per cycle.
#include <benchmark/benchmark.h>

#include "publish/MqttPublisher.h"
#include "publish/StateJson.h"

namespace pelorane::publish {
namespace {

CycleState ThreePhaseCycle() {
    CycleState state{};
    state.time.tm_year = 126;
    state.time.tm_mday = 1;
    state.powerWatts = 8765.4f;
    state.todayKwh = 23.45f;
    state.totalKwh = 45678.9f;
    state.dcVolts = {612.3f, 598.7f};
    state.acVolts = 230.1f;
    state.hertz = 50.01f;
    state.celsius = 41.5f;
    state.stateText = "Normal";
    state.faultTexts = {"Grid voltage high"};
    state.phases = controller::PhaseReadings{
        {{230.1f, 12.7f, 50.01f}, {231.4f, 12.6f, 50.01f}, {229.8f, 12.8f, 50.0f}}};
    return state;
}

void BM_StateJson(benchmark::State& run) {
    const CycleState state = ThreePhaseCycle();
    for (auto _ : run) benchmark::DoNotOptimize(StateJson(state));
}
BENCHMARK(BM_StateJson);

void BM_PublishCycle(benchmark::State& run) {
    const CycleState state = ThreePhaseCycle();
    CMqttPublisher::Settings settings;
    settings.url.host = "127.0.0.1";
    CMqttPublisher publisher(settings, nullptr);
    for (auto _ : run) publisher.Publish(state);
    run.counters["dropped"] = static_cast<double>(publisher.status().dropped);
}
BENCHMARK(BM_PublishCycle);

}  // namespace
}  // namespace pelorane::publish
