#pragma once

#include <cstdint>
#include <string>

namespace pelorane::controller {

// How the samples of a stretch of the curve were taken, for telling an outage from their
// usual spacing.
struct CurveRun {
    // The spacing of the samples: exact for rows read back from history files, else only a
    // first guess that the samples' own spacing replaces.
    uint32_t periodMs = 0;
    bool periodKnown = false;
    // Why no sample lies between this run and the one before, shown on the gap; empty when
    // the run follows nothing.
    std::string gapReason;
};

}  // namespace pelorane::controller
