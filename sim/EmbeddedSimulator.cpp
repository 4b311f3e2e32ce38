#include "sim/EmbeddedSimulator.h"

namespace pelorane::sim {
namespace {

SimConfig EmbeddedConfig(link::ModelFamily family) {
    SimConfig config;
    config.family = family;
    config.protocolType = 2;
    return config;
}

}  // namespace

CEmbeddedSimulator::CEmbeddedSimulator(link::ModelFamily family, const link::Clock& clock)
    : clock_(clock), inverter_(EmbeddedConfig(family), clock) {}

CEmbeddedSimulator::~CEmbeddedSimulator() {
    if (server_) server_->Stop();
}

bool CEmbeddedSimulator::Start() {
    if (!terminal_.Open()) return false;
    server_ = std::make_unique<CSimServer>(inverter_, faults_, clock_, terminal_.masterDescriptor());
    server_->Start();
    return true;
}

}  // namespace pelorane::sim
