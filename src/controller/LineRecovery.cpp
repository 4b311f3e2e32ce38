/*
 * Chooses the port to reopen after the line is lost and paces the attempts. Found records the
 * device in use and the ports listed at that moment. Begin arms recovery, AttemptDue allows one
 * attempt per period, Candidate names the port to try, and Reopened records the new device.
 */
#include "controller/LineRecovery.h"

#include <algorithm>

namespace pelorane::controller {

void CLineRecovery::Found(const link::PortCatalog& catalog, const link::PortEntry& entry) {
    device_ = entry.device;
    known_.clear();
    for (const link::PortEntry& listed : catalog.entries) known_.push_back(listed.device);
    active_ = false;
}

void CLineRecovery::Begin(uint32_t now) {
    active_ = true;
    attempts_ = 0;
    // Puts the last attempt one period back, so the first AttemptDue call succeeds at once.
    lastAttempt_ = now - kReopenPeriodMs;
}

bool CLineRecovery::AttemptDue(uint32_t now) {
    if (now - lastAttempt_ < kReopenPeriodMs) return false;
    lastAttempt_ = now;
    return true;
}

const link::PortEntry* CLineRecovery::Candidate(const link::PortCatalog& now) {
    for (const link::PortEntry& entry : now.entries) {
        if (entry.device == device_) return &entry;
    }
    std::vector<const link::PortEntry*> newcomers;
    for (const link::PortEntry& entry : now.entries) {
        if (std::find(known_.begin(), known_.end(), entry.device) == known_.end()) {
            newcomers.push_back(&entry);
        }
    }
    if (newcomers.empty()) return nullptr;
    // Rotates through the new ports, for example with two of them attempts 0, 1, 2 try the first,
    // the second, then the first again.
    return newcomers[attempts_++ % newcomers.size()];
}

void CLineRecovery::Reopened(const link::PortEntry& entry) {
    device_ = entry.device;
    active_ = false;
    ++reopenCount_;
}

}  // namespace pelorane::controller
