/*
 * Runs a simulated inverter behind a pseudo-terminal: Start opens the terminal, then starts a
 * server that answers on its master side.
 */
#include "sim/EmbeddedSimulator.h"

namespace pelorane::sim {

CEmbeddedSimulator::CEmbeddedSimulator(const SimConfig& config, const base::Clock& dayClock)
    : inverter_(config, dayClock) {}

CEmbeddedSimulator::~CEmbeddedSimulator() {
    if (server_) server_->Stop();
}

SimConfig CEmbeddedSimulator::DefaultConfig(base::ModelFamily family) {
    SimConfig config;
    config.family = family;
    config.protocolType = 2;
    return config;
}

bool CEmbeddedSimulator::Start() {
    // Without an open terminal no server is made, and the destructor then has nothing to stop.
    if (!terminal_.Open()) return false;
    server_ =
        std::make_unique<CSimServer>(inverter_, faults_, wireClock_, terminal_.masterDescriptor());
    server_->Start();
    return true;
}

}  // namespace pelorane::sim
