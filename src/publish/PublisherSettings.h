#pragma once

#include <optional>
#include <string>

#include "publish/MqttPublisher.h"

namespace pelorane::publish {

// Where to publish each cycle over MQTT; no url, no publishing. The password never comes
// from the command line.
struct MqttOptions {
    std::string url;           // mqtt://[user@]host[:port] or mqtts://...
    std::string caFile;        // --mqtt-ca
    std::string passwordFile;  // --mqtt-password-file
    std::string topicPrefix;   // --mqtt-prefix; empty for pelorane/<serial number>/
    int queueBound = 64;       // --mqtt-queue

    bool operator==(const MqttOptions&) const = default;
};

// The publisher's settings from the command line and the password's sources; nothing
// without --mqtt, or why the options cannot be used.
struct PublisherChoice {
    std::optional<CMqttPublisher::Settings> settings;
    std::string error;
};

// `environmentPassword` is PELORANE_MQTT_PASSWORD (nullptr when unset); a password file
// given on the command line wins over it.
PublisherChoice ChoosePublisher(const MqttOptions& options, const char* environmentPassword);

}  // namespace pelorane::publish
