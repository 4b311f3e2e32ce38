#pragma once

#include <cstdint>
#include <ctime>

#include "base/Clock.h"
#include "sim/LiveValues.h"
#include "sim/SimConfig.h"

namespace pelorane::sim {

// The inverter's day: the sun over a simulated local time that runs `speed` times as fast
// as the clock, clouds from a seeded pattern, and the counters that accumulate from the
// power. Not thread-safe; the owner serialises calls.
class CDayModel {
public:
    CDayModel(const SimConfig& config, int ratedPower, const base::Clock& clock);

    // Brings the simulated time and the counters up to the clock's present.
    void Advance();
    LiveValues Live() const;

    // Simulated local time in seconds since 1970 as if the zone were UTC.
    double SimSeconds() const { return simSeconds_; }
    // The inverter's own clock: the simulated time plus whatever a clock write set.
    std::tm InverterClock() const;
    void SetInverterClock(const std::tm& local);

    void ClearEnergy();
    void StartSelfTest(uint32_t durationMs);
    void SetPowerLimitPercent(double percent);
    void SetFaultWords(uint32_t fault1, uint16_t fault2);
    uint32_t fault1() const { return fault1_; }
    uint16_t fault2() const { return fault2_; }

private:
    void Step(double seconds);
    double AvailablePower(double seconds) const;
    OperatingState StateAt(double available) const;
    double Noise(uint64_t slot, uint64_t stream) const;
    double Cloud(double seconds) const;

    const SimConfig config_;
    const int ratedPower_;
    const base::Clock& clock_;
    uint32_t lastTick_;
    double simSeconds_ = 0;
    double clockOffset_ = 0;
    double etoday_ = 0;
    double etotal_ = 1234.5;
    double runTodaySec_ = 0;
    double runTotalSec_ = 2000.0 * 3600;
    double powerLimit_ = 100;
    double pac_ = 0;
    bool selfTest_ = false;
    uint32_t selfTestEnd_ = 0;
    uint32_t fault1_ = 0;
    uint16_t fault2_ = 0;
};

}  // namespace pelorane::sim
