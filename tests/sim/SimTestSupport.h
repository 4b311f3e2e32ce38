#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

#include "link/PortBackend.h"
#include "support/FakeClock.h"

namespace pelorane::sim::testing {

using support::FakeClock;

// A clock for the simulator: local time is 15 June 2024 at the given time of day.
inline FakeClock SimClock(int hour = 12, int minute = 0) {
    std::tm day{};
    day.tm_year = 2024 - 1900;
    day.tm_mon = 5;
    day.tm_mday = 15;
    day.tm_hour = hour;
    day.tm_min = minute;
    return FakeClock(5000, day);
}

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

// Sends the frame over the program's end of a line and returns what comes back until the
// line has been quiet far longer than the inverter's turnaround.
inline std::vector<uint8_t> ExchangeOnLine(link::CPortBackend& port,
                                           const std::vector<uint8_t>& frame) {
    using namespace std::chrono_literals;
    EXPECT_TRUE(port.Write(frame, 1s).ok());
    std::vector<uint8_t> received;
    auto quietSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - quietSince < 150ms) {
        uint8_t byte = 0;
        bool got = false;
        EXPECT_TRUE(port.ReadByte(byte, got).ok());
        if (got) {
            received.push_back(byte);
            quietSince = std::chrono::steady_clock::now();
        } else {
            std::this_thread::sleep_for(2ms);
        }
    }
    return received;
}

}  // namespace pelorane::sim::testing
