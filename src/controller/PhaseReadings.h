#pragma once

#include <array>
#include <string>

namespace pelorane::controller {

// Grid voltage, current and frequency of one phase of a three-phase inverter; NaN for a
// value the inverter marked as not available.
struct PhaseReading {
    float volts;
    float amps;
    float hertz;
};

using PhaseReadings = std::array<PhaseReading, 3>;

// Three lines, "L1\t230.1 V  14.5 A  50.00 Hz" and so on, "-" for a missing value.
std::string PhaseText(const PhaseReadings& phases);

}  // namespace pelorane::controller
