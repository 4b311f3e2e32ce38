/*
 * Runs a second MQTT client, built on libmosquitto, that records every message on the broker so
 * tests can wait for what was published. The constructor connects and subscribes to all topics,
 * then blocks until the broker has confirmed the subscription. Once mosquitto_loop_start is
 * running, callbacks on the library's network thread append to messages_ under mutex_ and wake
 * arrived_. WaitFor runs on the test thread and searches that shared list.
 */
#include "Subscriber.h"

#include <mosquitto.h>

#include <algorithm>
#include <cstdlib>

namespace pelorane::publish::test {

CSubscriber::CSubscriber(int port) {
    mosquitto_lib_init();
    // Clean session, with this object as the user data that each callback casts back.
    client_ = mosquitto_new(nullptr, true, this);
    mosquitto_message_callback_set(client_, &CSubscriber::OnMessage);
    mosquitto_subscribe_callback_set(client_, [](mosquitto*, void* self, int, int, const int*) {
        auto* subscriber = static_cast<CSubscriber*>(self);
        const std::lock_guard lock(subscriber->mutex_);
        // A marker entry stands for the subscription acknowledgement, so the constructor can wait
        // on it with the same WaitFor.
        subscriber->messages_.push_back({"subscribed", "", false});
        subscriber->arrived_.notify_all();
    });
    // Keepalive of 30 seconds; a test cannot run without the broker, so failure aborts.
    if (mosquitto_connect(client_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS) std::abort();
    // "#" matches every topic. QoS 1 with a clean session delivers retained messages too, flagged
    // as retained.
    mosquitto_subscribe(client_, nullptr, "#", 1);
    mosquitto_loop_start(client_);
    WaitFor("subscribed");
}

CSubscriber::~CSubscriber() {
    mosquitto_disconnect(client_);
    // Disconnecting first lets the network loop end by itself; with force false, loop_stop then
    // waits for that thread.
    mosquitto_loop_stop(client_, false);
    mosquitto_destroy(client_);
}

void CSubscriber::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* subscriber = static_cast<CSubscriber*>(self);
    const std::lock_guard lock(subscriber->mutex_);
    // The payload has no terminating zero, so it is copied by its length.
    subscriber->messages_.push_back({message->topic,
                                     std::string(static_cast<const char*>(message->payload),
                                                 static_cast<size_t>(message->payloadlen)),
                                     message->retain});
    subscriber->arrived_.notify_all();
}

MqttMessage CSubscriber::WaitFor(const std::string& topic,
                                 const std::function<bool(const MqttMessage&)>& accept,
                                 std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    MqttMessage found;
    // Messages that came before the call count too. The predicate runs at once and again after
    // each notify, newest message first. On timeout found keeps its empty topic.
    arrived_.wait_for(lock, timeout, [&] {
        const auto latest =
            std::find_if(messages_.rbegin(), messages_.rend(),
                         [&](const MqttMessage& m) { return m.topic == topic && accept(m); });
        if (latest == messages_.rend()) return false;
        found = *latest;
        return true;
    });
    return found;
}

}  // namespace pelorane::publish::test
