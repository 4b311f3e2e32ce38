#include "recording/HistoryFileReader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <variant>

#include "recording/WorkbookColumns.h"
#include "workbook/ReadLimits.h"
#include "workbook/XlsFile.h"

namespace pelorane::recording {
namespace {

using base::ModelFamily;
using store::FloatSeries;
using store::IntegerSeries;
using workbook::Cell;

using Target = store::ColumnSource;

// Where each column after "Time" goes, and how an integer was printed: the single-phase
// family prints its integers through float formats as unsigned numbers, the three-phase
// family as signed ones.
struct Layout {
    std::vector<std::string> titles;
    std::vector<Target> targets;
};

Layout LayoutOf(ModelFamily family) {
    Layout layout;
    layout.titles.push_back("Time");
    if (family == ModelFamily::SinglePhase) {
        for (const SinglePhaseColumn& column : SinglePhaseValueColumns()) {
            layout.titles.push_back(column.title);
            layout.targets.push_back(std::visit([](auto s) { return Target{s}; }, column.series));
        }
        return layout;
    }
    for (int c = 1; c < kThreePhaseColumnCount; ++c) {
        layout.titles.push_back(ThreePhaseTitles()[static_cast<size_t>(c)]);
        layout.targets.push_back(store::CTestResult::ColumnSourceOf(family, c - 1));
    }
    return layout;
}

bool ParseHeader(const std::string& a1, HistoryFileContents& contents) {
    const std::string prefix = "SN: ";
    const size_t model = a1.rfind(",Model: ");
    if (a1.rfind(prefix, 0) != 0 || model == std::string::npos || model < prefix.size()) {
        return false;
    }
    contents.serialText = a1.substr(prefix.size(), model - prefix.size());
    const std::string rated = a1.substr(model + 8);
    char* end = nullptr;
    const long value = std::strtol(rated.c_str(), &end, 10);
    if (rated.empty() || *end != '\0') return false;
    contents.ratedPower = static_cast<int>(value);
    return true;
}

std::optional<std::time_t> TimeOf(const Cell& cell) {
    if (cell.kind != Cell::Kind::Text) return std::nullopt;
    std::tm local{};
    const char* end = strptime(cell.text.c_str(), "%Y-%m-%d %H-%M-%S", &local);
    if (end == nullptr || *end != '\0') return std::nullopt;
    local.tm_isdst = -1;
    const std::time_t time = std::mktime(&local);
    if (time == static_cast<std::time_t>(-1)) return std::nullopt;
    return time;
}

// The number of a cell: a text as the writer printed it, or a number cell.
std::optional<double> NumberOf(const Cell& cell) {
    if (cell.kind == Cell::Kind::Integer || cell.kind == Cell::Kind::Number) return cell.number;
    if (cell.kind != Cell::Kind::Text) return std::nullopt;
    const char* text = cell.text.c_str();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Integers come back as the 32 bits the store held: a negative number is a signed state
// word in two's complement.
uint32_t IntegerBits(double value) {
    if (value < 0)
        return static_cast<uint32_t>(static_cast<int32_t>(std::max(value, -2147483648.0)));
    return static_cast<uint32_t>(std::min(std::round(value), 4294967295.0));
}

bool StoreValue(const Cell& cell, const Target& target, store::SampleValues& sample) {
    if (cell.kind == Cell::Kind::Empty || std::holds_alternative<std::monostate>(target)) {
        return true;
    }
    const std::optional<double> value = NumberOf(cell);
    if (!value) return false;
    if (const auto* f = std::get_if<FloatSeries>(&target)) {
        sample[*f] = static_cast<float>(*value);
    } else {
        sample[std::get<IntegerSeries>(target)] = IntegerBits(*value);
    }
    return true;
}

base::Status ReadRows(const workbook::SheetTable& table, const Layout& layout,
                      const std::string& path, HistoryFileContents& contents) {
    for (size_t r = 1; r < table.records.size(); ++r) {
        const std::vector<Cell>& row = table.records[r];
        const std::string where = path + ", row " + std::to_string(r + 2);
        const std::optional<std::time_t> time = row.empty() ? std::nullopt : TimeOf(row[0]);
        if (!time) return base::Status::Error(where + ": the time is not a sample time.");
        store::SampleValues sample;
        for (size_t c = 1; c < row.size() && c <= layout.targets.size(); ++c) {
            if (!StoreValue(row[c], layout.targets[c - 1], sample)) {
                return base::Status::Error(where + ", column " + std::to_string(c + 1) +
                                           ": the value is not a number.");
            }
        }
        contents.times.push_back(*time);
        contents.samples.push_back(sample);
    }
    return base::Status::Ok();
}

bool TitlesMatch(const workbook::SheetTable& table, const Layout& layout) {
    if (table.records.empty() || table.records[0].size() < layout.titles.size()) return false;
    for (size_t c = 0; c < layout.titles.size(); ++c) {
        const Cell& cell = table.records[0][c];
        if (cell.kind != Cell::Kind::Text || cell.text != layout.titles[c]) return false;
    }
    return true;
}

// A day's file holds a row a minute (1500 on the day the clocks go back) of at most 52
// columns and takes a few megabytes; these bounds leave room for twice that and still bound
// what a foreign or damaged file named like a history file costs.
constexpr workbook::WorkbookLimits kHistoryLimits{
    64u << 20, 3000 * 64, 32u << 20, workbook::kChildAddressSpace, std::chrono::seconds(30)};

}  // namespace

base::Status CHistoryFileReader::Read(const std::string& path, ModelFamily family,
                                      HistoryFileContents& contents) {
    contents = {};
    // FreeXL runs in a child: it takes memory for every cell a file declares before any cell
    // is read.
    workbook::XlsFile file;
    workbook::ReadError error;
    workbook::SheetTable table;
    if (!file.Open(path, {"Sheet1"}, error, kHistoryLimits)) {
        return base::Status::Error("Cannot read the history file " + path + ": " +
                                   error.description);
    }
    const std::string family_name =
        family == ModelFamily::SinglePhase ? "single-phase" : "three-phase";
    const Layout layout = LayoutOf(family);
    if (!file.ReadSheet("Sheet1", table, error) || table.fieldNames.empty() ||
        !ParseHeader(table.fieldNames[0], contents) || !TitlesMatch(table, layout)) {
        return base::Status::Error(path + " is not a history file of a " + family_name +
                                   " inverter.");
    }
    const base::Status rows = ReadRows(table, layout, path, contents);
    if (!rows.ok()) contents = {};
    return rows;
}

}  // namespace pelorane::recording
