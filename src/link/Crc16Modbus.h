#pragma once

#include <cstdint>
#include <span>

namespace pelorane::link {

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final xor.
// On the wire the low byte goes first.
uint16_t Crc16Modbus(std::span<const uint8_t> bytes);

}  // namespace pelorane::link
