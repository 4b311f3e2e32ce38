/*
 * Simulates an inverter's day. The sun follows a half sine from 6:00 to 18:00, shaded by cloud
 * noise drawn from a seed, and Step integrates power into energy and run time in slices of at most
 * 30 s. The constructor replays the day from midnight up to the start time, and Advance turns real
 * ticks times the speed into simulated seconds. Live derives the readings from the current
 * simulated second. The fault, self-test, power-limit and clock setters change what later steps
 * and readings see.
 */
#include "sim/DayModel.h"

#include <algorithm>
#include <cmath>

namespace pelorane::sim {
namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kPi = 3.14159265358979323846;
// Longest stretch of simulated time integrated in one go; keeps energy honest when the
// clock jumps by hours.
constexpr double kMaxStepSeconds = 30;
constexpr double kEfficiency = 0.965;

// Floor rather than truncation, so times before 1970 fall on the previous day; e.g. -1 s is day
// -1.
int64_t DayOf(double seconds) {
    return static_cast<int64_t>(std::floor(seconds / kSecondsPerDay));
}

double HourOf(double seconds) {
    // The hour within the day stays in 0 to below 24, even for negative times; e.g. 129600 s is
    // day 1, hour 12.
    return (seconds - static_cast<double>(DayOf(seconds)) * kSecondsPerDay) / 3600.0;
}

// Height of the sun as 0 at 6:00 and 18:00, 1 at noon.
double Sun(double seconds) {
    const double hour = HourOf(seconds);
    if (hour <= 6 || hour >= 18) return 0;
    // At 9:00 this gives sin(pi / 4), about 0.707.
    return std::sin(kPi * (hour - 6) / 12);
}

// A pure function of its key, so the same seed always gives the same noise.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// The fields of local time are read back with timegm, so they count as seconds without a zone
// shift. A startMinute of 0 or more replaces the hour and minute; e.g. 375 sets 6:15:00.
double StartSeconds(const SimConfig& config, const base::Clock& clock) {
    std::tm local = clock.LocalTime();
    if (config.startMinute >= 0) {
        local.tm_hour = config.startMinute / 60;
        local.tm_min = config.startMinute % 60;
        local.tm_sec = 0;
    }
    return static_cast<double>(timegm(&local));
}

// The minute a time falls in, as a noise seed; times before 1970 (a clock that starts at
// zero) wrap instead of overflowing the conversion.
uint64_t MinuteIndex(double seconds) {
    // e.g. -30 s floors to minute -1 before the casts.
    return static_cast<uint64_t>(static_cast<int64_t>(std::floor(seconds / 60)));
}

}  // namespace

CDayModel::CDayModel(const SimConfig& config, int ratedPower, const base::Clock& clock)
    : config_(config), ratedPower_(ratedPower), clock_(clock), lastTick_(clock.TickMs()) {
    // Start at midnight and let the morning run, so that today's energy and run time
    // already fit the hour the simulation starts at.
    const double start = StartSeconds(config, clock);
    // e.g. a start of 10:00 replays 1200 steps of 30 s from this midnight.
    simSeconds_ = static_cast<double>(DayOf(start)) * kSecondsPerDay;
    while (simSeconds_ < start) Step(std::min(kMaxStepSeconds, start - simSeconds_));
}

void CDayModel::Advance() {
    const uint32_t tick = clock_.TickMs();
    // Unsigned subtraction gives the right elapsed time even when the millisecond tick wraps.
    const uint32_t elapsed = tick - lastTick_;
    lastTick_ = tick;
    // Compared as a signed difference, so the end still counts as passed across a tick wrap; the
    // self test ends on the first Advance at or after its end tick.
    if (selfTest_ && static_cast<int32_t>(tick - selfTestEnd_) >= 0) selfTest_ = false;
    // e.g. 2000 ms at speed 60 gives 120 simulated seconds, stepped as four 30 s slices.
    double remaining = elapsed / 1000.0 * config_.speed;
    while (remaining > 0) {
        const double step = std::min(remaining, kMaxStepSeconds);
        Step(step);
        remaining -= step;
    }
}

void CDayModel::Step(double seconds) {
    const double next = simSeconds_ + seconds;
    // Crossing midnight clears the day's totals before the step's energy is added, so that energy
    // counts toward the new day.
    if (DayOf(next) != DayOf(simSeconds_)) {
        etoday_ = 0;
        runTodaySec_ = 0;
    }
    simSeconds_ = next;
    const double available = AvailablePower(simSeconds_);
    const bool inverting = StateAt(available) == OperatingState::Inverting;
    // Output is the available power, capped at the limit's share of the rating; e.g. 5000 W rated
    // at 80 % caps at 4000 W.
    pac_ = inverting ? std::min(available, ratedPower_ * powerLimit_ / 100) : 0;
    // Watts times seconds over 3.6e6 is kWh; e.g. 3600 W for 30 s is 0.03 kWh.
    const double kwh = pac_ * seconds / 3.6e6;
    etoday_ += kwh;
    etotal_ += kwh;
    if (inverting) {
        runTodaySec_ += seconds;
        runTotalSec_ += seconds;
    }
}

double CDayModel::Noise(uint64_t slot, uint64_t stream) const {
    const uint64_t key = (static_cast<uint64_t>(config_.seed) << 32) ^ (stream << 56) ^ slot;
    // The top 53 bits of the mixed key divided by 2^53 give a value in [0, 1).
    return static_cast<double>(Mix(key) >> 11) / 9007199254740992.0;
}

// Passing clouds: a smooth pattern over quarter hours that shades up to 60 %, plus a
// flicker of a few percent from minute to minute.
double CDayModel::Cloud(double seconds) const {
    // Quarter-hour slots; f is the fraction through the current slot, e.g. 1350 s is slot 1 with f
    // 0.5.
    const double slots = seconds / 900;
    const auto slot = static_cast<uint64_t>(std::floor(slots));
    const double f = slots - std::floor(slots);
    const double a = Noise(slot, 1);
    const double b = Noise(slot + 1, 1);
    // Cosine easing from a at f 0 to b at f 1, with zero slope at both ends, so the shade changes
    // without kinks at slot edges.
    const double smooth = a + (b - a) * (1 - std::cos(kPi * f)) / 2;
    // Only smooth values above 0.55 shade, reaching full shade at 1; e.g. 0.775 gives 0.5, so 30 %
    // less sun.
    const double shade = std::max(0.0, smooth - 0.55) / 0.45;
    const uint64_t minute = MinuteIndex(seconds);
    return (1 - 0.6 * shade) * (1 - 0.04 * Noise(minute, 2));
}

double CDayModel::AvailablePower(double seconds) const {
    const double sun = Sun(seconds);
    if (sun <= 0) return 0;
    // The peak is 97 % of the rating at noon under a clear sky; the power 1.2 lowers the morning
    // and evening shoulders.
    return ratedPower_ * 0.97 * std::pow(sun, 1.2) * Cloud(seconds);
}

OperatingState CDayModel::StateAt(double available) const {
    // Faults win over self test, and both win over the power thresholds; e.g. at 5000 W rated,
    // below 25 W waits and below 100 W connects.
    if (fault1_ != 0 || fault2_ != 0) return OperatingState::Fault;
    if (selfTest_) return OperatingState::SelfTest;
    if (available < 0.005 * ratedPower_) return OperatingState::Waiting;
    if (available < 0.02 * ratedPower_) return OperatingState::Connecting;
    return OperatingState::Inverting;
}

LiveValues CDayModel::Live() const {
    const bool three = config_.family == base::ModelFamily::ThreePhase;
    const uint64_t minute = MinuteIndex(simSeconds_);
    const double sun = Sun(simSeconds_);
    LiveValues v;
    v.state = StateAt(AvailablePower(simSeconds_));
    const bool inverting = v.state == OperatingState::Inverting;
    v.pac = inverting ? pac_ : 0;
    v.pdc = v.pac / kEfficiency;
    v.etoday = etoday_;
    v.etotal = etotal_;
    v.runTodayMin = runTodaySec_ / 60;
    v.runTotalH = runTotalSec_ / 3600;

    // The fourth root makes string voltage rise steeply at dawn and stay near its top for most of
    // the day.
    const double pv = sun > 0 ? std::pow(sun, 0.25) : 0;
    v.vpv[0] = three ? 520 + 180 * pv : 260 + 120 * pv;
    if (sun <= 0) v.vpv[0] = 0;
    v.vpv[1] = three && sun > 0 ? v.vpv[0] - 5 : 0;
    // Three-phase splits DC power over two strings; single-phase puts it all on the first.
    if (v.vpv[0] > 0) v.ipv[0] = three ? v.pdc / 2 / v.vpv[0] : v.pdc / v.vpv[0];
    if (v.vpv[1] > 0) v.ipv[1] = v.pdc / 2 / v.vpv[1];

    const int phases = three ? 3 : 1;
    const double frequency = 50 + 0.04 * (Noise(minute, 6) - 0.5);
    for (int p = 0; p < phases; ++p) {
        v.vac[p] = 230 + 3 * (Noise(minute, 3 + p) - 0.5);
        v.iac[p] = v.pac / phases / v.vac[p];
        v.fac[p] = frequency;
    }

    // The load fraction drives the temperatures, and a zero rating gives 0 instead of a division.
    const double load = ratedPower_ > 0 ? v.pac / ratedPower_ : 0;
    v.ambient = 12 + 10 * sun;
    v.heatsink = v.ambient + 5 + 30 * load;
    v.boostTemp = v.heatsink + 3 * load;
    for (int p = 0; p < 3; ++p) v.moduleTemp[p] = three ? v.heatsink + p : 0;
    v.vbus = inverting ? (three ? 650 : 380) : v.vpv[0];
    v.vmid = three ? v.vbus / 2 : 0;
    v.busDiff = three && inverting ? 1.5 : 0;
    v.dcLeak = inverting ? 12 + 3 * Noise(minute, 7) : 0;
    v.acLeak = inverting ? 18 + 4 * Noise(minute, 8) : 0;
    v.riso[0] = 2000;
    v.riso[1] = three ? 1950 : 0;
    for (int p = 0; p < phases; ++p) v.dci[p] = inverting ? 7 + p : 0;
    return v;
}

std::tm CDayModel::InverterClock() const {
    // The time shown is simulated time plus the offset from SetInverterClock. gmtime_r matches the
    // timegm used there, so a time that has just been set reads back unchanged.
    const auto seconds = static_cast<std::time_t>(std::floor(simSeconds_ + clockOffset_));
    std::tm local{};
    gmtime_r(&seconds, &local);
    return local;
}

void CDayModel::SetInverterClock(const std::tm& local) {
    std::tm copy = local;
    clockOffset_ = static_cast<double>(timegm(&copy)) - std::floor(simSeconds_);
}

void CDayModel::ClearEnergy() {
    etoday_ = 0;
    // Only energy is cleared; run times keep counting.
    etotal_ = 0;
}

void CDayModel::StartSelfTest(uint32_t durationMs) {
    selfTest_ = true;
    // The end tick may wrap past 2^32; Advance compares it as a signed difference.
    selfTestEnd_ = clock_.TickMs() + durationMs;
}

void CDayModel::SetPowerLimitPercent(double percent) {
    // e.g. 150 becomes 110 and -5 becomes 0.
    powerLimit_ = std::clamp(percent, 0.0, 110.0);
}

void CDayModel::SetFaultWords(uint32_t fault1, uint16_t fault2) {
    fault1_ = fault1;
    fault2_ = fault2;
}

}  // namespace pelorane::sim
