#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace pelorane::controller {

// Monitoring stopped on purpose, not by a fault of the line.
struct MonitoringPause {
    std::string reason;  // "parameter dialog"
    std::tm since{};
    uint32_t sinceTick = 0;
};

// "monitoring paused: parameter dialog (since 10:42:07)"
std::string PauseText(const MonitoringPause& pause);

}  // namespace pelorane::controller
