#pragma once

#include <string>

namespace pelorane::controller {

// Which inverter the window shows, and over which line: enough to tell two windows on two
// inverters apart.
struct InverterIdentity {
    std::string serialNumber;
    int ratedPowerWatts = 0;  // 0 until the model word has been read
    int protocolType = 0;
    std::string portName;  // "COM3"
    std::string device;    // the system's path of that port
    bool operator==(const InverterIdentity&) const = default;
};

}  // namespace pelorane::controller
