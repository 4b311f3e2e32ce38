#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/FaultInjector.h"
#include "sim/SimConfig.h"

namespace pelorane::sim {

// What the command line asks of pelorane-sim.
struct SimOptions {
    SimConfig config;
    std::string linkPath;
    FaultKind fault = FaultKind::None;
    int faultCount = 0;
    int faultAfter = 0;  // requests answered normally before the fault starts
    uint32_t slowByteMs = 20;
    int ignoreFrom = 0;  // 0: every register is answered
    bool help = false;
};

struct ParsedOptions {
    SimOptions options;
    std::string error;  // empty when the command line was good
};

// The day's options, shared with the programs' --simulate: "HH:MM" as the minute of the
// day, and simulated seconds per clock second (above 0, up to 100000).
bool ParseTimeOfDay(const std::string& text, int& minute);
bool ParseDaySpeed(const std::string& text, double& speed);

ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace pelorane::sim
