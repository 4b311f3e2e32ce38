#pragma once

#include <memory>
#include <string>

#include "link/Clock.h"
#include "link/ModelFamily.h"
#include "sim/FaultInjector.h"
#include "sim/InverterSim.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimServer.h"

namespace pelorane::sim {

// An inverter inside the program itself, on a pseudo-terminal that the normal port
// discovery finds: how the program is tried without hardware.
class CEmbeddedSimulator {
public:
    CEmbeddedSimulator(link::ModelFamily family, const link::Clock& clock);
    ~CEmbeddedSimulator();

    // False with a message in error() when no pseudo-terminal could be had.
    bool Start();
    const std::string& devicePath() const { return terminal_.slavePath(); }
    const std::string& error() const { return terminal_.error(); }

private:
    const link::Clock& clock_;
    CPseudoTerminal terminal_;
    CFaultInjector faults_;
    CInverterSim inverter_;
    std::unique_ptr<CSimServer> server_;
};

}  // namespace pelorane::sim
