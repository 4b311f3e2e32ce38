#include "publish/MqttPublisher.h"

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/SignalMask.h"
#include "publish/DiscoveryMessages.h"
#include "publish/MqttNames.h"
#include "publish/StateJson.h"

namespace pelorane::publish {
namespace {

constexpr int kKeepAliveSeconds = 30;
// How long the network thread waits for the socket before it looks at the queue again.
constexpr int kLoopTimeoutMs = 100;
constexpr int kOnce = 1;
constexpr int kAtMostOnce = 0;
// Rounds of the loop granted to say "offline" and disconnect at the end.
constexpr int kGoodbyeRounds = 10;

void InitLibrary() {
    static const int initialised = mosquitto_lib_init();
    (void)initialised;
}

int Seconds(std::chrono::milliseconds delay) {
    return static_cast<int>((delay.count() + 999) / 1000);
}

}  // namespace

CMqttPublisher::CMqttPublisher(Settings settings, StatusListener listener)
    : settings_(std::move(settings)),
      listener_(std::move(listener)),
      queue_(settings_.queueBound),
      retryDelay_(settings_.firstRetry) {
    InitLibrary();
    status_.broker = settings_.url.Endpoint();
    thread_ = std::thread([this] { Run(); });
}

CMqttPublisher::~CMqttPublisher() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void CMqttPublisher::SetDevice(const DeviceInfo& device) {
    if (device.serialNumber.empty()) return;
    {
        const std::lock_guard lock(mutex_);
        if (device_ == device) return;
        device_ = device;
        deviceChanged_ = true;
    }
    wake_.notify_all();
}

void CMqttPublisher::Publish(const CycleState& state) {
    queue_.Push(StateJson(state));
}

PublisherStatus CMqttPublisher::status() const {
    PublisherStatus status;
    {
        const std::lock_guard lock(mutex_);
        status = status_;
    }
    const CStateQueue::Counts counts = queue_.counts();
    status.queued = counts.queued;
    status.queueBound = counts.bound;
    status.queueHighWater = counts.highWater;
    status.dropped = counts.dropped;
    return status;
}

void CMqttPublisher::Run() {
    base::BlockTerminationSignals();
    std::unique_lock lock(mutex_);
    while (WaitForWork(lock)) {
        if (deviceChanged_) {
            deviceChanged_ = false;
            const DeviceInfo device = *device_;
            lock.unlock();
            UseDevice(device);
        } else {
            lock.unlock();
            if (socketOpen_) {
                Service();
            } else {
                Connect();
            }
        }
        lock.lock();
    }
    lock.unlock();
    SayOffline();
    DestroyClient();
}

// False once the publisher is to stop.
bool CMqttPublisher::WaitForWork(std::unique_lock<std::mutex>& lock) {
    for (;;) {
        if (stop_) return false;
        if (deviceChanged_ || (device_ && socketOpen_)) return true;
        if (!device_) {
            wake_.wait(lock);
        } else if (std::chrono::steady_clock::now() >= nextAttempt_) {
            return true;
        } else {
            wake_.wait_until(lock, nextAttempt_);
        }
    }
}

void CMqttPublisher::UseDevice(const DeviceInfo& device) {
    const bool sameClient = client_ && device.serialNumber == current_.serialNumber;
    current_ = device;
    topics_ = Topics::For(settings_.topicPrefix, device.serialNumber);
    // A new model text only changes the discovery configs; a new serial number is a new
    // client id, will and topics.
    if (sameClient) {
        if (connected_) Announce();
        return;
    }
    SayOffline();
    DestroyClient();
    retryDelay_ = settings_.firstRetry;
    nextAttempt_ = std::chrono::steady_clock::now();
    setupError_.clear();
    const std::string clientId = "pelorane-" + TopicSafe(device.serialNumber);
    setupError_ = ClientIdProblem(clientId);
    if (!setupError_.empty()) return;
    client_ = mosquitto_new(clientId.c_str(), true, this);
    if (!client_) {
        setupError_ = "cannot make an MQTT client: " + std::string(std::strerror(errno));
        return;
    }
    mosquitto_connect_callback_set(client_, &CMqttPublisher::OnConnect);
    const MqttUrl& url = settings_.url;
    if (!url.user.empty()) {
        mosquitto_username_pw_set(client_, url.user.c_str(),
                                  settings_.password ? settings_.password->c_str() : nullptr);
    }
    if (url.tls) UseTls();
    const std::string availability = topics_.Availability();
    const int code = mosquitto_will_set(client_, availability.c_str(), 7, "offline", kOnce, true);
    if (code != MOSQ_ERR_SUCCESS && setupError_.empty()) {
        setupError_ = "the MQTT library refused the last will on " + availability + ": " +
                      mosquitto_strerror(code);
    }
}

void CMqttPublisher::UseTls() {
    if (settings_.caFile.empty()) {
        mosquitto_int_option(client_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        mosquitto_tls_set(client_, nullptr, nullptr, nullptr, nullptr, nullptr);
    } else if (mosquitto_tls_set(client_, settings_.caFile.c_str(), nullptr, nullptr, nullptr,
                                 nullptr) != MOSQ_ERR_SUCCESS) {
        setupError_ = "cannot use the CA file " + settings_.caFile;
    }
}

void CMqttPublisher::Connect() {
    if (!setupError_.empty()) {
        Retry(setupError_);
        return;
    }
    SetConnection(Connection::Connecting);
    refusal_.clear();
    const int code = mosquitto_connect(client_, settings_.url.host.c_str(), settings_.url.port,
                                       kKeepAliveSeconds);
    if (code != MOSQ_ERR_SUCCESS) {
        Retry(FailureText(code));
        return;
    }
    socketOpen_ = true;
    connectStarted_ = std::chrono::steady_clock::now();
}

void CMqttPublisher::Service() {
    const int code = mosquitto_loop(client_, kLoopTimeoutMs, 1);
    if (!refusal_.empty()) {
        Retry(refusal_);
    } else if (code != MOSQ_ERR_SUCCESS) {
        Retry(FailureText(code));
    } else if (ConnackOverdue()) {
        Retry("the broker took the connection but did not accept it (no CONNACK) within " +
              std::to_string(Seconds(settings_.connackTimeout)) + " s");
    } else if (accepted_) {
        // Published here rather than in the callback, which runs under the library's locks.
        accepted_ = false;
        connected_ = true;
        retryDelay_ = settings_.firstRetry;
        Announce();
        SetConnection(Connection::Connected);
    } else if (connected_) {
        Drain();
    }
}

void CMqttPublisher::OnConnect(mosquitto*, void* self, int code) {
    auto* publisher = static_cast<CMqttPublisher*>(self);
    if (code != 0) {
        publisher->refusal_ =
            "the broker refused the connection: " + std::string(mosquitto_connack_string(code));
        return;
    }
    publisher->accepted_ = true;
}

bool CMqttPublisher::ConnackOverdue() const {
    return !connected_ && !accepted_ &&
           std::chrono::steady_clock::now() - connectStarted_ >= settings_.connackTimeout;
}

// Retained, so a subscriber that comes later (Home Assistant after a restart) learns them;
// sent again at every connect, since a broker without persistence forgets them.
void CMqttPublisher::Announce() {
    Send(topics_.Availability(), "online", kOnce, true);
    for (const MqttMessage& message :
         DiscoveryMessages(current_, topics_, settings_.discoveryPrefix)) {
        Send(message.topic, message.payload, kOnce, message.retain);
    }
}

// The state is retained too: a new subscriber sees the current one at once.
void CMqttPublisher::Drain() {
    const std::string topic = topics_.State();
    while (std::optional<std::string> payload = queue_.Pop()) {
        const int code = Send(topic, *payload, kAtMostOnce, true);
        if (code == MOSQ_ERR_NO_CONN || code == MOSQ_ERR_CONN_LOST) {
            // The state goes out after the reconnect.
            queue_.PutBack(std::move(*payload));
            return;
        }
        if (code != MOSQ_ERR_SUCCESS) continue;
        const std::lock_guard lock(mutex_);
        ++status_.published;
    }
}

// A message the library refuses for what it is, rather than for the connection, is
// reported; sending it again would fail the same way.
int CMqttPublisher::Send(const std::string& topic, const std::string& payload, int qos,
                         bool retain) {
    const int code =
        mosquitto_publish(client_, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                          payload.data(), qos, retain);
    if (code != MOSQ_ERR_SUCCESS && code != MOSQ_ERR_NO_CONN && code != MOSQ_ERR_CONN_LOST) {
        ReportRefusal(topic, code);
    }
    return code;
}

// Said once for each reason, so a refusal that recurs every cycle, or for every discovery
// config, is one status change.
void CMqttPublisher::ReportRefusal(const std::string& topic, int code) {
    if (code == refusedCode_) return;
    refusedCode_ = code;
    {
        const std::lock_guard lock(mutex_);
        status_.refusal =
            "the MQTT library refused a message to " + topic + ": " + mosquitto_strerror(code);
    }
    if (listener_) listener_(status());
}

void CMqttPublisher::Retry(std::string why) {
    if (socketOpen_) mosquitto_disconnect(client_);
    socketOpen_ = false;
    connected_ = false;
    accepted_ = false;
    refusal_.clear();
    nextAttempt_ = std::chrono::steady_clock::now() + retryDelay_;
    const int retryIn = Seconds(retryDelay_);
    retryDelay_ = std::min(retryDelay_ * 2, settings_.lastRetry);
    {
        const std::lock_guard lock(mutex_);
        status_.lastError = std::move(why);
    }
    SetConnection(Connection::Retrying, retryIn);
}

// A clean disconnect sends no last will: the program says "offline" itself.
void CMqttPublisher::SayOffline() {
    if (!connected_) return;
    const std::string availability = topics_.Availability();
    mosquitto_publish(client_, nullptr, availability.c_str(), 7, "offline", kOnce, true);
    mosquitto_disconnect(client_);
    for (int round = 0; round < kGoodbyeRounds && mosquitto_socket(client_) != -1; ++round) {
        if (mosquitto_loop(client_, kLoopTimeoutMs, 1) != MOSQ_ERR_SUCCESS) break;
    }
    connected_ = false;
    socketOpen_ = false;
}

void CMqttPublisher::DestroyClient() {
    if (!client_) return;
    mosquitto_destroy(client_);
    client_ = nullptr;
    socketOpen_ = false;
    connected_ = false;
}

std::string CMqttPublisher::FailureText(int code) const {
    const int error = errno;
    const MqttUrl& url = settings_.url;
    if (code == MOSQ_ERR_EAI) return "cannot find the host \"" + url.host + "\"";
    // Before the broker's answer, a TLS client that loses its line met no TLS server.
    if (url.tls && (code == MOSQ_ERR_TLS || (socketOpen_ && !connected_))) {
        return "no TLS session with " + url.Endpoint() +
               ": is it a TLS port, and does --mqtt-ca name the CA of its certificate?";
    }
    if (code == MOSQ_ERR_KEEPALIVE) {
        return connected_ ? "the broker stopped answering (keep-alive time-out)"
                          : "the broker took the connection but did not accept it (no CONNACK)";
    }
    const std::string detail =
        code == MOSQ_ERR_ERRNO ? std::strerror(error) : mosquitto_strerror(code);
    // A broker that goes away shows as a reset, a broken pipe or an end of stream.
    if (connected_) {
        return code == MOSQ_ERR_CONN_LOST ? "lost the connection"
                                          : "lost the connection (" + detail + ")";
    }
    return detail;
}

void CMqttPublisher::SetConnection(Connection connection, int retryInSeconds) {
    {
        const std::lock_guard lock(mutex_);
        status_.connection = connection;
        status_.retryInSeconds = retryInSeconds;
    }
    if (listener_) listener_(status());
}

}  // namespace pelorane::publish
