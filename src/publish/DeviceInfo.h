#pragma once

#include <string>

#include "base/ModelFamily.h"

namespace pelorane::publish {

// The inverter the messages are about.
struct DeviceInfo {
    std::string serialNumber;
    std::string model;  // "Pelorane-sp2 5000 W"; the rated power once it is known
    base::ModelFamily family = base::ModelFamily::SinglePhase;
    bool operator==(const DeviceInfo&) const = default;
};

}  // namespace pelorane::publish
