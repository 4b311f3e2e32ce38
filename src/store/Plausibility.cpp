#include "store/Plausibility.h"

#include <cmath>

#include "store/NotAvailable.h"

namespace pelorane::store {
namespace {

using F = FloatSeries;

struct Range {
    float low;
    float high;
};

// The largest rating, with room for a short overshoot and a meter's error.
constexpr float kCeilingWatts = 20000.0f * 1.5f;
// The inverter's own use at night shows as a small negative power.
constexpr float kLowestPowerShare = -0.1f;
// A total counted over thirty years at the ceiling power.
constexpr float kLongestLifeHours = 30.0f * 365.25f * 24.0f;
// The total's resolution: a step of one unit between two readings is always possible.
constexpr float kTotalSlackKwh = 1.0f;

// Sensor ranges, generous: a value outside one is a spoiled word, never a measurement.
constexpr Range kVoltsDc{0.0f, 1500.0f};
constexpr Range kVoltsDcSigned{-1500.0f, 1500.0f};
constexpr Range kVoltsAc{0.0f, 600.0f};
constexpr Range kAmps{0.0f, 100.0f};
constexpr Range kHertz{40.0f, 70.0f};
constexpr Range kCelsius{-40.0f, 150.0f};
constexpr Range kPowerFactor{-1.0f, 1.0f};

std::optional<Range> SensorRange(FloatSeries series) {
    switch (series) {
        case F::Vpv1:
        case F::Vpv2:
        case F::Vbus:
        case F::Vbus_i:
            return kVoltsDc;
        case F::Vmid:
        case F::VbusDiff:
        case F::Vmid_i:
            return kVoltsDcSigned;
        case F::Vac1:
        case F::Vac2:
        case F::Vac3:
        case F::Ur_i:
        case F::Us_i:
        case F::Ut_i:
            return kVoltsAc;
        case F::Ipv1:
        case F::Ipv2:
        case F::Iac1:
        case F::Iac2:
        case F::Iac3:
        case F::Ir_i:
        case F::Is_i:
        case F::It_i:
            return kAmps;
        case F::Fr:
        case F::Fs:
        case F::Ft:
        case F::Fr_i:
        case F::Fs_i:
        case F::Ft_i:
            return kHertz;
        case F::Tambt:
        case F::Tboost:
        case F::Tr:
        case F::Ts:
        case F::Tt:
            return kCelsius;
        case F::Pfactor:
            return kPowerFactor;
        default:
            return std::nullopt;
    }
}

bool Within(float value, Range range) {
    return value >= range.low && value <= range.high;
}

}  // namespace

float CPlausibility::Check(FloatSeries series, float value, uint32_t tick) {
    if (IsNotAvailable(value)) return value;
    const float ceilingKw = kCeilingWatts / 1000.0f;
    switch (series) {
        case F::Pac:
            return Within(value, {kLowestPowerShare * kCeilingWatts, kCeilingWatts}) ? value
                                                                                     : Refuse();
        case F::Etoday:
            return Within(value, {0.0f, ceilingKw * 25.0f}) ? value : Refuse();
        case F::Etotal:
            return CheckEnergyTotal(value, tick);
        default:
            break;
    }
    const std::optional<Range> range = SensorRange(series);
    return !range || Within(value, *range) ? value : Refuse();
}

uint32_t CPlausibility::Check(IntegerSeries series, uint32_t value) {
    if (series != IntegerSeries::Pdc || IsNotAvailable(value)) return value;
    if (static_cast<float>(value) <= kCeilingWatts) return value;
    Refuse();
    return kNotAvailable;
}

void CPlausibility::TakeTotal(float kwh, uint32_t tick) {
    if (IsNotAvailable(kwh)) return;
    total_ = Reading{kwh, tick};
    candidate_.reset();
    agreeing_ = 0;
}

float CPlausibility::CheckEnergyTotal(float kwh, uint32_t tick) {
    if (!Within(kwh, {0.0f, kCeilingWatts / 1000.0f * kLongestLifeHours})) return Refuse();
    if (!total_ || FollowsOn(total_->kwh, total_->tick, kwh, tick)) {
        TakeTotal(kwh, tick);
        return kwh;
    }
    agreeing_ =
        candidate_ && FollowsOn(candidate_->kwh, candidate_->tick, kwh, tick) ? agreeing_ + 1 : 1;
    candidate_ = Reading{kwh, tick};
    if (agreeing_ < kReadingsToAcceptReset) return Refuse();
    TakeTotal(kwh, tick);
    return kwh;
}

// Unsigned tick arithmetic: the elapsed time is right across a wrap of the tick counter.
bool CPlausibility::FollowsOn(float fromKwh, uint32_t fromTick, float kwh, uint32_t tick) const {
    const double hours = static_cast<double>(tick - fromTick) / 3'600'000.0;
    const double most = kCeilingWatts / 1000.0 * hours + kTotalSlackKwh;
    return kwh >= fromKwh && kwh - fromKwh <= most;
}

float CPlausibility::Refuse() {
    ++refused_;
    return kNotAvailableFloat;
}

}  // namespace pelorane::store
