#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/SystemClock.h"
#include "link/PortCatalog.h"
#include "sim/FaultInjector.h"
#include "sim/InverterSim.h"
#include "sim/MemoryPortPair.h"
#include "sim/SimServer.h"

namespace pelorane::sim {

// What stands behind one listed port.
// Busy: a line another program holds open.
enum class PortKind { Missing, Silent, Busy, Inverter };

// How bytes cross the in-memory line. Threaded: the simulator serves from a thread of its
// own, on the machine's time. ByHand: the test's thread serves it with ServeWaiting, and the
// line's time is the clock the inverter's day follows.
enum class Wire { Threaded, ByHand };

// A row of serial ports for tests of the whole program: devices that do not open, lines
// where nobody answers, and one simulated inverter on an in-memory line. The inverter's day
// follows the clock it is given.
class CSimulatedPorts {
public:
    CSimulatedPorts(const SimConfig& config, const base::Clock& dayClock,
                    std::vector<PortKind> ports, Wire wire = Wire::Threaded);
    ~CSimulatedPorts();
    CSimulatedPorts(const CSimulatedPorts&) = delete;
    CSimulatedPorts& operator=(const CSimulatedPorts&) = delete;

    // The ports as discovery lists them: COM1, COM2, ... in the order given.
    link::PortCatalog Catalog();
    std::string DeviceName(PortKind kind) const;
    // The inverter's adapter comes back under another device path.
    void RenameInverterDevice(std::string path);

    // By hand: the simulator takes what reached it, answers and sends what is due; true
    // when a byte moved.
    bool ServeWaiting() { return server_->ServeWaiting(); }

    CInverterSim& inverter() { return *inverter_; }
    CMemoryPortPair& simLine() { return *simLine_; }
    // The time of the line, for faults that last a while (a pulled cable).
    const base::Clock& wireClock() const { return wireClock_; }
    CFaultInjector faults;

private:
    base::SystemClock machineClock_;
    const base::Clock& wireClock_;
    std::vector<PortKind> ports_;
    mutable std::mutex deviceLock_;
    std::string inverterDevice_ = "/dev/pts/3";  // under deviceLock_
    std::unique_ptr<CMemoryPortPair> simLine_ = std::make_unique<CMemoryPortPair>();
    std::unique_ptr<CMemoryPortPair> silentLine_ = std::make_unique<CMemoryPortPair>();
    std::unique_ptr<CMemoryPortPair> busyLine_ = std::make_unique<CMemoryPortPair>();
    std::unique_ptr<link::CPortBackend> busyHolder_;  // the other program's open end
    std::unique_ptr<CInverterSim> inverter_;
    std::unique_ptr<CSimServer> server_;
};

}  // namespace pelorane::sim
