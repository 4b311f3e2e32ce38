#pragma once

#include "base/Clock.h"

namespace pelorane::base {

// The machine's monotonic clock and local time zone.
class SystemClock final : public Clock {
public:
    uint32_t TickMs() const override;
    void SleepMs(uint32_t ms) const override;
    std::tm LocalTime() const override;
};

}  // namespace pelorane::base
