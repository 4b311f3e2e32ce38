/*
 * Converts sample indices and chart minutes into calendar times, truncating to whole seconds.
 */
#include "store/SeriesTime.h"

#include <cmath>

namespace pelorane::store {

std::time_t SampleTime(std::time_t seriesStart, std::span<const uint32_t> ticks, std::size_t i) {
    return seriesStart + static_cast<std::time_t>((ticks[i] - ticks[0]) / 1000);
}

std::optional<std::time_t> TimeAtMinutes(std::time_t seriesStart, double minutes) {
    // The negated test also refuses NaN.
    if (!(std::abs(minutes) < 5.3e11)) return std::nullopt;
    // For example, 1.51 minutes are 90.6 seconds, truncated to 90.
    return seriesStart + static_cast<std::time_t>(std::trunc(minutes * 60));
}

}  // namespace pelorane::store
