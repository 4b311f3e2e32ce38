/*
 * Finds the sample nearest a time offset in a series of millisecond ticks, taking offsets as
 * unsigned differences from the first tick. NearestSample guesses an index by assuming even
 * spacing and then walks to the bracketing pair, while NearestSampleAt binary-searches.
 */
#include "store/NearestSample.h"

#include <cmath>

namespace pelorane::store {

long NearestSample(std::span<const uint32_t> ticks, double minutes) {
    const long n = static_cast<long>(ticks.size());
    if (n < 2) return -1;
    const uint32_t span = (ticks[n - 1] - ticks[0]) / 60000;
    if (!(minutes > 0 && minutes < span)) return -1;

    const auto offset = [&](long i) { return static_cast<int64_t>(ticks[i] - ticks[0]); };
    const auto target = static_cast<int64_t>(std::trunc(minutes * 60000));
    // This guess assumes even spacing: 11 samples over 10 minutes put 4.5 minutes at index 4.
    long k = static_cast<long>(std::trunc((n - 1) * minutes / span));
    if (k > n - 1) k = n - 1;

    if (offset(k) <= target) {
        while (k < n && offset(k) <= target) ++k;
        // When the walk runs off the end, the last sample is compared with its predecessor.
        if (k == n) k = n - 1;
        return target - offset(k - 1) < offset(k) - target ? k - 1 : k;
    }
    while (k > 0 && offset(k) > target) --k;
    return offset(k + 1) - target < target - offset(k) ? k + 1 : k;
}

long NearestSampleAt(std::span<const uint32_t> ticks, int64_t offsetMs) {
    if (ticks.empty()) return -1;
    const auto offset = [&](size_t i) { return static_cast<int64_t>(ticks[i] - ticks[0]); };
    if (offsetMs < 0 || offsetMs > offset(ticks.size() - 1)) return -1;
    // The first sample past the offset; offsets grow with the index.
    size_t low = 1;
    size_t high = ticks.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        // This finds the first index whose offset exceeds offsetMs, starting from 1 so that low -
        // 1 stays valid.
        if (offset(mid) > offsetMs)
            high = mid;
        else
            low = mid + 1;
    }
    if (low == ticks.size()) return static_cast<long>(low - 1);
    const bool laterIsNearer = offset(low) - offsetMs <= offsetMs - offset(low - 1);
    return static_cast<long>(laterIsNearer ? low : low - 1);
}

}  // namespace pelorane::store
