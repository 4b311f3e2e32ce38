#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/ModelFamily.h"
#include "store/SampleValues.h"

namespace pelorane::store {
class CTestResult;
}

namespace pelorane::recording {

// The day's samples of one inverter read back from its history files, oldest first.
struct RestoredDay {
    std::vector<std::time_t> times;
    std::vector<store::SampleValues> samples;
    std::vector<std::string> skipped;  // one message per file that could not be used
    // The newest of the day's files when every row of it came back: a restarted series goes
    // on writing it, so a restart leaves no second file. Empty when a new file must be started.
    std::string continuedFile;
    size_t continuedRows = 0;
};

// What a restore brought back: the time of the first sample when there was any, and one
// message for the user when files were left out.
struct RestoreOutcome {
    std::optional<std::time_t> firstSample;
    std::string skipped;
    std::string continuedFile;  // as in RestoredDay
    size_t continuedRows = 0;
};

// Brings the day's earlier history of an inverter back after a restart, so that its curve
// and the next history file hold the whole day.
class CTodaysHistory {
public:
    // The history files in `folder` of this serial number whose series started on the
    // local day of `now`, in the order they were started.
    static std::vector<std::string> FilesOf(const std::string& folder,
                                            const std::string& serialText, std::time_t now);
    // Reads those files. Every file of a series holds the series' earlier files too (a
    // restored series is written again whole), so a sample is taken once, by its time.
    // Samples after `now` (a clock set back) and samples dated on another day are left out.
    static RestoredDay Read(const std::string& folder, const std::string& serialText,
                            base::ModelFamily family, std::time_t now);
    // Appends the samples to the store, their ticks counted back from the present tick.
    static void Fill(store::CTestResult& store, const RestoredDay& day, std::time_t now,
                     uint32_t nowTick);
    // Reads the day of the clock's local time into an empty store; a store that already
    // holds samples (a reconnection) is left as it is.
    static RestoreOutcome Restore(store::CTestResult& store, const std::string& folder,
                                  const std::string& serialText, const base::Clock& clock);
};

}  // namespace pelorane::recording
