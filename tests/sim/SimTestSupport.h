#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

#include "link/Clock.h"

namespace pelorane::sim::testing {

// A clock that moves only when the test says so; local time starts on a fixed day.
class FakeClock final : public link::Clock {
public:
    explicit FakeClock(int hour = 12, int minute = 0) {
        start_.tm_year = 2024 - 1900;
        start_.tm_mon = 5;
        start_.tm_mday = 15;
        start_.tm_hour = hour;
        start_.tm_min = minute;
    }
    uint32_t TickMs() const override { return tick_; }
    void SleepMs(uint32_t ms) const override { tick_ += ms; }
    std::tm LocalTime() const override { return start_; }
    void Advance(uint32_t ms) { tick_ += ms; }

private:
    std::tm start_{};
    mutable std::atomic<uint32_t> tick_{5000};
};

// The bytes with their CRC-16/MODBUS appended, low byte first. Computed here by the bit
// rule, not by the code under test.
inline std::vector<uint8_t> WithCrc(std::vector<uint8_t> bytes) {
    uint16_t crc = 0xFFFF;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
    bytes.push_back(static_cast<uint8_t>(crc >> 8));
    return bytes;
}

// Waits until the condition holds or the limit passes; returns the last answer.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace pelorane::sim::testing
