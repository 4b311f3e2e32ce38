#pragma once

#include <cstdint>

#include "link/VirtualClock.h"
#include "store/TestResult.h"

namespace pelorane::bench {

// A store as monitoring fills it: `samples` three-phase register-numbering cycles (or
// single-phase index cycles) with values that move like a day's, one every stepMs.
void FillStore(store::CTestResult& store, link::CVirtualClock& clock, uint32_t samples,
               uint32_t stepMs);

}  // namespace pelorane::bench
