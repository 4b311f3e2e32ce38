/*
 * Sends readiness and watchdog messages through sd_notify.
 */
#include "app/ServiceNotifier.h"

#include <systemd/sd-daemon.h>

namespace pelorane::app {

void CServiceNotifier::Ready(const std::string& status) {
    const std::string message = "READY=1\nSTATUS=" + status;
    sd_notify(0, message.c_str());
}

void CServiceNotifier::Alive(uint64_t progress) {
    // pinged_ starts empty, so the first call always pings.
    if (pinged_ == progress) return;
    pinged_ = progress;
    sd_notify(0, "WATCHDOG=1");
}

}  // namespace pelorane::app
