#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "publish/DiscoveryMessages.h"

namespace pelorane::publish {
namespace {

using nlohmann::json;

const DeviceInfo kSinglePhase{"SN 123/4", "Single-phase inverter, 5000 W",
                              base::ModelFamily::SinglePhase};

json ConfigOf(const std::vector<MqttMessage>& messages, const std::string& key) {
    for (const MqttMessage& message : messages) {
        if (message.topic == "homeassistant/sensor/pelorane_SN_123_4/" + key + "/config") {
            EXPECT_TRUE(message.retain) << key;
            return json::parse(message.payload);
        }
    }
    ADD_FAILURE() << "no config for " << key;
    return json::object();
}

TEST(DiscoveryMessages, EachValueWithItsClassesAndUnit) {
    const Topics topics = Topics::For("", kSinglePhase.serialNumber);
    const auto messages = DiscoveryMessages(kSinglePhase, topics, "homeassistant");
    struct Case {
        std::string key, deviceClass, stateClass, unit, valueTemplate;
    };
    const Case cases[] = {
        {"pac", "power", "measurement", "W", "{{ value_json.pac }}"},
        {"energy_today", "energy", "total_increasing", "kWh", "{{ value_json.energy_today }}"},
        {"energy_total", "energy", "total_increasing", "kWh", "{{ value_json.energy_total }}"},
        {"dc_voltage_1", "voltage", "measurement", "V", "{{ value_json.dc_voltage_1 }}"},
        {"dc_voltage_2", "voltage", "measurement", "V", "{{ value_json.dc_voltage_2 }}"},
        {"ac_voltage", "voltage", "measurement", "V", "{{ value_json.ac_voltage }}"},
        {"frequency", "frequency", "measurement", "Hz", "{{ value_json.frequency }}"},
        {"temperature", "temperature", "measurement", "\u00b0C", "{{ value_json.temperature }}"},
        {"state", "", "", "", "{{ value_json.state }}"},
        {"faults", "", "", "", "{{ value_json.faults | join(', ') }}"},
    };
    for (const Case& c : cases) {
        const json config = ConfigOf(messages, c.key);
        EXPECT_EQ(config.value("device_class", ""), c.deviceClass) << c.key;
        EXPECT_EQ(config.value("state_class", ""), c.stateClass) << c.key;
        EXPECT_EQ(config.value("unit_of_measurement", ""), c.unit) << c.key;
        EXPECT_EQ(config["value_template"], c.valueTemplate) << c.key;
        EXPECT_EQ(config["unique_id"], "pelorane_SN_123_4_" + c.key);
        EXPECT_EQ(config["state_topic"], "pelorane/SN_123_4/state");
        EXPECT_EQ(config["availability_topic"], "pelorane/SN_123_4/availability");
        EXPECT_EQ(config["payload_available"], "online");
        EXPECT_EQ(config["payload_not_available"], "offline");
        const json& device = config["device"];
        EXPECT_EQ(device["identifiers"], json::array({"pelorane_SN_123_4"}));
        EXPECT_EQ(device["serial_number"], "SN 123/4");
        EXPECT_EQ(device["model"], "Single-phase inverter, 5000 W");
        EXPECT_EQ(device["name"], "Pelorane SN 123/4");
    }
    EXPECT_EQ(messages.size(), std::size(cases));
}

TEST(DiscoveryMessages, ThreePhaseAddsEachPhase) {
    DeviceInfo device = kSinglePhase;
    device.family = base::ModelFamily::ThreePhase;
    const auto messages =
        DiscoveryMessages(device, Topics::For("site/roof", device.serialNumber), "homeassistant");
    const json l2 = ConfigOf(messages, "l2_current");
    EXPECT_EQ(l2["value_template"], "{{ value_json.phases.l2.current }}");
    EXPECT_EQ(l2["device_class"], "current");
    EXPECT_EQ(l2["unit_of_measurement"], "A");
    EXPECT_EQ(l2["state_topic"], "site/roof/state");
    EXPECT_EQ(ConfigOf(messages, "l3_frequency")["unit_of_measurement"], "Hz");
    std::set<std::string> ids;
    for (const MqttMessage& message : messages) {
        ids.insert(json::parse(message.payload)["unique_id"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), messages.size()) << "unique ids repeat";
}

}  // namespace
}  // namespace pelorane::publish
