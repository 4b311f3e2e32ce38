#include "app/ProgramSetup.h"

#include "link/PortList.h"
#include "link/SignalMask.h"

namespace pelorane::app {

CProgramSetup::CProgramSetup(link::ModelFamily family, const ProgramOptions& options)
    : family_(family), options_(options), historyFolder_(HistoryFolder()) {}

CProgramSetup::~CProgramSetup() = default;

bool CProgramSetup::Start() {
    if (!options_.simulate || simulator_) return true;
    auto simulator = std::make_unique<sim::CEmbeddedSimulator>(family_, clock_);
    const link::CSignalMask blocked;  // in the simulator's thread
    if (!simulator->Start()) {
        error_ = "Cannot start the simulator: " + simulator->error();
        return false;
    }
    simulator_ = std::move(simulator);
    return true;
}

controller::PortScanner CProgramSetup::scanner() const {
    std::vector<std::string> ports = options_.ports;
    if (simulator_) ports.push_back(simulator_->devicePath());
    return [ports] { return controller::PortCatalog::FromList(link::CPortList::FromSystem(ports)); };
}

controller::CMonitoringProgram::Settings CProgramSetup::monitoring() const {
    return {family_, clock_, scanner(), historyFolder_.folder};
}

std::string CProgramSetup::simulatorDevice() const {
    return simulator_ ? simulator_->devicePath() : std::string();
}

}  // namespace pelorane::app
