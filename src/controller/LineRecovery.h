#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "link/PortCatalog.h"

namespace pelorane::controller {

// Where a lost line is looked for again, and how often. The line's own device path comes
// first; when that is gone (an adapter that came back under another name), the ports that
// were not there when the inverter was found, one per attempt. Attempts are 5 s apart, so
// that a pulled adapter costs no CPU. Poll thread only, apart from the counters.
class CLineRecovery {
public:
    static constexpr uint32_t kReopenPeriodMs = 5000;

    // The inverter answered on this entry of that list.
    void Found(const link::PortCatalog& catalog, const link::PortEntry& entry);
    // The line is lost now; the first attempt is due at once (most lost lines are a
    // stuck parser or a short glitch).
    void Begin(uint32_t now);
    // An attempt is due: true once per period.
    bool AttemptDue(uint32_t now);
    // The port to try in this attempt, from the list as it is now; null when none.
    const link::PortEntry* Candidate(const link::PortCatalog& now);
    void Reopened(const link::PortEntry& entry);
    void Cancel() { active_ = false; }

    bool active() const { return active_; }
    int reopenCount() const { return reopenCount_; }

private:
    std::string device_;              // of the line in use
    std::vector<std::string> known_;  // devices listed when the inverter was found
    uint32_t lastAttempt_ = 0;
    size_t attempts_ = 0;
    std::atomic<bool> active_{false};
    std::atomic<int> reopenCount_{0};
};

}  // namespace pelorane::controller
