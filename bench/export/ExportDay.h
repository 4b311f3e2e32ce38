#pragma once

#include <cstdint>
#include <string>

#include "base/HistoryWriter.h"
#include "base/VirtualClock.h"
#include "store/TestResult.h"

namespace pelorane::bench {

// A store as monitoring fills it: `samples` three-phase register-numbering cycles (or
// single-phase index cycles) with values that move like a day's, one every stepMs.
void FillStore(store::CTestResult& store, base::CVirtualClock& clock, uint32_t samples,
               uint32_t stepMs);

// The export of everything such a store holds: two days' worth of minutes from its start.
base::WorkbookRequest WholeStoreRequest(const std::string& path, int interval = 0,
                                        int protocolType = 2);

}  // namespace pelorane::bench
