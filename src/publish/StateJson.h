#pragma once

#include <string>

#include "publish/CycleState.h"

namespace pelorane::publish {

// The state topic's JSON: {"time": "2026-06-01T12:00:05", "pac": ..., "energy_today": ...,
// "energy_total": ..., "dc_voltage_1", "dc_voltage_2", "ac_voltage", "frequency",
// "temperature", "state": "...", "faults": [...]} and, for three-phase inverters,
// "phases": {"l1": {"voltage", "current", "frequency"}, "l2": ..., "l3": ...}. Values
// rounded to what the inverter resolves; a missing value is null.
std::string StateJson(const CycleState& state);

}  // namespace pelorane::publish
