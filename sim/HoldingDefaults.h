#pragma once

#include <cstdint>
#include <map>

#include "sim/SimConfig.h"

namespace pelorane::sim {

// The settings an inverter leaves the factory with, as raw words per register: the
// single-phase setting indexes, the three-phase holding indexes and the 4xxxx blocks.
// Identity, clock and command registers are not among them; the image answers those.
std::map<int, uint16_t> HoldingDefaults(const SimConfig& config);

}  // namespace pelorane::sim
