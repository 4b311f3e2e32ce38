#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>

namespace pelorane::store {

// Series time to clock time. A series starts at a calendar time (its first sample); its
// samples carry millisecond ticks, and the chart measures in minutes from the start.

// Calendar time of sample i: the start plus the whole seconds since the first sample
// (an unsigned tick difference, so a wrap of the tick in between is harmless).
std::time_t SampleTime(std::time_t seriesStart, std::span<const uint32_t> ticks, std::size_t i);

// Calendar time at a chart position in minutes from the start, to the second; none for a
// position beyond a million years either way (a garbage range), whose seconds would not
// fit a time_t.
std::optional<std::time_t> TimeAtMinutes(std::time_t seriesStart, double minutes);

}  // namespace pelorane::store
