/*
 * Keeps the latest scanned port list behind a mutex and the chosen port number in an atomic, so
 * any thread can use them. Rescan replaces the shared list whole, and callers keep the snapshot
 * they were given. Use stores the number parsed from an entry's name. portName turns that number
 * back into a "COM" name.
 */
#include "controller/PortChoice.h"

#include <cstdlib>

namespace pelorane::controller {
namespace {

// "COM12" gives 12: the number after the first three characters.
unsigned PortNumberOf(const std::string& name) {
    // Names of three characters or fewer give 0, and so do names with no digits after them. "COM3"
    // gives 3.
    return name.size() > 3 ? static_cast<unsigned>(std::strtoul(name.c_str() + 3, nullptr, 10)) : 0;
}

}  // namespace

std::shared_ptr<const link::PortCatalog> CPortChoice::Rescan() {
    // The scan runs before the lock is taken. Without a scanner the list is empty.
    auto fresh =
        std::make_shared<const link::PortCatalog>(scanner_ ? scanner_() : link::PortCatalog{});
    std::lock_guard lock(lock_);
    catalog_ = fresh;
    return fresh;
}

std::shared_ptr<const link::PortCatalog> CPortChoice::catalog() const {
    std::lock_guard lock(lock_);
    return catalog_;
}

std::unique_ptr<link::CPortBackend> CPortChoice::Open(unsigned portNumber) const {
    std::lock_guard lock(lock_);
    // Gives null when no list was scanned yet or when the list cannot open ports.
    return catalog_ && catalog_->open ? catalog_->open(portNumber) : nullptr;
}

void CPortChoice::Use(const link::PortEntry& entry) {
    port_ = PortNumberOf(entry.name);
}

std::string CPortChoice::portName() const {
    return "COM" + std::to_string(port_.load());
}

std::string CPortChoice::DeviceOf(const std::string& portName) const {
    std::lock_guard lock(lock_);
    if (!catalog_) return {};
    for (const link::PortEntry& entry : catalog_->entries) {
        if (entry.name == portName) return entry.device;
    }
    return {};
}

void CPortChoice::TellAnswered(int protocolType) const {
    // Takes a snapshot so that the callback runs without holding the lock.
    const std::shared_ptr<const link::PortCatalog> listed = catalog();
    if (!listed || !listed->answered) return;
    const std::string name = portName();
    // Every entry whose name matches the port in use is told.
    for (const link::PortEntry& entry : listed->entries) {
        if (entry.name == name) listed->answered(entry, protocolType);
    }
}

}  // namespace pelorane::controller
