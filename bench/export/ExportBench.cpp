// The data workbook from a full store: the export of 65530 three-phase rows of 52 columns
// (numbers as numbers) and the single-phase history file of a day at one row per minute
// (1440 x 14, texts).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "ExportDay.h"
#include "recording/DataWorkbook.h"

namespace {

using namespace pelorane;

void Run(benchmark::State& state, base::ModelFamily family, uint32_t samples, uint32_t stepMs,
         int interval, int protocolType, recording::CellValues values) {
    base::CVirtualClock clock(1750000000);
    store::CTestResult store(family, clock);
    bench::FillStore(store, clock, samples, stepMs);
    const auto path = std::filesystem::temp_directory_path() / "pelorane-export-bench";
    for (auto _ : state) {
        const auto status = recording::CDataWorkbook::Write(
            store, bench::WholeStoreRequest(path.string(), interval, protocolType), nullptr,
            values);
        if (!status.ok()) state.SkipWithError(status.message().c_str());
    }
    std::filesystem::remove(path.string() + ".xls");
}

void FullExport(benchmark::State& state) {
    Run(state, base::ModelFamily::ThreePhase, 65530, 1000, 0, 2, recording::CellValues::Numbers);
}
BENCHMARK(FullExport)->Unit(benchmark::kMillisecond);

void DayOfHistory(benchmark::State& state) {
    // A day at one sample every 5 s, written at one row per minute: 1440 rows.
    Run(state, base::ModelFamily::SinglePhase, 17280, 5000, 1, 1, recording::CellValues::Texts);
}
BENCHMARK(DayOfHistory)->Unit(benchmark::kMillisecond);

}  // namespace
