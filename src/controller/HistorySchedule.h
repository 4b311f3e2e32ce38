#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <string>

#include "base/HistoryWriter.h"
#include "base/SerialBytes.h"
#include "store/TestResult.h"

namespace pelorane::controller {

// Who the series belongs to, for the history file's name and header.
struct SeriesIdentity {
    base::SerialBytes serialNumber{};
    int protocolType = 0;
    int ratedPower = 0;
};

// Decides when the day's history file is written: every 10 minutes of series time and at
// the change of day. A day whose last write fails is kept aside (a few days at most) and
// written again with growing pauses while the new day's series goes on; no day is mixed
// into another's file. User interface thread only.
class CHistorySchedule {
public:
    enum class Outcome {
        Nothing,
        Written,
        DayClosed,  // the day ended: the caller starts a new series
    };
    // The failure of the last write, or empty once writing works again.
    using FailureSink = std::function<void(const std::string& failure)>;

    static constexpr size_t kMaxUnsavedDays = 7;

    CHistorySchedule(base::HistoryWriter& writer, std::string folder, FailureSink failures);

    // At the end of a cycle. now is the monotonic tick, for the pauses between retries.
    Outcome Check(const store::CTestResult& store, size_t latest, std::time_t startTime,
                  const SeriesIdentity& identity, bool exportRunning, uint32_t now);
    // Writes what was taken since the last write (program exit), and the unsaved days.
    // Returns the failure, if any: at exit nobody is left to show a posted message.
    std::string Flush(const store::CTestResult& store, std::time_t startTime,
                      const SeriesIdentity& identity);
    // A new series begins: a new file name, the 10-minute count from its first sample.
    void StartSeries();
    // The series restored after a restart goes on in the day's file it was read from, which
    // held `rows` rows: each write replaces that file with all of them and the new ones.
    void ContinueFile(const std::string& fileName, size_t rows);

    const std::string& historyFileName() const { return fileName_; }
    size_t unsavedDays() const { return unsaved_.size(); }

private:
    struct UnsavedDay {
        store::CTestResult store;
        base::WorkbookRequest request;
    };

    std::string Write(const store::CTestResult& store, std::time_t startTime,
                      const SeriesIdentity& identity);
    base::WorkbookRequest RequestFor(std::time_t startTime, const SeriesIdentity& identity);
    std::string FreeFileName(std::time_t startTime, const SeriesIdentity& identity) const;
    void RetryUnsaved(uint32_t now, bool force);
    void Report(const std::string& failure);

    base::HistoryWriter& writer_;
    const std::string folder_;
    FailureSink failures_;

    std::string fileName_;  // fixed by the first write of a series
    int lastMinute_ = -1;   // series minute of the last write; -1: none yet
    size_t samplesWritten_ = 0;
    size_t rowsOnDisk_ = 0;  // of a continued file: no write may leave it shorter
    std::string lastFailure_;

    std::deque<UnsavedDay> unsaved_;
    uint32_t lastRetryTick_ = 0;
    uint32_t retryPauseMs_ = 0;
};

}  // namespace pelorane::controller
