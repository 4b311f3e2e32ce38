#pragma once

#include <cstdint>
#include <ctime>

namespace pelorane::base {

// Millisecond tick, sleep and local calendar time. Injected everywhere time matters so
// that tests can run hours of monitoring in seconds.
class Clock {
public:
    virtual ~Clock() = default;

    // Wraps around like a 32-bit tick counter: compare unsigned differences only.
    virtual uint32_t TickMs() const = 0;
    virtual void SleepMs(uint32_t ms) const = 0;
    virtual std::tm LocalTime() const = 0;
};

}  // namespace pelorane::base
