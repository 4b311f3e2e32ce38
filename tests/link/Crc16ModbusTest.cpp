/*
 * Checks Crc16Modbus against fixed values: the nine ASCII digits, the bodies of frames that appear
 * in the wire tests with their checksums, and an empty body.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "link/Crc16Modbus.h"

namespace pelorane::link {
namespace {

// Turns text into its raw bytes, with no terminator.
std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Crc16Modbus, CheckValueOfTheDigits) {
    EXPECT_EQ(Crc16Modbus(Bytes("123456789")), 0x4B37);
}

TEST(Crc16Modbus, KnownFrames) {
    struct Case {
        std::vector<uint8_t> body;
        uint16_t crc;  // as a number; the wire carries the low byte first
    };
    // The bodies are the wire frames from InverterComFramesTest without their last two bytes. For
    // example, 0xD131 goes out as 0x31 then 0xD1. An empty body leaves the starting value 0xFFFF
    // unchanged.
    const Case cases[] = {
        {{0x01, 0x04, 0x00, 0x00, 0x00, 0x25}, 0xD131},
        {{0x01, 0x04, 0x02, 0x12, 0x34}, 0x47B4},
        {{0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x04, 0x9C, 0x37, 0x00, 0x03}, 0xE736},
        {{}, 0xFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Crc16Modbus(c.body), c.crc);
    }
}

}  // namespace
}  // namespace pelorane::link
