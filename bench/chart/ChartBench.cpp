// The power curve with a day at one sample per second (86,400 samples): a full repaint, and
// the cost of adding one sample to a chart that holds few or many.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <memory>

#include "shell/Backdrop.h"
#include "shell/FlowPane.h"

namespace {

using pelorane::shell::CBackdrop;
using pelorane::shell::CFlowPane;

double DayPower(uint32_t second) {
    const double noon = std::sin(second / 86400.0 * 3.14159265);
    return 3000.0 * noon * noon * (0.85 + 0.15 * std::sin(second / 37.0));
}

struct Chart {
    explicit Chart(uint32_t samples) {
        view.resize(820, 518);
        pane = std::make_unique<CFlowPane>(backdrop, &view);
        pane->setGeometry(20, 20, 760, 280);
        pane->tracking = false;
        pane->SetYRange(0, 3600);
        for (uint32_t s = 0; s < samples; ++s) pane->AddSample(1000 + s * 1000, DayPower(s));
        pane->SetXRange(0, samples / 60.0);
    }
    QWidget view;
    CBackdrop backdrop;
    std::unique_ptr<CFlowPane> pane;
};

void FullRepaintOfADay(benchmark::State& state) {
    Chart chart(86400);
    double top = 3600;
    for (auto _ : state) {
        top = top == 3600 ? 3601 : 3600;  // a new range forces the full redraw
        chart.pane->SetYRange(0, top);
        benchmark::DoNotOptimize(chart.pane->grab());
    }
}
BENCHMARK(FullRepaintOfADay)->Unit(benchmark::kMillisecond);

void AddSample(benchmark::State& state) {
    const auto held = static_cast<uint32_t>(state.range(0));
    Chart chart(held);
    chart.pane->SetXRange(0, 2880);  // room to draw every new sample
    uint32_t second = held;
    for (auto _ : state) {
        chart.pane->AddSample(1000 + second * 1000, DayPower(second));
        ++second;
    }
}
BENCHMARK(AddSample)->Arg(1000)->Arg(86400)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
