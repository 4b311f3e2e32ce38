#pragma once

#include <string>
#include <vector>

#include "base/Clock.h"
#include "sim/FaultInjector.h"
#include "sim/InverterSim.h"
#include "sim/SimServer.h"

namespace pelorane::sim {

// The commands pelorane-sim takes on standard input while it serves.
class CSimConsole {
public:
    CSimConsole(CInverterSim& sim, CFaultInjector& faults, const CSimServer& server,
                const base::Clock& clock)
        : sim_(sim), faults_(faults), server_(server), clock_(clock) {}

    // Runs one command line and returns what to print (one line, no newline).
    std::string Run(const std::string& line);
    bool quitRequested() const { return quit_; }

    std::string StatusLine();
    // "settings REG=VALUE ...": every register the inverter keeps as written, in order, to
    // compare two inverters after settings went from one to the other.
    std::string SettingsLine();

private:
    // fault KIND [COUNT] [after SKIP]
    std::string Fault(const std::vector<std::string>& args);
    // ignore REGISTER | ignore off
    std::string Ignore(const std::string& from);
    std::string Pull(const std::string& seconds);
    std::string Trip(const std::string& first, const std::string& second);
    std::string IgnoreText() const;

    CInverterSim& sim_;
    CFaultInjector& faults_;
    const CSimServer& server_;
    const base::Clock& clock_;
    bool quit_ = false;
};

}  // namespace pelorane::sim
