/*
 * Checks SampleTime, which turns the i-th 32-bit tick into whole seconds after the start, counted
 * from the first tick; and TimeAtMinutes, which turns a minute offset into a time, or nothing when
 * none fits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "store/SeriesTime.h"

namespace pelorane::store {
namespace {

TEST(SeriesTime, SampleTimeCountsWholeSecondsAcrossTheTickWrap) {
    const std::time_t start = 1'750'000'000;
    // After the wrap the offsets from the first tick are 0, 999, 1999 and 3000. At 1000 ticks per
    // second they floor to 0, 0, 1 and 3 seconds.
    const std::vector<uint32_t> ticks = {0xFFFF'FC18u, 0xFFFF'FFFFu, 0x0000'03E7u, 0x0000'07D0u};
    const std::time_t expected[] = {start, start, start + 1, start + 3};
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(SampleTime(start, ticks, i), expected[i]) << i;
}

TEST(SeriesTime, ChartMinutesToTheSecondAndNothingForGarbage) {
    const std::time_t start = 1'750'000'000;
    struct Case {
        double minutes;
        std::optional<std::time_t> at;
    };
    const Case cases[] = {
        {0.0, start},
        {1.5, start + 90},
        {-2.0, start - 120},
        {0.0199, start + 1},
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeAtMinutes(start, c.minutes), c.at) << c.minutes;
}

}  // namespace
}  // namespace pelorane::store
