#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/ModelFamily.h"
#include "sim/LiveValues.h"

namespace pelorane::sim {

struct LiveContext {
    base::ModelFamily family;
    // Some firmware releases report the power at index 23 in watts, not tenths.
    std::string firmwareText;
    uint32_t fault1 = 0;
    uint16_t fault2 = 0;
};

// The word of a measurement register, encoded with the register's scale; nothing when the
// register is not a measurement. Index numbering, then 3xxxx register numbering.
std::optional<uint16_t> LiveIndexWord(int index, const LiveValues& live,
                                      const LiveContext& context);
std::optional<uint16_t> LiveRegisterWord(int reg, const LiveValues& live,
                                         const LiveContext& context);

// State words: the legacy codes of index 41 and the codes of register 30026.
uint16_t LegacyStateCode(OperatingState state);
uint16_t ModbusStateCode(OperatingState state);

}  // namespace pelorane::sim
