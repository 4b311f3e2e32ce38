/*
 * Computes the Modbus CRC one byte at a time from a 256-entry table built at compile time, each
 * entry being eight shift-and-xor rounds applied to its index.
 */
#include "link/Crc16Modbus.h"

#include <array>

namespace pelorane::link {
namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1U) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001U)
                             : static_cast<uint16_t>(crc >> 1);
        }
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

}  // namespace

uint16_t Crc16Modbus(std::span<const uint8_t> bytes) {
    uint16_t crc = 0xFFFF;
    for (uint8_t b : bytes) {
        // The running CRC's low byte mixed with the input byte picks the entry; the high byte
        // shifts down. An empty span returns 0xFFFF.
        crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ b) & 0xFFU]);
    }
    return crc;
}

}  // namespace pelorane::link
