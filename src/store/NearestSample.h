#pragma once

#include <cstdint>
#include <span>

namespace pelorane::store {

// Index of the sample whose time offset from the first sample is nearest to t minutes;
// -1 with fewer than two samples or unless 0 < t < the span of the series in whole
// minutes. On a tie the later sample wins when walking forward, the earlier one when
// walking back. The chart selects the samples it draws with it.
long NearestSample(std::span<const uint32_t> ticks, double minutes);

// Index of the sample nearest to offsetMs after the first sample, for any offset from the
// first sample to the last one, both included, so that every sample can be picked (the
// chart's position cursor, the edges of an exported window); -1 for an offset outside them
// or no samples. A tie takes the later sample.
long NearestSampleAt(std::span<const uint32_t> ticks, int64_t offsetMs);

}  // namespace pelorane::store
