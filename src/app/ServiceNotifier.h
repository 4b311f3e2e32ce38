#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pelorane::app {

// Tells the service manager that started the program (systemd, through NOTIFY_SOCKET) that
// the logger is ready, and that it is still alive. Outside a service every call does nothing.
//
// Alive is given a count that the monitoring loop moves whenever it gets on (a cycle ended, a
// time-out handled, a reopen tried, a port search done) and pings only when that count moved:
// a loop that hangs, whatever hangs it, stops the pings and the manager restarts the program.
class CServiceNotifier {
public:
    void Ready(const std::string& status);
    void Alive(uint64_t progress);

private:
    std::optional<uint64_t> pinged_;
};

}  // namespace pelorane::app
