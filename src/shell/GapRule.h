#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pelorane::shell {

// Tells an outage from the usual spacing of the samples, so that the curve is not drawn
// across a time in which the inverter did not answer. How long one monitoring cycle takes
// depends on the protocol type (one block or three per cycle) and on how fast the inverter
// replies, so the rule learns the period from the samples: the median of the last few
// intervals, which a single outage does not move and a lasting change of pace takes over
// within a few samples. An interval longer than three periods is a gap.
class CGapRule {
public:
    // Takes the interval before a new sample; true when the inverter was silent in it.
    bool IsGap(uint32_t intervalMs);
    void Reset();

private:
    uint32_t Period() const;

    std::array<uint32_t, 8> recent_{};
    size_t count_ = 0;
    size_t next_ = 0;
};

}  // namespace pelorane::shell
