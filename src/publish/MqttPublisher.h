#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "publish/CycleState.h"
#include "publish/DeviceInfo.h"
#include "publish/MqttUrl.h"
#include "publish/PublisherStatus.h"
#include "publish/StatePublisher.h"
#include "publish/StateQueue.h"
#include "publish/Topics.h"

struct mosquitto;

namespace pelorane::publish {

// Publishes each monitoring cycle to an MQTT broker: the state, the availability ("online",
// and "offline" as the last will, both retained) and Home Assistant's discovery configs.
//
// Threads: one network thread of its own does every library call (look-up, connect, TLS,
// reads, writes, reconnects), so a slow or absent broker never holds up the caller.
// Publish and SetDevice only take a lock; the state waits in a bounded queue.
class CMqttPublisher final : public StatePublisher {
public:
    struct Settings {
        MqttUrl url;
        std::optional<std::string> password;
        std::string caFile;       // for mqtts://; empty: the system's CAs
        std::string topicPrefix;  // empty: "pelorane/<serial number>/"
        std::string discoveryPrefix = "homeassistant";
        size_t queueBound = 64;
        // Waits between attempts, doubled after each failure up to the last.
        std::chrono::milliseconds firstRetry{1000};
        std::chrono::milliseconds lastRetry{60000};
        // How long a broker that took the connection may take to accept it (CONNACK).
        std::chrono::milliseconds connackTimeout{10000};
    };
    // Called on the network thread at each change of the connection; post it on.
    using StatusListener = std::function<void(const PublisherStatus&)>;

    CMqttPublisher(Settings settings, StatusListener listener);
    // Says "offline", disconnects and ends the network thread.
    ~CMqttPublisher() override;
    CMqttPublisher(const CMqttPublisher&) = delete;
    CMqttPublisher& operator=(const CMqttPublisher&) = delete;

    // The client id, topics and discovery configs follow the inverter; it connects once the
    // serial number is known, and anew when it changes.
    void SetDevice(const DeviceInfo& device) override;
    // Serialises the cycle and queues it for the network thread.
    void Publish(const CycleState& state) override;
    PublisherStatus status() const;

private:
    static void OnConnect(mosquitto* client, void* self, int code);

    void Run();
    bool WaitForWork(std::unique_lock<std::mutex>& lock);
    void UseDevice(const DeviceInfo& device);
    void UseTls();
    void Connect();
    void Service();
    void Announce();
    int Send(const std::string& topic, const std::string& payload, int qos, bool retain);
    void ReportRefusal(const std::string& topic, int code);
    bool ConnackOverdue() const;
    void Drain();
    void Retry(std::string why);
    void SayOffline();
    void DestroyClient();
    std::string FailureText(int code) const;
    void SetConnection(Connection connection, int retryInSeconds = 0);

    const Settings settings_;
    const StatusListener listener_;
    CStateQueue queue_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::optional<DeviceInfo> device_;  // the latest given
    bool deviceChanged_ = false;
    PublisherStatus status_;

    // The network thread's own.
    mosquitto* client_ = nullptr;
    DeviceInfo current_;
    Topics topics_;
    bool socketOpen_ = false;
    bool accepted_ = false;   // the broker's acceptance, not yet acted on
    bool connected_ = false;  // the broker accepted us and knows who we are
    std::string refusal_;     // why the broker refused the last connect
    std::string setupError_;  // why the client cannot connect at all
    int refusedCode_ = 0;     // the library's reason for the last message it refused
    std::chrono::milliseconds retryDelay_;
    std::chrono::steady_clock::time_point nextAttempt_;
    std::chrono::steady_clock::time_point connectStarted_;

    std::thread thread_;  // last: started when everything above is ready
};

}  // namespace pelorane::publish
