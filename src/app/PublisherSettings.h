#pragma once

#include <optional>
#include <string>

#include "app/ProgramOptions.h"
#include "publish/MqttPublisher.h"

namespace pelorane::app {

// The publisher's settings from the command line and the password's sources; nothing
// without --mqtt, or why the options cannot be used.
struct PublisherChoice {
    std::optional<publish::CMqttPublisher::Settings> settings;
    std::string error;
};

// `environmentPassword` is PELORANE_MQTT_PASSWORD (nullptr when unset); a password file
// given on the command line wins over it.
PublisherChoice ChoosePublisher(const MqttOptions& options, const char* environmentPassword);

}  // namespace pelorane::app
