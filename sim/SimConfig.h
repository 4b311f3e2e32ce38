#pragma once

#include <cstdint>
#include <map>

#include "base/ModelFamily.h"

namespace pelorane::sim {

// The write-enable word the inverter wants in 40011 before protected writes; one build
// setting shared with the program.
inline constexpr uint16_t kWriteEnableWord = PELORANE_WRITE_ENABLE_WORD;

// Everything that makes one simulated inverter differ from another.
struct SimConfig {
    base::ModelFamily family = base::ModelFamily::SinglePhase;
    int protocolType = 2;
    // Twelve decimal digits; the inverter carries them as BCD.
    uint64_t serialNumber = 123456789012ULL;
    uint8_t slaveAddress = 1;
    // Watts; 0 picks 3000 for the single-phase family and 10000 for the three-phase one.
    int ratedPower = 0;
    // Model code of 40002 (type 2 numbering); -1 derives it from the rated power.
    int modelCode = -1;
    // The model word as reported, whatever the inverter is: index 44 with types 0 and 1,
    // register 40002 with type 2 and the three-phase family (40001 stays 0). -1 reports
    // the word of the rated power or model code. It changes nothing else: the day model
    // keeps producing at the rated power.
    int modelWord = -1;
    // Firmware version in hundredths: 512 is version 5.12.
    int firmware = 512;
    // Simulated seconds per real second: 60 runs an hour per minute.
    double speed = 1.0;
    // Minute of the day the simulation starts at; -1 starts at the clock's local time.
    int startMinute = -1;
    // Seed of the cloud pattern; the same seed gives the same day.
    uint32_t seed = 1;
    // How long a self-test keeps the inverter off the grid, in clock milliseconds.
    uint32_t selfTestMs = 20000;
    // Registers that take another value than the one written to them (a write the inverter
    // alters or clamps): register -> the value it keeps. The write is acknowledged as usual.
    std::map<int, uint16_t> keptOnWrite;
};

}  // namespace pelorane::sim
