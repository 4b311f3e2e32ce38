#pragma once

#include <memory>
#include <string>

#include "base/Clock.h"
#include "base/ModelFamily.h"
#include "base/SystemClock.h"
#include "sim/FaultInjector.h"
#include "sim/InverterSim.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimConfig.h"
#include "sim/SimServer.h"

namespace pelorane::sim {

// An inverter inside the program itself, on a pseudo-terminal that the normal port
// discovery finds: how the program is tried without hardware.
class CEmbeddedSimulator {
public:
    // The inverter's day follows `dayClock` (the program's own); the line keeps the machine's
    // time, as the bytes on a real one do.
    CEmbeddedSimulator(const SimConfig& config, const base::Clock& dayClock);
    ~CEmbeddedSimulator();

    // A type 2 inverter of the family whose day follows the local time.
    static SimConfig DefaultConfig(base::ModelFamily family);

    // False with a message in error() when no pseudo-terminal could be had.
    bool Start();
    const std::string& devicePath() const { return terminal_.slavePath(); }
    const std::string& error() const { return terminal_.error(); }

private:
    base::SystemClock wireClock_;
    CPseudoTerminal terminal_;
    CFaultInjector faults_;
    CInverterSim inverter_;
    std::unique_ptr<CSimServer> server_;
};

}  // namespace pelorane::sim
