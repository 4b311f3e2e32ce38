#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/ModelFamily.h"

namespace pelorane::controller {

// The family an inverter belongs to when its model word cannot be one of this build's
// models; nothing when it fits or when the word cannot tell. Words in hundreds of watts
// (the single-phase build with types 0 and 1) part the families at 10 kW, as no
// single-phase model reaches it; model codes only where a power class exists in one family
// alone (3.6 to 5 kW are single-phase), since classes 0 to 4 exist in both.
std::optional<base::ModelFamily> ForeignFamilyOf(base::ModelFamily build, int protocolType,
                                                 int32_t modelWord);

// What the model word leaves open the power can tell: no single-phase model delivers much
// more than its 5 kW, so a single-phase build that reads more than 6 kW is talking to a
// three-phase inverter. A three-phase inverter at low power says nothing.
std::optional<base::ModelFamily> ForeignFamilyByPower(base::ModelFamily build, float watts);

// The one message for an inverter of the other family: which build and which launcher
// choice fit it, and that monitoring goes on meanwhile.
std::string WrongFamilyText(base::ModelFamily inverter);

}  // namespace pelorane::controller
