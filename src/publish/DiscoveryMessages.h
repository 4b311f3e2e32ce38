#pragma once

#include <string>
#include <vector>

#include "publish/DeviceInfo.h"
#include "publish/MqttMessage.h"
#include "publish/Topics.h"

namespace pelorane::publish {

// Home Assistant's discovery configs, retained, one sensor per value of the state topic:
// <discoveryPrefix>/sensor/pelorane_<serial>/<key>/config. Each names its device class,
// state class and unit where the value has them, reads the state and availability topics
// and carries the device block, so the inverter appears by itself.
std::vector<MqttMessage> DiscoveryMessages(const DeviceInfo& device, const Topics& topics,
                                           const std::string& discoveryPrefix);

}  // namespace pelorane::publish
