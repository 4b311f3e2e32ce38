#pragma once

#include <chrono>
#include <ctime>

#include "base/Clock.h"

namespace pelorane::base {

// The machine's clock running `scale` times as fast, from the moment it is made: ticks,
// sleeps and the local time all move `scale` milliseconds for each real one. A whole
// program on it paces its 200 ms poll tick, its time-outs and its history schedule the same
// way in a fraction of the time, so a test of the program can run minutes of it in seconds.
class CScaledClock final : public Clock {
public:
    explicit CScaledClock(double scale);

    uint32_t TickMs() const override;
    void SleepMs(uint32_t ms) const override;
    std::tm LocalTime() const override;

    double scale() const { return scale_; }

private:
    // Scaled milliseconds since the clock was made.
    double ElapsedMs() const;

    const double scale_;
    const std::chrono::steady_clock::time_point startSteady_;
    const std::time_t startWall_;
    const uint32_t startTick_;
};

}  // namespace pelorane::base
