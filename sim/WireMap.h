#pragma once

#include <optional>

#include "base/ModelFamily.h"

namespace pelorane::sim {

// The inverter's side of the register translation: which register, in the numbering the
// program uses for this protocol type (indexes for types 0 and 1, 3xxxx/4xxxx for type 2),
// an address field names. Nothing when the address names no register of that scheme.
std::optional<int> ReadRegisterAt(int protocolType, base::ModelFamily family, int function,
                                  int address);
std::optional<int> WriteRegisterAt(int protocolType, base::ModelFamily family, int address);

}  // namespace pelorane::sim
