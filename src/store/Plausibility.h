#pragma once

#include <cstdint>
#include <optional>

#include "store/Series.h"

namespace pelorane::store {

// What an inverter of a family can physically report. A decoded value outside it comes from
// a spoiled reply (a register full of 0x8000, a shifted word): it is kept as not available,
// so that it is never drawn, written to history or published.
//
// The power ceiling is the largest rating of either family with a margin, not the model's
// own: the model word arrives through the same replies, and a spoiled one must not make real
// power look impossible; and a build started on the other family's inverter must still see
// its power, which is how that mistake is told.
class CPlausibility {
public:
    // The value, or not available. `tick` is the sample's start, for the energy total,
    // which may neither fall nor grow faster than the ceiling power can feed it.
    float Check(FloatSeries series, float value, uint32_t tick);
    uint32_t Check(IntegerSeries series, uint32_t value);
    // A total read back from history: the live totals that follow go on from it.
    void TakeTotal(float kwh, uint32_t tick);

    // Values refused since the start.
    uint64_t refused() const { return refused_; }

    // Readings of a total that fell or jumped, all agreeing with each other, after which the
    // counter is taken as reset (a cleared energy counter, another inverter on the line).
    static constexpr int kReadingsToAcceptReset = 3;

private:
    float CheckEnergyTotal(float kwh, uint32_t tick);
    bool FollowsOn(float fromKwh, uint32_t fromTick, float kwh, uint32_t tick) const;
    float Refuse();

    uint64_t refused_ = 0;

    struct Reading {
        float kwh;
        uint32_t tick;
    };
    std::optional<Reading> total_;      // the last total taken
    std::optional<Reading> candidate_;  // the last of a run of refused totals that agree
    int agreeing_ = 0;
};

}  // namespace pelorane::store
