#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/ModelFamily.h"

namespace pelorane::link {

// Pure request codec: register translation and frame assembly, no I/O.

using Frame = std::vector<uint8_t>;

struct WireRegister {
    uint8_t function;  // 3 holding, 4 input
    uint16_t address;  // sent high byte first
};

enum class Command { SelfTest, ClearEnergy };

// A reply must fit the 256-byte receive buffer: 6 + 2 + 246 + 2 with a 6-byte address.
int MaxReadCount(int protocolType);
// The write builder's frame buffer holds 200 bytes.
inline constexpr int kMaxWriteCount = 93;

// Empty when the register gives a negative address field: such a frame would address a
// different register than the caller asked for. Fields above 65535 go out as their low
// 16 bits.
std::optional<WireRegister> TranslateRead(int protocolType, base::ModelFamily family, int reg);
std::optional<uint16_t> TranslateWrite(int protocolType, int reg);

// address: 6 bytes for protocol type 0, the one slave address byte otherwise.
Frame ReadFrame(std::span<const uint8_t> address, WireRegister where, int count);
Frame WriteFrame(std::span<const uint8_t> address, uint16_t field,
                 std::span<const uint16_t> values);
Frame CommandFrame(int protocolType, std::span<const uint8_t> address, Command command);

}  // namespace pelorane::link
