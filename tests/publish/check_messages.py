#!/usr/bin/env python3
"""Checks what a subscriber saw of one inverter: the state JSON and the Home Assistant
discovery configs, field by field. Input: lines "topic payload" as mosquitto_sub -v
prints them. Usage: check_messages.py FILE SERIAL FAMILY(0 single-phase, 1 three-phase)"""
import json
import sys

path, serial, family = sys.argv[1], sys.argv[2], int(sys.argv[3])
messages = {}
for line in open(path, encoding="utf-8"):
    topic, _, payload = line.rstrip("\n").partition(" ")
    messages.setdefault(topic, []).append(payload)
problems = []


def check(condition, what):
    if not condition:
        problems.append(what)


prefix = f"pelorane/{serial}/"
check(messages.get(prefix + "availability", [None])[0] == "online", "availability not online first")
states = [json.loads(p) for p in messages.get(prefix + "state", [])]
check(states, "no state message")
number = (int, float)
for state in states[-1:]:
    for key in ["pac", "energy_today", "energy_total", "dc_voltage_1", "ac_voltage", "frequency",
                "temperature"]:
        check(isinstance(state.get(key), number), f"state {key} is {state.get(key)!r}")
    check(state.get("dc_voltage_2", 0) is None or isinstance(state["dc_voltage_2"], number),
          "state dc_voltage_2")
    check(isinstance(state.get("state"), str) and state["state"], "state text")
    check(isinstance(state.get("faults"), list), "fault list")
    check(len(state.get("time", "")) == 19 and state["time"][10] == "T", "time")
    if family == 1:
        for phase in ["l1", "l2", "l3"]:
            for key in ["voltage", "current", "frequency"]:
                value = state.get("phases", {}).get(phase, {}).get(key)
                check(isinstance(value, number), f"{phase} {key} is {value!r}")
    else:
        check("phases" not in state, "phases on a single-phase inverter")

sensors = {
    "pac": ("power", "measurement", "W"),
    "energy_today": ("energy", "total_increasing", "kWh"),
    "energy_total": ("energy", "total_increasing", "kWh"),
    "dc_voltage_1": ("voltage", "measurement", "V"),
    "dc_voltage_2": ("voltage", "measurement", "V"),
    "ac_voltage": ("voltage", "measurement", "V"),
    "frequency": ("frequency", "measurement", "Hz"),
    "temperature": ("temperature", "measurement", "\u00b0C"),
    "state": (None, None, None),
    "faults": (None, None, None),
}
if family == 1:
    for phase in ["l1", "l2", "l3"]:
        sensors[phase + "_voltage"] = ("voltage", "measurement", "V")
        sensors[phase + "_current"] = ("current", "measurement", "A")
        sensors[phase + "_frequency"] = ("frequency", "measurement", "Hz")
model = "Three-phase inverter" if family == 1 else "Single-phase inverter"
for key, (device_class, state_class, unit) in sensors.items():
    topic = f"homeassistant/sensor/pelorane_{serial}/{key}/config"
    if topic not in messages:
        problems.append("no config " + topic)
        continue
    config = json.loads(messages[topic][-1])
    check(config.get("device_class") == device_class, f"{key} device_class")
    check(config.get("state_class") == state_class, f"{key} state_class")
    check(config.get("unit_of_measurement") == unit, f"{key} unit")
    check(config.get("state_topic") == prefix + "state", f"{key} state_topic")
    check(config.get("availability_topic") == prefix + "availability", f"{key} availability_topic")
    check(config.get("unique_id") == f"pelorane_{serial}_{key}", f"{key} unique_id")
    check("value_json." in config.get("value_template", ""), f"{key} value_template")
    device = config.get("device", {})
    check(device.get("serial_number") == serial, f"{key} device serial_number")
    check(device.get("identifiers") == [f"pelorane_{serial}"], f"{key} device identifiers")
    check(device.get("model", "").startswith(model + ", "), f"{key} device model {device.get('model')!r}")

for problem in problems:
    print("check_messages:", problem, file=sys.stderr)
sys.exit(1 if problems else 0)
