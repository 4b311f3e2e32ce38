#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pelorane::shell {

// Tells an outage from the usual spacing of the samples, so that the curve is not drawn
// across a time in which no sample was taken. Rows read back from history files have a
// known spacing: one more than half a period late follows a gap. How long one monitoring
// cycle takes depends on the protocol type and on how fast the inverter replies, so for
// live samples the rule learns the period: the median of the last few intervals, which a
// single outage does not move and a lasting change of pace takes over within a few
// samples; an interval longer than three periods is a gap. The first interval of a run is
// judged by the period the run was started with.
class CGapRule {
public:
    // A new run of samples taken every `periodMs`: exactly when `known`, else as a first
    // guess. A period of 0 judges no interval until the samples have shown theirs.
    void Start(uint32_t periodMs, bool known);
    // Takes the interval before a new sample; true when no sample was taken in it.
    bool IsGap(uint32_t intervalMs);

private:
    uint32_t Period() const;

    std::array<uint32_t, 8> recent_{};
    size_t count_ = 0;
    size_t next_ = 0;
    uint32_t startPeriod_ = 0;
    bool known_ = false;
};

}  // namespace pelorane::shell
