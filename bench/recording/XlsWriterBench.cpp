// Writing workbooks: the largest export (65530 rows x 52 columns of distinct texts) and a
// day of single-phase history (1440 rows x 14 columns), to a file in a temporary folder
// (flushed to the disk, as every workbook is) and, for the encoding alone, to a sink that
// drops the bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "recording/XlsWriter.h"

namespace pelorane::recording {
namespace {

class CDiscardSink : public base::IByteSink {
public:
    base::Status Write(std::span<const uint8_t> bytes) override {
        size_ += bytes.size();
        return base::Status::Ok();
    }
    size_t size_ = 0;
};

std::filesystem::path MakeTempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pelorane-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

void FillFull(CSheet& sheet) {
    for (int row = 0; row < 65530; ++row) {
        for (int column = 0; column < 52; ++column) {
            sheet.SetCell(row, column, "r" + std::to_string(row) + "c" + std::to_string(column));
        }
    }
}

// Texts shaped like a history row: a time stamp, then measured values, many repeating.
void FillDay(CSheet& sheet) {
    char text[64];
    for (int row = 0; row < 1440; ++row) {
        std::snprintf(text, sizeof text, "2024-05-01 %02d-%02d-00", row / 60, row % 60);
        sheet.SetCell(row, 0, text);
        for (int column = 1; column < 14; ++column) {
            std::snprintf(text, sizeof text, "%3.1f", (row * 7 + column * 13) % 4000 / 10.0);
            sheet.SetCell(row, column, text);
        }
    }
}

void WriteToFile(benchmark::State& state, void (*fill)(CSheet&)) {
    CSheet sheet;
    fill(sheet);
    const std::filesystem::path folder = MakeTempFolder();
    const std::filesystem::path path = folder / "book.xls";
    for (auto _ : state) {
        const base::Status status = CXlsWriter().WriteFile(path, sheet);
        if (!status.ok()) {
            state.SkipWithError(status.message().c_str());
            break;
        }
    }
    std::error_code ignored;
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(path, ignored)) / 1e6;
    std::filesystem::remove_all(folder, ignored);
}

void Encode(benchmark::State& state, void (*fill)(CSheet&)) {
    CSheet sheet;
    fill(sheet);
    for (auto _ : state) {
        CDiscardSink sink;
        benchmark::DoNotOptimize(CXlsWriter().Write(sheet, sink).ok());
        benchmark::DoNotOptimize(sink.size_);
    }
}

void BM_WriteFullExportFile(benchmark::State& state) {
    WriteToFile(state, FillFull);
}
void BM_WriteDayOfHistoryFile(benchmark::State& state) {
    WriteToFile(state, FillDay);
}
void BM_EncodeFullExport(benchmark::State& state) {
    Encode(state, FillFull);
}
void BM_EncodeDayOfHistory(benchmark::State& state) {
    Encode(state, FillDay);
}

// Filling the sheet is the layouts' share of an export.
void BM_FillFullExportSheet(benchmark::State& state) {
    for (auto _ : state) {
        CSheet sheet;
        FillFull(sheet);
        benchmark::DoNotOptimize(sheet.CellCount());
    }
}

BENCHMARK(BM_WriteFullExportFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteDayOfHistoryFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EncodeFullExport)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EncodeDayOfHistory)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FillFullExportSheet)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace pelorane::recording
