#pragma once

#include <array>
#include <string>

namespace pelorane::controller {

// What a single-phase inverter reports besides power and energy; NaN for a value it did
// not give (the second string of an inverter with one DC input).
struct LiveReadings {
    std::array<float, 2> dcVolts;
    float acVolts;
    float hertz;
    float celsius;
};

// Three lines of two columns, "DC 1\t352.1 V\tAC\t230.4 V" and so on, with the state text
// last; a value not given is "-", a second DC input not given is left out.
std::string LiveText(const LiveReadings& readings, const std::string& stateText);

}  // namespace pelorane::controller
