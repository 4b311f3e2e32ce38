#pragma once

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "controller/PhaseReadings.h"

namespace pelorane::publish {

// What one finished monitoring cycle read, as the state topic carries it. NaN marks a value
// the inverter did not give.
struct CycleState {
    std::tm time{};  // local time of the end of the cycle
    float powerWatts;
    float todayKwh;
    float totalKwh;
    std::array<float, 2> dcVolts;  // the two DC inputs
    float acVolts;
    float hertz;
    float celsius;
    std::string stateText;
    std::vector<std::string> faultTexts;
    std::optional<controller::PhaseReadings> phases;  // the three-phase family only
    // The parameter dialog holds the line: these values are the last ones taken before.
    bool paused = false;
};

}  // namespace pelorane::publish
