#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "link/PortCatalog.h"

namespace pelorane::controller {

// The port list of the latest search and the port the link uses. Any thread.
class CPortChoice {
public:
    explicit CPortChoice(link::PortScanner scanner) : scanner_(std::move(scanner)) {}

    // Reads the port list afresh and keeps it.
    std::shared_ptr<const link::PortCatalog> Rescan();
    std::shared_ptr<const link::PortCatalog> catalog() const;
    std::unique_ptr<link::CPortBackend> Open(unsigned portNumber) const;

    // The link goes to this entry's port.
    void Use(const link::PortEntry& entry);
    unsigned port() const { return port_; }
    std::string portName() const;
    // The device a port name stands for in the latest list; empty when it is not listed.
    std::string DeviceOf(const std::string& portName) const;
    // Tells the list's owner that the inverter on the port in use was identified.
    void TellAnswered(int protocolType) const;

private:
    link::PortScanner scanner_;
    mutable std::mutex lock_;
    std::shared_ptr<const link::PortCatalog> catalog_;  // under lock_
    std::atomic<unsigned> port_{0};
};

}  // namespace pelorane::controller
