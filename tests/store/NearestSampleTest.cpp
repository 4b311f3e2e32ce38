#include <gtest/gtest.h>

#include <vector>

#include "store/NearestSample.h"

namespace pelorane::store {
namespace {

// Ticks of samples taken every `stepMs` from tick `first`.
std::vector<uint32_t> Every(uint32_t stepMs, int count, uint32_t first = 1000) {
    std::vector<uint32_t> ticks;
    for (int i = 0; i < count; ++i) ticks.push_back(first + static_cast<uint32_t>(i) * stepMs);
    return ticks;
}

TEST(NearestSample, Table) {
    const auto fiveSeconds = Every(5000, 721);  // one hour
    const std::vector<uint32_t> uneven = {0, 60000, 90000, 150000, 600000};
    const std::vector<uint32_t> lateDense = {0, 540000, 560000, 580000, 600000};
    const std::vector<uint32_t> wrapped = {0xFFFF0000u, 0xFFFF0000u + 60000, 0xFFFF0000u + 240000};
    struct Case {
        const std::vector<uint32_t>* ticks;
        double minutes;
        long index;
    };
    const std::vector<uint32_t> one = {1000};
    const Case cases[] = {
        {&one, 1, -1},          // fewer than two samples
        {&fiveSeconds, 0, -1},  // t must be above 0
        {&fiveSeconds, -5, -1},
        {&fiveSeconds, 60, -1},  // ... and below the span
        {&fiveSeconds, 61, -1},
        {&fiveSeconds, 1, 12},
        {&fiveSeconds, 59.99, 720},   // 3599.4 s: nearer to 3600 than to 3595
        {&fiveSeconds, 30.04, 360},   // 1802.4 s
        {&fiveSeconds, 30.125, 362},  // a tie walking forward takes the later sample
        {&uneven, 1.25, 2},           // 75 s lies halfway between 60 s and 90 s
        {&uneven, 1.3, 2},
        {&uneven, 2.4, 3},
        {&lateDense, 5, 1},    // the estimate lands past the target: walk back
        {&lateDense, 4.5, 0},  // a tie walking back takes the earlier sample
        {&wrapped, 1.1, 1},    // ticks that wrap around 2^32
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearestSample(*c.ticks, c.minutes), c.index) << c.minutes;
    }
}

// The first minute of a series and the minutes after its last whole one hold samples too.
TEST(NearestSampleAt, EverySampleFromTheFirstToTheLast) {
    const std::vector<uint32_t> ticks = {1000, 4000, 31000, 95000, 97500};
    const std::vector<uint32_t> wrapped = {0xFFFFF000u, 0xFFFFF000u + 3000, 0xFFFFF000u + 9000};
    const std::vector<uint32_t> one = {1000};
    struct Case {
        const std::vector<uint32_t>* ticks;
        int64_t offsetMs;
        long index;
    };
    const Case cases[] = {
        {&ticks, 0, 0},                          // the first sample itself
        {&ticks, 1400, 0},   {&ticks, 1500, 1},  // halfway: the later sample
        {&ticks, 30000, 2},                      // still in the first minute
        {&ticks, 95249, 3},  {&ticks, 95250, 4},
        {&ticks, 96500, 4},   // the last sample, after the last whole minute
        {&ticks, -1, -1},     // before the first sample
        {&ticks, 96501, -1},  // after the last one
        {&one, 0, 0},        {&one, 1, -1},
        {&wrapped, 8000, 2},  // ticks that wrap around 2^32
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearestSampleAt(*c.ticks, c.offsetMs), c.index) << c.offsetMs;
    }
    EXPECT_EQ(NearestSampleAt({}, 0), -1);
}

}  // namespace
}  // namespace pelorane::store
