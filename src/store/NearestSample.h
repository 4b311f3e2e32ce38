#pragma once

#include <cstdint>
#include <span>

namespace pelorane::store {

// Index of the sample whose time offset from the first sample is nearest to t minutes;
// -1 with fewer than two samples or unless 0 < t < the span of the series in whole
// minutes. On a tie the later sample wins when walking forward, the earlier one when
// walking back. The chart and the workbook writer both select samples with it.
long NearestSample(std::span<const uint32_t> ticks, double minutes);

}  // namespace pelorane::store
