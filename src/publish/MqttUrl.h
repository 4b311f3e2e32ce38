#pragma once

#include <string>

namespace pelorane::publish {

// Where the publisher connects: mqtt://[user@]host[:port] or mqtts://[user@]host[:port].
struct MqttUrl {
    bool tls = false;
    std::string user;  // empty: no user name sent
    std::string host;
    int port = 1883;

    // "host:port", as status texts name the broker.
    std::string Endpoint() const;
};

// A URL or why it cannot be used. A password inside the URL is refused: a command line is
// visible to every user of the machine.
struct MqttUrlParse {
    MqttUrl url;
    std::string error;  // empty when url holds
};

MqttUrlParse ParseMqttUrl(const std::string& text);

}  // namespace pelorane::publish
