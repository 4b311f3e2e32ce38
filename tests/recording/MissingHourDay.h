#pragma once

#include <string>

#include "base/HistoryWriter.h"
#include "base/VirtualClock.h"
#include "store/TestResult.h"

namespace pelorane::recording::testing {

// A three-phase day of monitoring, one sample a minute, in which the inverter answers every
// register with all-ones words from 10:00 to 10:59. The words enter through the store as
// the monitoring cycle feeds them, with the link's scales.
class MissingHourDay {
public:
    static constexpr int kFirstMissingSample = 600;
    static constexpr int kMissingSamples = 60;

    MissingHourDay();

    const store::CTestResult& store() const { return store_; }
    // The day's history file at `path`, every sample of the day selected.
    base::WorkbookRequest HistoryRequest(const std::string& path) const;

    // Whether the cell of a data row (0 for the first sample) and column (1 to 51) holds a
    // value. All-ones is a marker in unsigned and 32-bit registers; in a signed 16-bit
    // register it is -1, a number that stays.
    static bool HoldsValue(int dataRow, int column);

private:
    void Sample(bool allOnes);
    static uint16_t WordOf(int reg);

    base::CVirtualClock clock_;
    store::CTestResult store_;
};

}  // namespace pelorane::recording::testing
