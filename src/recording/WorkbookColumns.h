#pragma once

#include <span>
#include <variant>

#include "store/TestResult.h"

namespace pelorane::recording {

// The column layouts of the data workbook, shared by its writer and by the reader of
// history files.

inline constexpr int kSinglePhaseColumnCount = 14;
inline constexpr int kThreePhaseColumnCount = 52;

// A single-phase value column: its title, its series and the index whose scale sets the
// decimals.
struct SinglePhaseColumn {
    const char* title;
    std::variant<store::FloatSeries, store::IntegerSeries> series;
    int index;
};

// The single-phase columns after "Time" (B to N).
std::span<const SinglePhaseColumn> SinglePhaseValueColumns();
// Column of "Iac-Shift", which protocol type 2 fills with a constant.
inline constexpr int kIacShiftColumn = 10;

// Every three-phase title from "Time" on (A to AZ).
std::span<const char* const> ThreePhaseTitles();

}  // namespace pelorane::recording
