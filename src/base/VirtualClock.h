#pragma once

#include <atomic>
#include <ctime>

#include "base/Clock.h"

namespace pelorane::base {

// Time that moves only when told: SleepMs and Advance move it forward at once. Local time
// is the start time plus the ticks, so a test can run hours of monitoring, or cross
// midnight, in moments.
class CVirtualClock final : public Clock {
public:
    explicit CVirtualClock(std::time_t start, uint32_t firstTick = 1000)
        : start_(start), firstTick_(firstTick), tick_(firstTick) {}

    uint32_t TickMs() const override { return tick_; }
    void SleepMs(uint32_t ms) const override { tick_ += ms; }
    std::tm LocalTime() const override;

    void Advance(uint32_t ms) { tick_ += ms; }
    // A moment of local calendar time, to start a clock at.
    static std::time_t LocalMoment(int year, int month, int day, int hour, int minute);
    std::time_t Now() const { return start_ + (tick_ - firstTick_) / 1000; }

private:
    const std::time_t start_;
    const uint32_t firstTick_;
    mutable std::atomic<uint32_t> tick_;
};

}  // namespace pelorane::base
