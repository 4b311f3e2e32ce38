/*
 * A topic, its payload and whether the broker retains it.
 */
#pragma once

#include <string>

namespace pelorane::publish {

struct MqttMessage {
    std::string topic;
    std::string payload;
    bool retain = false;
};

}  // namespace pelorane::publish
