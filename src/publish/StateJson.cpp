/*
 * Serializes a CycleState into the state topic's JSON object. Each reading is rounded to a fixed
 * number of decimals by Rounded, and a non-finite one becomes null. Phase readings are added as a
 * nested object only when present.
 */
#include "publish/StateJson.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace pelorane::publish {
namespace {

using nlohmann::json;

// Floats printed in full would carry digits the inverter never sent (230.1 as 230.100006).
json Rounded(float value, int decimals) {
    // NaN and infinities have no JSON number form, so they become null.
    if (!std::isfinite(value)) return nullptr;
    const double scale = std::pow(10.0, decimals);
    // Rounding in double: 230.1f times 10 is about 2301.00006, which rounds to 2301, so the value
    // is printed as 230.1.
    return std::round(static_cast<double>(value) * scale) / scale;
}

std::string IsoTime(const std::tm& time) {
    char text[32];
    // The format yields 19 characters for a four-digit year, well within the buffer.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &time);
    return text;
}

json PhasesJson(const controller::PhaseReadings& phases) {
    json result = json::object();
    for (size_t i = 0; i < phases.size(); ++i) {
        // Phase i is keyed "l" plus i + 1, so index 0 becomes "l1".
        result["l" + std::to_string(i + 1)] = {{"voltage", Rounded(phases[i].volts, 1)},
                                               {"current", Rounded(phases[i].amps, 1)},
                                               {"frequency", Rounded(phases[i].hertz, 2)}};
    }
    return result;
}

}  // namespace

std::string StateJson(const CycleState& state) {
    json result = {
        {"time", IsoTime(state.time)},
        {"pac", Rounded(state.powerWatts, 1)},
        {"energy_today", Rounded(state.todayKwh, 2)},
        {"energy_total", Rounded(state.totalKwh, 1)},
        {"dc_voltage_1", Rounded(state.dcVolts[0], 1)},
        {"dc_voltage_2", Rounded(state.dcVolts[1], 1)},
        {"ac_voltage", Rounded(state.acVolts, 1)},
        {"frequency", Rounded(state.hertz, 2)},
        {"temperature", Rounded(state.celsius, 1)},
        {"state", state.stateText},
        {"faults", state.faultTexts},
        {"monitoring", state.paused ? "paused" : "running"},
    };
    if (state.phases) result["phases"] = PhasesJson(*state.phases);
    // A text from the device with broken UTF-8 must not cost the whole message.
    return result.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace pelorane::publish
