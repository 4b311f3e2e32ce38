#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "publish/MqttMessage.h"

struct mosquitto;
struct mosquitto_message;

namespace pelorane::publish::test {

// Everything published on the broker, as a second client sees it; retained messages
// arrive flagged when they were kept before the subscription.
class CSubscriber {
public:
    explicit CSubscriber(int port);
    ~CSubscriber();
    CSubscriber(const CSubscriber&) = delete;
    CSubscriber& operator=(const CSubscriber&) = delete;

    // The latest message on `topic`, waiting up to `timeout` for one that `accept` takes.
    // Empty topic in the result when none came.
    MqttMessage WaitFor(const std::string& topic,
                        const std::function<bool(const MqttMessage&)>& accept,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));
    MqttMessage WaitFor(const std::string& topic) {
        return WaitFor(topic, [](const MqttMessage&) { return true; });
    }
    // Whether `payload` came on `topic`, waiting for it as above.
    bool Saw(const std::string& topic, const std::string& payload) {
        return !WaitFor(topic, [&](const MqttMessage& m) {
                    return m.payload == payload;
                }).topic.empty();
    }

private:
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);

    mosquitto* client_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<MqttMessage> messages_;
};

}  // namespace pelorane::publish::test
