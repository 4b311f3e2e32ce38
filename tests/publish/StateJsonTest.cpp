/*
 * Checks the JSON text that StateJson makes from a CycleState by parsing it back with
 * nlohmann::json and comparing field by field. SinglePhaseCycle builds one fully set cycle that
 * each test then changes. The cases cover the time stamp, floats printed with the digits they were
 * given, missing readings as null, the fault list, the running or paused flag, the per-phase block
 * that only three-phase cycles carry, and a state text that is not valid UTF-8.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "publish/StateJson.h"

namespace pelorane::publish {
namespace {

using nlohmann::json;

// One complete cycle with the second DC input missing; each test takes a fresh copy and changes
// only what it checks.
CycleState SinglePhaseCycle() {
    CycleState state{};
    state.time = {};
    // tm_year counts from 1900 and tm_mon from 0, so these fields produce the ISO time string
    // checked below.
    state.time.tm_year = 126;
    state.time.tm_mon = 5;
    state.time.tm_mday = 1;
    state.time.tm_hour = 12;
    state.time.tm_min = 0;
    state.time.tm_sec = 5;
    state.powerWatts = 2345.6f;
    state.todayKwh = 12.34f;
    state.totalKwh = 45678.9f;
    // NAN marks a reading the inverter did not give; it must come out as JSON null, not as a
    // number.
    state.dcVolts = {360.1f, NAN};
    state.acVolts = 230.1f;
    state.hertz = 49.99f;
    state.celsius = 41.5f;
    state.stateText = "Normal";
    return state;
}

TEST(StateJson, SinglePhaseCycle) {
    CycleState state = SinglePhaseCycle();
    state.faultTexts = {"Grid fault", "Isolation fault"};
    const json parsed = json::parse(StateJson(state));
    EXPECT_EQ(parsed["time"], "2026-06-01T12:00:05");
    // Floats carry only the digits the inverter sent.
    EXPECT_EQ(parsed["pac"].dump(), "2345.6");
    EXPECT_EQ(parsed["energy_today"].dump(), "12.34");
    EXPECT_EQ(parsed["energy_total"].dump(), "45678.9");
    EXPECT_EQ(parsed["dc_voltage_1"].dump(), "360.1");
    // A NaN float has no JSON number form, so it is written as null and parsing does not fail.
    EXPECT_TRUE(parsed["dc_voltage_2"].is_null());
    EXPECT_EQ(parsed["ac_voltage"].dump(), "230.1");
    EXPECT_EQ(parsed["frequency"].dump(), "49.99");
    EXPECT_EQ(parsed["temperature"].dump(), "41.5");
    EXPECT_EQ(parsed["state"], "Normal");
    EXPECT_EQ(parsed["faults"], json::array({"Grid fault", "Isolation fault"}));
    EXPECT_EQ(parsed["monitoring"], "running");
    // A cycle whose phases optional is empty leaves the key out entirely instead of writing null.
    EXPECT_FALSE(parsed.contains("phases"));
    CycleState paused = SinglePhaseCycle();
    paused.paused = true;
    // Only the paused flag differs from the running cycle, so it alone turns "running" into
    // "paused".
    EXPECT_EQ(json::parse(StateJson(paused))["monitoring"], "paused");
}

TEST(StateJson, ThreePhaseCycle) {
    CycleState state = SinglePhaseCycle();
    state.phases = controller::PhaseReadings{
        {{230.1f, 14.5f, 50.01f}, {231.2f, 14.4f, 50.0f}, {NAN, NAN, NAN}}};
    const json parsed = json::parse(StateJson(state));
    // No fault texts still gives an empty array, so subscribers always find a list.
    EXPECT_EQ(parsed["faults"], json::array());
    const json& phases = parsed["phases"];
    EXPECT_EQ(phases["l1"]["voltage"].dump(), "230.1");
    EXPECT_EQ(phases["l1"]["current"].dump(), "14.5");
    EXPECT_EQ(phases["l1"]["frequency"].dump(), "50.01");
    EXPECT_EQ(phases["l2"]["voltage"].dump(), "231.2");
    EXPECT_TRUE(phases["l3"]["voltage"].is_null());
    EXPECT_TRUE(phases["l3"]["current"].is_null());
    EXPECT_TRUE(phases["l3"]["frequency"].is_null());
}

// A state text from the device that is not UTF-8 must not throw away the cycle.
TEST(StateJson, BrokenTextStillPublishes) {
    CycleState state = SinglePhaseCycle();
    // The trailing byte makes the text invalid UTF-8; a strict JSON dump would throw on it.
    state.stateText = "Fault \xff";
    const json parsed = json::parse(StateJson(state));
    // The bad byte comes back replaced while the valid prefix stays, and the other fields are
    // still there.
    EXPECT_EQ(parsed["state"], "Fault \xEF\xBF\xBD");
    EXPECT_EQ(parsed["pac"].dump(), "2345.6");
}

}  // namespace
}  // namespace pelorane::publish
