/*
 * Turns a pause into one status line, giving its start time as hours, minutes and seconds.
 */
#include "controller/MonitoringPause.h"

namespace pelorane::controller {

std::string PauseText(const MonitoringPause& pause) {
    char since[16] = "";
    std::strftime(since, sizeof since, "%H:%M:%S", &pause.since);
    return "monitoring paused: " + pause.reason + " (since " + since + ")";
}

}  // namespace pelorane::controller
