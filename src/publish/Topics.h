#pragma once

#include <string>

namespace pelorane::publish {

// Where one inverter's messages go. The prefix ends with '/'.
struct Topics {
    std::string prefix;

    // `configured` as the user gave it, or empty for "pelorane/<serial number>/".
    static Topics For(const std::string& configured, const std::string& serialNumber);
    std::string State() const { return prefix + "state"; }
    std::string Availability() const { return prefix + "availability"; }
};

// The serial number as a topic level and Home Assistant object id accept it: letters,
// digits, '-' and '_', anything else as '_'.
std::string TopicSafe(const std::string& text);

}  // namespace pelorane::publish
