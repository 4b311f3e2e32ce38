/*
 * Measures real time since construction on the steady clock and multiplies it by the scale. Ticks
 * and local time add that scaled time to the starting tick and starting wall time; sleeps divide
 * by the scale.
 */
#include "base/ScaledClock.h"

#include <cmath>
#include <thread>

#include "base/SystemClock.h"

namespace pelorane::base {

CScaledClock::CScaledClock(double scale)
    : scale_(scale),
      startSteady_(std::chrono::steady_clock::now()),
      startWall_(std::time(nullptr)),
      startTick_(SystemClock().TickMs()) {}

double CScaledClock::ElapsedMs() const {
    const std::chrono::duration<double, std::milli> real =
        std::chrono::steady_clock::now() - startSteady_;
    return real.count() * scale_;
}

uint32_t CScaledClock::TickMs() const {
    // Modulo 2^32 like the machine's tick, so that the wrap stays where differences expect it.
    const auto elapsed = static_cast<uint64_t>(ElapsedMs());
    // Example: at scale 10, after 1.5 real seconds the elapsed time is 15000, so the tick is
    // startTick_ + 15000, wrapping as a uint32_t.
    return startTick_ + static_cast<uint32_t>(elapsed);
}

void CScaledClock::SleepMs(uint32_t ms) const {
    // Example: SleepMs(200) at scale 10 sleeps 20 ms of real time.
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms / scale_));
}

std::tm CScaledClock::LocalTime() const {
    // floor keeps the local time on the last whole scaled second.
    const std::time_t now = startWall_ + static_cast<std::time_t>(std::floor(ElapsedMs() / 1000));
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace pelorane::base
