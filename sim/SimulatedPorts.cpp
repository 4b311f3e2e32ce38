/*
 * Builds a test row of serial ports around one simulated inverter and hands them out as a port
 * catalogue. The constructor puts a fault injector and a server on the in-memory inverter line,
 * starts the server's thread only for the threaded wire, and keeps one end of the busy line open.
 * Catalog names the ports COM1, COM2, ... by position and opens the matching backend on demand;
 * the inverter's device path is read under the same lock RenameInverterDevice takes.
 */
#include "sim/SimulatedPorts.h"

#include "link/TermiosPort.h"

namespace pelorane::sim {

CSimulatedPorts::CSimulatedPorts(const SimConfig& config, const base::Clock& dayClock,
                                 std::vector<PortKind> ports, Wire wire)
    : wireClock_(wire == Wire::ByHand ? dayClock : machineClock_),
      ports_(std::move(ports)),
      inverter_(std::make_unique<CInverterSim>(config, dayClock)) {
    server_ = std::make_unique<CSimServer>(*inverter_, faults, wireClock_,
                                           simLine_->SimulatorDescriptor());
    // No turnaround delay, so a reply can go out as soon as its request has been split out.
    server_->SetTurnaroundMs(0);
    if (wire == Wire::Threaded) server_->Start();
    busyHolder_ = busyLine_->MakeBackend();
    busyHolder_->Open();
}

CSimulatedPorts::~CSimulatedPorts() {
    server_->Stop();
}

std::string CSimulatedPorts::DeviceName(PortKind kind) const {
    switch (kind) {
        case PortKind::Missing:
            return "/dev/pelorane-missing";
        case PortKind::Silent:
            return "/dev/ttyS7";
        case PortKind::Busy:
            return "/dev/ttyUSB1";
        default: {
            std::lock_guard lock(deviceLock_);
            return inverterDevice_;
        }
    }
}

void CSimulatedPorts::RenameInverterDevice(std::string path) {
    std::lock_guard lock(deviceLock_);
    inverterDevice_ = std::move(path);
}

link::PortCatalog CSimulatedPorts::Catalog() {
    link::PortCatalog catalog;
    for (size_t i = 0; i < ports_.size(); ++i) {
        catalog.entries.push_back({"COM" + std::to_string(i + 1), DeviceName(ports_[i])});
    }
    catalog.open = [this](unsigned n) -> std::unique_ptr<link::CPortBackend> {
        // n counts from 1 like the COM names, so COM3 opens ports_[2]; 0 or a number past the list
        // gives no backend.
        if (n == 0 || n > ports_.size()) return nullptr;
        switch (ports_[n - 1]) {
            case PortKind::Missing:
                return std::make_unique<link::CTermiosPort>(DeviceName(PortKind::Missing));
            case PortKind::Silent:
                return silentLine_->MakeBackend();
            case PortKind::Busy:
                return busyLine_->MakeBackend();
            default:
                return simLine_->MakeBackend();
        }
    };
    return catalog;
}

}  // namespace pelorane::sim
