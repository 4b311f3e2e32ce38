/*
 * Builds Home Assistant's retained discovery configs for one inverter from two fixed sensor
 * tables. DiscoveryMessages takes the common table for every family and adds the phase table only
 * for the three-phase family. Config turns each Sensor into a compact JSON payload: name, ids,
 * state and availability topics, a value template and the device block, plus class and unit fields
 * only where the table gives them. Every sensor of a device shares one object id built from the
 * serial number, and the shared device block is what groups them under one device.
 */
#include "publish/DiscoveryMessages.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

namespace pelorane::publish {
namespace {

using nlohmann::json;

// One sensor: its key in the state JSON (a path for the phase values), its name, and what
// Home Assistant needs to treat it as a measurement. Empty fields are left out.
struct Sensor {
    // The entity's own name: it ends the unique id, the object id and the config topic.
    std::string_view key;
    // Where the value template reads in the state JSON; it equals the key for the common sensors
    // and is a dotted path such as "phases.l1.voltage" for the phase ones.
    std::string_view path;
    std::string_view name;
    std::string_view deviceClass;
    std::string_view stateClass;
    std::string_view unit;
};

// Sent for every model family; "state" and "faults" leave class and unit empty, so their configs
// carry no device_class, state_class or unit_of_measurement.
constexpr std::array kCommonSensors{
    Sensor{"pac", "pac", "AC power", "power", "measurement", "W"},
    Sensor{"energy_today", "energy_today", "Energy today", "energy", "total_increasing", "kWh"},
    Sensor{"energy_total", "energy_total", "Energy total", "energy", "total_increasing", "kWh"},
    Sensor{"dc_voltage_1", "dc_voltage_1", "DC voltage 1", "voltage", "measurement", "V"},
    Sensor{"dc_voltage_2", "dc_voltage_2", "DC voltage 2", "voltage", "measurement", "V"},
    Sensor{"ac_voltage", "ac_voltage", "AC voltage", "voltage", "measurement", "V"},
    Sensor{"frequency", "frequency", "Grid frequency", "frequency", "measurement", "Hz"},
    Sensor{"temperature", "temperature", "Temperature", "temperature", "measurement", "°C"},
    Sensor{"state", "state", "State", "", "", ""},
    Sensor{"faults", "faults", "Faults", "", "", ""},
};

// Added only when the device's family is ThreePhase.
constexpr std::array kPhaseSensors{
    Sensor{"l1_voltage", "phases.l1.voltage", "L1 voltage", "voltage", "measurement", "V"},
    Sensor{"l1_current", "phases.l1.current", "L1 current", "current", "measurement", "A"},
    Sensor{"l1_frequency", "phases.l1.frequency", "L1 frequency", "frequency", "measurement", "Hz"},
    Sensor{"l2_voltage", "phases.l2.voltage", "L2 voltage", "voltage", "measurement", "V"},
    Sensor{"l2_current", "phases.l2.current", "L2 current", "current", "measurement", "A"},
    Sensor{"l2_frequency", "phases.l2.frequency", "L2 frequency", "frequency", "measurement", "Hz"},
    Sensor{"l3_voltage", "phases.l3.voltage", "L3 voltage", "voltage", "measurement", "V"},
    Sensor{"l3_current", "phases.l3.current", "L3 current", "current", "measurement", "A"},
    Sensor{"l3_frequency", "phases.l3.frequency", "L3 frequency", "frequency", "measurement", "Hz"},
};

// The key "pac" gives "{{ value_json.pac }}", and "l2_current" gives "{{
// value_json.phases.l2.current }}"; faults is chosen by key because its value is a list.
std::string ValueTemplate(const Sensor& sensor) {
    // The fault list as one text; "" when there is none.
    if (sensor.key == "faults") return "{{ value_json.faults | join(', ') }}";
    return "{{ value_json." + std::string(sensor.path) + " }}";
}

// The identifier is the same object id for every sensor of the device.
json DeviceBlock(const DeviceInfo& device, const std::string& objectId) {
    return {{"identifiers", json::array({objectId})},
            {"name", "Pelorane " + device.serialNumber},
            {"model", device.model},
            {"serial_number", device.serialNumber}};
}

MqttMessage Config(const Sensor& sensor, const DeviceInfo& device, const Topics& topics,
                   const std::string& discoveryPrefix) {
    const std::string objectId = "pelorane_" + TopicSafe(device.serialNumber);
    json config = {
        {"name", sensor.name},
        {"unique_id", objectId + "_" + std::string(sensor.key)},
        {"object_id", objectId + "_" + std::string(sensor.key)},
        {"state_topic", topics.State()},
        {"value_template", ValueTemplate(sensor)},
        {"availability_topic", topics.Availability()},
        {"payload_available", "online"},
        {"payload_not_available", "offline"},
        {"device", DeviceBlock(device, objectId)},
    };
    if (!sensor.deviceClass.empty()) config["device_class"] = sensor.deviceClass;
    if (!sensor.stateClass.empty()) config["state_class"] = sensor.stateClass;
    if (!sensor.unit.empty()) config["unit_of_measurement"] = sensor.unit;
    // With the prefix "homeassistant" and the key "pac", this is
    // "homeassistant/sensor/pelorane_<serial>/pac/config".
    const std::string topic =
        discoveryPrefix + "/sensor/" + objectId + "/" + std::string(sensor.key) + "/config";
    // Compact JSON; the replace handler swaps invalid UTF-8 in a text such as the model for a
    // replacement character instead of throwing; true marks the message retained.
    return {topic, config.dump(-1, ' ', false, json::error_handler_t::replace), true};
}

}  // namespace

std::vector<MqttMessage> DiscoveryMessages(const DeviceInfo& device, const Topics& topics,
                                           const std::string& discoveryPrefix) {
    std::vector<MqttMessage> messages;
    for (const Sensor& sensor : kCommonSensors) {
        messages.push_back(Config(sensor, device, topics, discoveryPrefix));
    }
    if (device.family == base::ModelFamily::ThreePhase) {
        for (const Sensor& sensor : kPhaseSensors) {
            messages.push_back(Config(sensor, device, topics, discoveryPrefix));
        }
    }
    return messages;
}

}  // namespace pelorane::publish
