#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

#include "base/Clock.h"

namespace pelorane::support {

// A clock that moves only when the test moves it or the code under test sleeps. Local
// calendar time stays where the test put it (all zero unless given), so a test can say what
// "now" is without it drifting with the ticks. The tick is atomic: port workers and poll
// threads read it while the test moves it.
class FakeClock final : public base::Clock {
public:
    explicit FakeClock(uint32_t firstTick = 1000, const std::tm& localTime = {})
        : localTime_(localTime), tick_(firstTick) {}

    uint32_t TickMs() const override { return tick_; }
    void SleepMs(uint32_t ms) const override { tick_ += ms; }
    std::tm LocalTime() const override { return localTime_; }

    void Advance(uint32_t ms) { tick_ += ms; }
    void SetTick(uint32_t tick) { tick_ = tick; }

private:
    const std::tm localTime_;
    mutable std::atomic<uint32_t> tick_;
};

}  // namespace pelorane::support
