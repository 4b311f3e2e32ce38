/*
 * Takes ticks from the steady clock and local time from the wall clock in the local zone.
 */
#include "base/SystemClock.h"

#include <chrono>
#include <thread>

namespace pelorane::base {

uint32_t SystemClock::TickMs() const {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits of the millisecond count, so the tick wraps after 2^32 ms,
    // about 49.7 days.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SystemClock::SleepMs(uint32_t ms) const {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::tm SystemClock::LocalTime() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills this caller-owned struct instead of a shared static one.
    localtime_r(&now, &local);
    return local;
}

}  // namespace pelorane::base
