#pragma once

#include "publish/CycleState.h"
#include "publish/DeviceInfo.h"

namespace pelorane::publish {

// Where the program hands each finished cycle and the inverter it came from. Neither call
// waits for the network.
class StatePublisher {
public:
    virtual ~StatePublisher() = default;
    virtual void SetDevice(const DeviceInfo& device) = 0;
    virtual void Publish(const CycleState& state) = 0;
};

}  // namespace pelorane::publish
