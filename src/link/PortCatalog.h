#pragma once

#include <functional>
#include <string>
#include <vector>

#include "link/PortBackend.h"
#include "link/PortList.h"

namespace pelorane::link {

// The serial ports of one discovery: their names ("COM1", ...) with the device each
// stands for, and how to open one by number.
struct PortCatalog {
    std::vector<link::PortEntry> entries;
    link::PortProvider open;
    // The protocol type to probe first on entries[0] (the port that answered last time);
    // -1: the usual order.
    int firstProtocol = -1;
    // Told on the user interface thread when an inverter on a port has been identified.
    std::function<void(const link::PortEntry& entry, int protocolType)> answered;

    static PortCatalog FromList(const link::CPortList& list) {
        PortCatalog catalog;
        catalog.entries = list.entries();
        catalog.open = list.Provider();
        return catalog;
    }
};

// Reads the port list afresh; called at the start of every discovery.
using PortScanner = std::function<PortCatalog()>;

}  // namespace pelorane::link
