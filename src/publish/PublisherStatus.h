#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelorane::publish {

enum class Connection {
    WaitingForInverter,  // no serial number yet, so no client id and no topics
    Connecting,
    Connected,
    Retrying,  // the last attempt failed or the connection was lost; lastError says why
};

// What the publisher is doing, for a status line. Never holds the password.
struct PublisherStatus {
    Connection connection = Connection::WaitingForInverter;
    std::string broker;     // "host:port"
    std::string lastError;  // the latest failure, kept after a success
    // The latest message the library would not send, and why; such a message is dropped,
    // since sending it again would fail the same way.
    std::string refusal;
    int retryInSeconds = 0;  // while Retrying
    size_t queued = 0;
    size_t queueBound = 0;
    size_t queueHighWater = 0;
    uint64_t dropped = 0;
    uint64_t published = 0;  // state messages handed to the broker
};

// One line: "MQTT: connected to host:port", "MQTT: retrying host:port in 4 s: <why>", ...
// followed by the queue's figures.
std::string StatusText(const PublisherStatus& status);
// The same without the queue's figures, for a field with little room.
std::string StatusSummary(const PublisherStatus& status);

}  // namespace pelorane::publish
