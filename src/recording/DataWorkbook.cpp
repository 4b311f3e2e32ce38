/*
 * Fills a CSheet from a stored test result and writes it out as an .xls file. Sheet row 0 holds
 * the serial number and model, row 1 the column titles, and each kept sample gets a row from index
 * 2 on, with its time and one cell per value column. The samples come from the request's minute
 * window mapped onto the sample ticks. They are thinned so that kept samples lie at least the
 * request's interval apart, and stop at kLastDataRow. Each column has its own CTextMemo, so a raw
 * value seen again reuses the sheet value it was given the first time.
 */
#include "recording/DataWorkbook.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <ctime>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "link/RegisterMap.h"
#include "recording/FormatByScale.h"
#include "recording/NumberText.h"
#include "recording/TextMemo.h"
#include "recording/WorkbookColumns.h"
#include "recording/XlsWriter.h"
#include "store/NearestSample.h"
#include "store/SeriesTime.h"

namespace pelorane::recording {
namespace {

using base::ModelFamily;
using store::CTestResult;
using store::FloatSeries;
using store::IntegerSeries;

// Local time with hyphens between hour, minute and second as well as in the date.
std::string SampleTime(const base::WorkbookRequest& request, std::span<const uint32_t> ticks,
                       size_t i) {
    const std::time_t time = store::SampleTime(request.startTime, ticks, i);
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H-%M-%S", &local);
    return text;
}

// Where a data column's values come from and how they print. A series shorter than the
// selection leaves the column's last cells empty; a column without a series stays empty.
struct ValueColumn {
    // ByScale prints with the register's scale, TwoDecimals with two decimals, SignedWhole as the
    // 32 bits read as a signed integer, and Fixed as the `fixed` text.
    enum class Print { ByScale, TwoDecimals, SignedWhole, Fixed };
    Print print = Print::ByScale;
    std::span<const float> floats;
    std::span<const uint32_t> integers;
    bool isFloat = false;
    float scale = 1;
    std::string fixed;  // the text of every row, for Print::Fixed

    // The value of sample i as its 32 bits; false when the column has none there.
    bool Bits(size_t i, uint32_t& bits) const {
        // A Fixed column has a value in every row. Its key is always 0, so the memo adds its text
        // to the sheet only once.
        if (print == Print::Fixed) {
            bits = 0;
            return true;
        }
        if (isFloat) {
            if (i >= floats.size()) return false;
            // Float values are keyed by their bits, so one memo works for both kinds of column.
            bits = std::bit_cast<uint32_t>(floats[i]);
            return true;
        }
        if (i >= integers.size()) return false;
        bits = integers[i];
        return true;
    }

    // A value the inverter marked as not available leaves its cell empty: the file has no
    // record there, which readers take for an empty cell.
    bool NotAvailable(uint32_t bits) const {
        if (print == Print::Fixed) return false;
        if (isFloat) return store::IsNotAvailable(std::bit_cast<float>(bits));
        return store::IsNotAvailable(bits);
    }

    std::string Text(uint32_t bits) const {
        const double value =
            isFloat ? double{std::bit_cast<float>(bits)} : static_cast<double>(bits);
        switch (print) {
            case Print::ByScale:
                return FormatByScale(scale, value);
            case Print::TwoDecimals:
                return FixedText(value, 2);
            case Print::SignedWhole:
                // Bits 0xFFFFFFFF print as "-1".
                return std::to_string(static_cast<int32_t>(bits));
            case Print::Fixed:
                break;
        }
        return fixed;
    }
};

std::vector<ValueColumn> SinglePhaseColumns(const CTestResult& store, int protocolType) {
    std::vector<ValueColumn> columns;
    // Column 0 is Time, so value column n comes from table entry n - 1.
    for (int column = 1; column < kSinglePhaseColumnCount; ++column) {
        const SinglePhaseColumn& c = SinglePhaseValueColumns()[column - 1];
        ValueColumn v;
        v.scale = link::ScaleOf(ModelFamily::SinglePhase, 0, c.index);
        // With protocol type 2, this column prints FormatByScale(scale, -1) in every row instead
        // of a series.
        if (column == kIacShiftColumn && protocolType == 2) {
            v.print = ValueColumn::Print::Fixed;
            v.fixed = FormatByScale(v.scale, -1);
        } else if (const auto* f = std::get_if<FloatSeries>(&c.series)) {
            v.floats = store.Series(*f);
            v.isFloat = true;
        } else {
            v.integers = store.Series(std::get<IntegerSeries>(c.series));
        }
        columns.push_back(std::move(v));
    }
    return columns;
}

std::vector<ValueColumn> ThreePhaseColumns(const CTestResult& store) {
    std::vector<ValueColumn> columns;
    for (int column = 1; column < kThreePhaseColumnCount; ++column) {
        const store::Column series = store.ColumnSeries(column - 1);
        ValueColumn v;
        if (const auto* f = std::get_if<std::span<const float>>(&series)) {
            v.print = ValueColumn::Print::TwoDecimals;
            v.floats = *f;
            v.isFloat = true;
        } else if (const auto* u = std::get_if<std::span<const uint32_t>>(&series)) {
            v.print = ValueColumn::Print::SignedWhole;
            v.integers = *u;
        }  // else FaultState3: the inverter's registers for it are not kept
        columns.push_back(std::move(v));
    }
    return columns;
}

// One data cell; a value the column printed before takes the value number it got then.
base::Status ValueCell(CSheet& sheet, const ValueColumn& column, CTextMemo& memo, CellValues values,
                       int row, int c, size_t i) {
    uint32_t bits = 0;
    // An empty or not-available value adds nothing to the sheet.
    if (!column.Bits(i, bits) || column.NotAvailable(bits)) return base::Status::Ok();
    uint32_t value = 0;
    if (!memo.Find(bits, value)) {
        const std::string text = column.Text(bits);
        // In Numbers mode the printed text is parsed back, so the cell keeps exactly the digits
        // shown. Text that does not parse is stored as text.
        const std::optional<CSheet::Number> number =
            values == CellValues::Numbers ? NumberOfText(text) : std::nullopt;
        const base::Status added = number ? sheet.AddNumber(number->value, number->decimals, value)
                                          : sheet.AddText(text, value);
        if (!added.ok()) return added;
        // A value is remembered only after the sheet has accepted it.
        memo.Remember(bits, value);
    }
    return sheet.SetCellValue(row, c, value);
}

size_t SampleCount(const CTestResult& store, int protocolType) {
    // Other protocols count samples by SystemState. Protocol 2 uses DCIt for three-phase models,
    // otherwise the shortest of three series.
    if (protocolType != 2) return store.SeriesLength(IntegerSeries::SystemState);
    if (store.family() == ModelFamily::ThreePhase) return store.SeriesLength(IntegerSeries::DCIt);
    return std::min({store.SeriesLength(FloatSeries::DCIr), store.SeriesLength(FloatSeries::Etoday),
                     store.SeriesLength(IntegerSeries::Riso1)});
}

base::Status WriteHeader(const CTestResult& store, const base::WorkbookRequest& request,
                         CSheet& sheet) {
    char a1[64];
    // snprintf truncates the text at 63 characters.
    std::snprintf(a1, sizeof a1, "SN: %s,Model: %d", link::SerialText(request.serialNumber).c_str(),
                  request.ratedPower);
    base::Status status = sheet.SetCell(0, 0, a1);
    const bool single = store.family() == ModelFamily::SinglePhase;
    const int columns = single ? kSinglePhaseColumnCount : kThreePhaseColumnCount;
    // The loop stops at the first failure, and that status is returned.
    for (int c = 0; c < columns && status.ok(); ++c) {
        status = sheet.SetCell(1, c,
                               single ? (c == 0 ? "Time" : SinglePhaseValueColumns()[c - 1].title)
                                      : ThreePhaseTitles()[c]);
    }
    return status;
}

// Offset from the first sample of a window edge given in minutes after the start's clock
// minute: the first sample came some seconds into that minute.
int64_t EdgeOffsetMs(const base::WorkbookRequest& request, int minutes) {
    std::tm local{};
    // If localtime_r fails, the start second is taken as 0. A start at 10:20:45 with an edge at
    // minute 1 gives (60 - 45) * 1000 = 15000 ms.
    const int startSecond = localtime_r(&request.startTime, &local) ? local.tm_sec : 0;
    return (int64_t{minutes} * 60 - startSecond) * 1000;
}

// The samples [start, end) of the request's window, to the sample: an edge before the first
// sample takes the first one, an edge after the last one the end of the series.
std::pair<size_t, size_t> Selection(const CTestResult& store,
                                    const base::WorkbookRequest& request) {
    const auto ticks = store.sampleTicks();
    const size_t count = std::min(SampleCount(store, request.protocolType), ticks.size());
    const auto edge = [&](int minutes) -> size_t {
        const int64_t offset = EdgeOffsetMs(request, minutes);
        // An edge at or before the first sample selects from sample 0.
        if (offset <= 0) return 0;
        const long nearest = store::NearestSampleAt(ticks, offset);
        // A negative result (past the last sample) gives count; any index is also capped at count.
        return nearest < 0 ? count : std::min(static_cast<size_t>(nearest), count);
    };
    return {edge(request.fromMinute), edge(request.toMinute)};
}

}  // namespace

base::Status CDataWorkbook::Fill(const CTestResult& store, const base::WorkbookRequest& request,
                                 CSheet& sheet, const ExportProgress& progress, CellValues values) {
    base::Status status = WriteHeader(store, request, sheet);
    const auto ticks = store.sampleTicks();
    const auto [start, end] = Selection(store, request);
    const bool single = store.family() == ModelFamily::SinglePhase;
    const std::vector<ValueColumn> columns =
        single ? SinglePhaseColumns(store, request.protocolType) : ThreePhaseColumns(store);
    std::vector<CTextMemo> memos(columns.size());
    // A negative interval counts as 0, which keeps every sample; 5 minutes gives 300000 ms.
    const uint64_t spacingMs = static_cast<uint64_t>(std::max(request.intervalMinutes, 0)) * 60000;

    int row = 3;
    long reference = static_cast<long>(start) - 1;
    size_t examined = 0;
    const size_t total = end > start ? end - start : 0;
    // examined counts every sample in the window, kept or skipped, so progress follows the window
    // rather than the kept rows.
    for (size_t i = start; i < end && status.ok(); ++i, ++examined) {
        // A sample is kept only when it lies spacingMs or more past the last kept one. With a
        // 300000 ms spacing and ticks every 60000 ms, ticks 0 and 300000 are kept.
        if (reference >= 0 && ticks[i] - ticks[reference] < spacingMs) continue;
        reference = static_cast<long>(i);
        status = sheet.SetCell(row - 1, 0, SampleTime(request, ticks, i));
        for (size_t c = 0; c < columns.size() && status.ok(); ++c) {
            status =
                ValueCell(sheet, columns[c], memos[c], values, row - 1, static_cast<int>(c) + 1, i);
        }
        // Reports about every tenth of the window, and only for windows of more than 10 samples:
        // for 250 samples, every 25 examined.
        if (progress && total > 10 && examined % (total / 10) == 0) progress(examined, total);
        // row counts rows as shown to a user, while sheet rows count from 0, hence row - 1 above.
        if (++row > kLastDataRow) break;
    }
    return status;
}

size_t CDataWorkbook::DataRows(const CSheet& sheet) {
    // The two header rows are not data; a sheet of 2 rows or fewer has none.
    return sheet.RowCount() > 2 ? static_cast<size_t>(sheet.RowCount() - 2) : 0;
}

std::string CDataWorkbook::WithXlsSuffix(const std::string& path) {
    // Only ".xls" or ".XLS" is kept as it is: "run.XLS" stays, while "run" and "run.Xls" gain
    // ".xls".
    const std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    return tail == ".xls" || tail == ".XLS" ? path : path + ".xls";
}

base::Status CDataWorkbook::Write(const CTestResult& store, const base::WorkbookRequest& request,
                                  const ExportProgress& progress, CellValues values) {
    CSheet sheet;
    // If filling fails, no file is written.
    base::Status status = Fill(store, request, sheet, progress, values);
    if (!status.ok()) return status;
    return CXlsWriter().WriteFile(WithXlsSuffix(request.outputPath), sheet);
}

}  // namespace pelorane::recording
