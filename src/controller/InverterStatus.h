#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ModelFamily.h"

namespace pelorane::controller {

// How a state should strike the eye: production, a pause, something to look at, a trip.
enum class StateTone { Idle, Producing, Warning, Fault };

// The inverter's operating state and active faults as one sample reports them.
struct InverterStatus {
    std::string stateText;  // empty for a state code without text
    StateTone tone = StateTone::Idle;
    std::vector<std::string> faultTexts;
    bool operator==(const InverterStatus&) const = default;
};

// From the state code and the fault words as the store keeps them: faultState1 is the
// 32-bit pair of the first two fault registers (low half added as a signed number),
// faultState2 the three-phase family's third fault register. A fault word not available
// lists nothing.
InverterStatus InverterStatusOf(base::ModelFamily family, int protocolType, uint32_t stateCode,
                                uint32_t faultState1, uint32_t faultState2);

}  // namespace pelorane::controller
