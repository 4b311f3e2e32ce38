#pragma once

#include <cstdint>

#include "sim/SimConfig.h"

namespace pelorane::sim {

// Rated power and model words as the inverter reports them: the type 2 model code carries
// the power class in its top nibble, types 0 and 1 report hundreds of watts.
bool IsRatedPowerOfFamily(base::ModelFamily family, int watts);
int RatedPowerOf(const SimConfig& config);
uint16_t ModelCodeOf(const SimConfig& config);
uint16_t LegacyModelWordOf(const SimConfig& config);

// Four BCD digits of a number below 10000: 512 gives 0x0512.
uint16_t BcdWord(int value);

}  // namespace pelorane::sim
