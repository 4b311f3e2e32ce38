#include <gtest/gtest.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "Broker.h"
#include "Subscriber.h"
#include "publish/MqttPublisher.h"

namespace pelorane::publish {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::CBroker;
using test::CSubscriber;

const DeviceInfo kDevice{"A1B2", "Single-phase inverter, 5000 W", base::ModelFamily::SinglePhase};

CMqttPublisher::Settings Local(int port, const std::string& host = "127.0.0.1") {
    CMqttPublisher::Settings settings;
    settings.url.host = host;
    settings.url.port = port;
    // Short waits, so an outage of the test's broker is over in a moment.
    settings.firstRetry = 50ms;
    settings.lastRetry = 200ms;
    return settings;
}

CycleState Cycle(float watts) {
    CycleState state{};
    state.powerWatts = watts;
    state.todayKwh = 1.5f;
    state.totalKwh = 1234.5f;
    state.dcVolts = {350.0f, 340.0f};
    state.acVolts = 230.0f;
    state.hertz = 50.0f;
    state.celsius = 40.0f;
    state.stateText = "Normal";
    return state;
}

// Every status the publisher reported, to wait on.
class StatusLog {
public:
    CMqttPublisher::StatusListener Listener() {
        return [this](const PublisherStatus& status) {
            const std::lock_guard lock(mutex_);
            statuses_.push_back(status);
            changed_.notify_all();
        };
    }
    std::optional<PublisherStatus> WaitFor(Connection connection) {
        std::unique_lock lock(mutex_);
        std::optional<PublisherStatus> found;
        changed_.wait_for(lock, 10s, [&] {
            for (const PublisherStatus& status : statuses_) {
                if (status.connection == connection) found = status;
            }
            return found.has_value();
        });
        return found;
    }
    void Clear() {
        const std::lock_guard lock(mutex_);
        statuses_.clear();
    }
    std::vector<PublisherStatus> statuses() {
        const std::lock_guard lock(mutex_);
        return statuses_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PublisherStatus> statuses_;
};

// A loopback port whose connections the system completes and nobody ever answers: a
// broker that hangs before its CONNACK.
class SilentListener {
public:
    SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~SilentListener() { ::close(fd_); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

bool Pac(const MqttMessage& message, double watts) {
    return json::parse(message.payload)["pac"] == watts;
}

TEST(MqttPublisher, PublishesDiscoveryAvailabilityAndState) {
    CBroker broker;
    ASSERT_TRUE(broker.Start());
    CSubscriber subscriber(broker.port());
    StatusLog log;
    {
        CMqttPublisher publisher(Local(broker.port()), log.Listener());
        // A cycle before the serial number is known waits for it.
        publisher.Publish(Cycle(100.0f));
        EXPECT_EQ(publisher.status().connection, Connection::WaitingForInverter);
        publisher.SetDevice(kDevice);
        ASSERT_TRUE(log.WaitFor(Connection::Connected));
        const MqttMessage state = subscriber.WaitFor("pelorane/A1B2/state");
        ASSERT_FALSE(state.topic.empty());
        const json parsed = json::parse(state.payload);
        EXPECT_EQ(parsed["pac"], 100.0);
        EXPECT_EQ(parsed["energy_total"], 1234.5);
        EXPECT_EQ(parsed["state"], "Normal");
        EXPECT_TRUE(subscriber.Saw("pelorane/A1B2/availability", "online"));
        const MqttMessage pac = subscriber.WaitFor("homeassistant/sensor/pelorane_A1B2/pac/config");
        ASSERT_FALSE(pac.topic.empty());
        EXPECT_EQ(json::parse(pac.payload)["device"]["serial_number"], "A1B2");
        publisher.Publish(Cycle(200.0f));
        EXPECT_FALSE(subscriber.WaitFor("pelorane/A1B2/state", [](auto& m) { return Pac(m, 200); })
                         .topic.empty());
        // The network thread counts a message once the library took it, which can be after
        // the broker has already passed it on to the subscriber.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (publisher.status().published < 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(publisher.status().published, 2u);
    }
    // Ended cleanly, it says so itself; the last will is for a crash.
    EXPECT_TRUE(subscriber.Saw("pelorane/A1B2/availability", "offline"));
    // Whoever subscribes later finds the device, its last state and its availability kept.
    CSubscriber late(broker.port());
    const MqttMessage kept = late.WaitFor("pelorane/A1B2/state");
    EXPECT_TRUE(kept.retain);
    EXPECT_TRUE(Pac(kept, 200));
    EXPECT_TRUE(late.WaitFor("homeassistant/sensor/pelorane_A1B2/energy_total/config").retain);
    EXPECT_TRUE(late.Saw("pelorane/A1B2/availability", "offline"));
}

// The broker goes away while cycles go on: the queue keeps the newest within its bound,
// and once the broker is back the publisher reconnects, announces itself again (this
// broker keeps nothing across a restart) and sends the current state.
TEST(MqttPublisher, BrokerAwayAndBack) {
    CBroker broker;
    ASSERT_TRUE(broker.Start());
    StatusLog log;
    CMqttPublisher::Settings settings = Local(broker.port());
    settings.queueBound = 3;
    CMqttPublisher publisher(settings, log.Listener());
    publisher.SetDevice(kDevice);
    ASSERT_TRUE(log.WaitFor(Connection::Connected));

    broker.Stop();
    const auto retrying = log.WaitFor(Connection::Retrying);
    ASSERT_TRUE(retrying);
    EXPECT_EQ(retrying->lastError.rfind("lost the connection", 0), 0u) << retrying->lastError;
    for (int watts = 1; watts <= 6; ++watts) publisher.Publish(Cycle(static_cast<float>(watts)));
    PublisherStatus away = publisher.status();
    EXPECT_EQ(away.queued, 3u);
    EXPECT_EQ(away.dropped, 3u);

    log.Clear();
    ASSERT_TRUE(broker.Start());
    CSubscriber subscriber(broker.port());
    ASSERT_TRUE(log.WaitFor(Connection::Connected));
    EXPECT_FALSE(
        subscriber.WaitFor("pelorane/A1B2/state", [](auto& m) { return Pac(m, 6); }).topic.empty());
    EXPECT_TRUE(subscriber.Saw("pelorane/A1B2/availability", "online"));
    EXPECT_FALSE(
        subscriber.WaitFor("homeassistant/sensor/pelorane_A1B2/state/config").topic.empty());
    const PublisherStatus back = publisher.status();
    EXPECT_EQ(back.queueHighWater, 3u);
    EXPECT_EQ(back.queued, 0u);
    EXPECT_EQ(back.dropped, 3u);
}

// Discovery configs the library will not send (a wildcard in their prefix) are said once
// in the status, and the state still goes out.
TEST(MqttPublisher, AMessageTheLibraryRefusesIsSaidOnce) {
    CBroker broker;
    ASSERT_TRUE(broker.Start());
    CSubscriber subscriber(broker.port());
    StatusLog log;
    CMqttPublisher::Settings settings = Local(broker.port());
    settings.discoveryPrefix = "home+assistant";
    CMqttPublisher publisher(settings, log.Listener());
    publisher.SetDevice(kDevice);
    ASSERT_TRUE(log.WaitFor(Connection::Connected));
    publisher.Publish(Cycle(300.0f));
    EXPECT_FALSE(subscriber.WaitFor("pelorane/A1B2/state", [](auto& m) { return Pac(m, 300); })
                     .topic.empty());
    publisher.SetDevice({"A1B2", "another model text", base::ModelFamily::SinglePhase});
    publisher.Publish(Cycle(400.0f));
    EXPECT_FALSE(subscriber.WaitFor("pelorane/A1B2/state", [](auto& m) { return Pac(m, 400); })
                     .topic.empty());
    std::vector<std::string> said;
    for (const PublisherStatus& status : log.statuses()) {
        if (!status.refusal.empty() && (said.empty() || said.back() != status.refusal))
            said.push_back(status.refusal);
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("the MQTT library refused a message to home+assistant/", 0), 0u)
        << said[0];
    EXPECT_NE(StatusText(publisher.status()).find("; the MQTT library refused"), std::string::npos);
}

TEST(MqttPublisher, RightPasswordConnects) {
    const CBroker::Login login{"logger", "s3cret-pw"};
    CBroker broker(&login);
    ASSERT_TRUE(broker.Start());
    StatusLog log;
    CMqttPublisher::Settings settings = Local(broker.port());
    settings.url.user = "logger";
    settings.password = "s3cret-pw";
    CMqttPublisher publisher(settings, log.Listener());
    publisher.SetDevice(kDevice);
    EXPECT_TRUE(log.WaitFor(Connection::Connected));
}

// Each failure is said in the status, in words a user can act on, and retried; the caller
// is never held up. The password never shows.
TEST(MqttPublisher, FailuresAreSaid) {
    const CBroker::Login login{"logger", "s3cret-pw"};
    CBroker guarded(&login);
    ASSERT_TRUE(guarded.Start());
    CBroker plain;
    ASSERT_TRUE(plain.Start());
    struct Case {
        std::string what;
        CMqttPublisher::Settings settings;
        std::string error;
    };
    std::vector<Case> cases;
    cases.push_back({"wrong password", Local(guarded.port()),
                     "the broker refused the connection: Connection Refused: not authorised."});
    cases.back().settings.url.user = "logger";
    cases.back().settings.password = "wrong-pw";
    cases.push_back({"TLS to a plain port", Local(plain.port()),
                     "no TLS session with 127.0.0.1:" + std::to_string(plain.port()) +
                         ": is it a TLS port, and does --mqtt-ca name the CA of its certificate?"});
    cases.back().settings.url.tls = true;
    cases.push_back({"unknown host", Local(plain.port(), "broker.invalid"),
                     "cannot find the host \"broker.invalid\""});
    cases.push_back({"nobody listening", Local(test::FreePort()), "Connection refused"});
    const SilentListener silent;
    cases.push_back(
        {"a listener that never answers", Local(silent.port()),
         "the broker took the connection but did not accept it (no CONNACK) within 1 s"});
    cases.back().settings.connackTimeout = 1s;
    // A prefix that the options' check would refuse, given to the publisher directly.
    cases.push_back({"a wildcard in the prefix", Local(plain.port()),
                     "the MQTT library refused the last will on pv+roof/availability: " +
                         std::string(mosquitto_strerror(MOSQ_ERR_INVAL))});
    cases.back().settings.topicPrefix = "pv+roof/";
    for (Case& c : cases) {
        StatusLog log;
        CMqttPublisher publisher(c.settings, log.Listener());
        publisher.SetDevice(kDevice);
        const auto retrying = log.WaitFor(Connection::Retrying);
        ASSERT_TRUE(retrying) << c.what;
        EXPECT_EQ(retrying->lastError, c.error) << c.what;
        publisher.Publish(Cycle(1.0f));
        EXPECT_EQ(publisher.status().queued, 1u) << c.what;
        for (const PublisherStatus& status : log.statuses()) {
            EXPECT_EQ(StatusText(status).find("pw"), std::string::npos) << StatusText(status);
        }
    }
}

}  // namespace
}  // namespace pelorane::publish
