/*
 * Decides when a series' samples are written to its history workbook, and keeps the days whose
 * closing write failed so they can be written again later. Check runs once per cycle. It first
 * retries the kept days, then turns the latest sample into a minute offset from the series start.
 * It writes when ten minutes have passed or the calendar day has changed. RequestFor fixes the
 * file name on the first write of a series, StartSeries clears it, and ContinueFile sets it
 * together with a row floor. Report passes a failure on only when it differs from the previous
 * one, so the empty string that marks recovery arrives once.
 */
#include "controller/HistorySchedule.h"

#include <algorithm>
#include <cstdio>

#include "link/RegisterMap.h"
#include "store/SeriesTime.h"

namespace pelorane::controller {
namespace {

constexpr int kMinutesBetweenWrites = 10;
// Each failed retry doubles the pause up to the cap: 60, 120, 240, 480, then 600 s.
constexpr uint32_t kFirstRetryPauseMs = 60'000;
constexpr uint32_t kLongestRetryPauseMs = 600'000;
// Numbered names " (2)" to " (99)" are tried before the name falls back to the start time in
// seconds.
constexpr int kMaxNameSuffix = 99;

std::tm LocalTimeOf(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

}  // namespace

CHistorySchedule::CHistorySchedule(base::HistoryWriter& writer, std::string folder,
                                   FailureSink failures)
    : writer_(writer), folder_(std::move(folder)), failures_(std::move(failures)) {}

void CHistorySchedule::StartSeries() {
    fileName_.clear();
    lastMinute_ = -1;
    samplesWritten_ = 0;
    rowsOnDisk_ = 0;
}

void CHistorySchedule::ContinueFile(const std::string& fileName, size_t rows) {
    fileName_ = fileName;
    rowsOnDisk_ = rows;
}

CHistorySchedule::Outcome CHistorySchedule::Check(const store::CTestResult& store, size_t latest,
                                                  std::time_t startTime,
                                                  const SeriesIdentity& identity,
                                                  bool exportRunning, uint32_t now) {
    RetryUnsaved(now, false);
    const auto ticks = store.sampleTicks();
    // An index past the last sample, including any index into an empty store, writes nothing.
    if (latest >= ticks.size()) return Outcome::Nothing;
    const std::time_t sampleTime = store::SampleTime(startTime, ticks, latest);
    const std::tm sample = LocalTimeOf(sampleTime);
    const std::tm start = LocalTimeOf(startTime);
    const bool dateChanged = sample.tm_mday != start.tm_mday;
    // Minutes of series time on the same day, for example start 08:55 and sample 10:07 give
    // (10-8)*60+7-55 = 72.
    const int minute = (sample.tm_hour - start.tm_hour) * 60 + sample.tm_min - start.tm_min;
    // The first check of a series sets the baseline, so its first write comes ten minutes later.
    if (lastMinute_ == -1) lastMinute_ = minute;
    // A running export postpones the ten-minute writes but never the write at the change of day;
    // with lastMinute_ at 72, the next write is due at minute 82.
    if (!dateChanged && (minute < lastMinute_ + kMinutesBetweenWrites || exportRunning)) {
        return Outcome::Nothing;
    }
    // The minute is taken before the write, so a failed write waits another ten minutes instead of
    // repeating every cycle.
    lastMinute_ = minute;
    const std::string failure = Write(store, startTime, identity);
    // A failed same-day write is not kept aside, because the next ten-minute write covers the same
    // samples.
    if (!dateChanged) return Outcome::Written;
    if (!failure.empty()) {
        // The day's samples stay in memory and are written again later; the new day
        // starts its own series and file meanwhile.
        unsaved_.push_back({store, RequestFor(startTime, identity)});
        // Beyond kMaxUnsavedDays the oldest kept day is dropped, with one report naming its file.
        if (unsaved_.size() > kMaxUnsavedDays) {
            Report("The history of " + unsaved_.front().request.outputPath +
                   " could not be written and was given up: " + failure);
            unsaved_.pop_front();
        }
        lastRetryTick_ = now;
        retryPauseMs_ = kFirstRetryPauseMs;
    }
    StartSeries();
    return Outcome::DayClosed;
}

std::string CHistorySchedule::Flush(const store::CTestResult& store, std::time_t startTime,
                                    const SeriesIdentity& identity) {
    // force ignores the retry pause, since no later cycle will come.
    RetryUnsaved(0, true);
    // Writes only when samples arrived after the last successful write.
    if (store.sampleTicks().size() > samplesWritten_) Write(store, startTime, identity);
    return lastFailure_;
}

std::string CHistorySchedule::Write(const store::CTestResult& store, std::time_t startTime,
                                    const SeriesIdentity& identity) {
    const base::WorkbookRequest request = RequestFor(startTime, identity);
    // A continued file is never shortened: a file of 500 rows is not replaced from a store holding
    // 480 samples.
    if (store.sampleTicks().size() < rowsOnDisk_) {
        const std::string failure = request.outputPath + " holds " + std::to_string(rowsOnDisk_) +
                                    " rows; it is not replaced by a file of fewer.";
        Report(failure);
        return failure;
    }
    const std::string failure = writer_.WriteHistory(store, request);
    // The count moves only on success, so Flush writes again after a failure.
    if (failure.empty()) samplesWritten_ = store.sampleTicks().size();
    Report(failure);
    return failure;
}

base::WorkbookRequest CHistorySchedule::RequestFor(std::time_t startTime,
                                                   const SeriesIdentity& identity) {
    // Chosen once per series, so later writes of the series replace the same file.
    if (fileName_.empty()) fileName_ = FreeFileName(startTime, identity);
    base::WorkbookRequest request;
    request.outputPath = folder_ + "/" + fileName_;
    request.startTime = startTime;
    request.serialNumber = identity.serialNumber;
    request.protocolType = identity.protocolType;
    request.ratedPower = identity.ratedPower;
    return request;
}

// Serial number, rated power and the series start. Two series that start in the same
// minute (a restart) would share that name: the later one takes a numbered name instead of
// replacing a file it did not write.
std::string CHistorySchedule::FreeFileName(std::time_t startTime,
                                           const SeriesIdentity& identity) const {
    char rated[32];
    std::snprintf(rated, sizeof rated, "%d,", identity.ratedPower);
    char started[32];
    const std::tm start = LocalTimeOf(startTime);
    std::strftime(started, sizeof started, "%Y-%m-%d %H-%M", &start);
    const std::string base = link::SerialText(identity.serialNumber) + "," + rated + started;
    // Names that kept days will still write count as taken, so a new day cannot claim a pending
    // day's file.
    const auto taken = [&](const std::string& name) {
        if (writer_.HistoryExists(folder_ + "/" + name)) return true;
        return std::any_of(unsaved_.begin(), unsaved_.end(), [&](const UnsavedDay& day) {
            return day.request.outputPath == folder_ + "/" + name;
        });
    };
    if (!taken(base)) return base;
    for (int n = 2; n <= kMaxNameSuffix; ++n) {
        const std::string name = base + " (" + std::to_string(n) + ")";
        if (!taken(name)) return name;
    }
    return base + " (" + std::to_string(startTime) + ")";
}

void CHistorySchedule::RetryUnsaved(uint32_t now, bool force) {
    if (unsaved_.empty()) return;
    // The unsigned difference stays correct when the tick counter wraps.
    if (!force && now - lastRetryTick_ < retryPauseMs_) return;
    lastRetryTick_ = now;
    // Oldest day first; the loop stops at the first failure so the days stay in order.
    while (!unsaved_.empty()) {
        const UnsavedDay& day = unsaved_.front();
        const std::string failure = writer_.WriteHistory(day.store, day.request);
        Report(failure);
        if (!failure.empty()) {
            retryPauseMs_ = std::min(retryPauseMs_ * 2, kLongestRetryPauseMs);
            return;
        }
        unsaved_.pop_front();
    }
}

void CHistorySchedule::Report(const std::string& failure) {
    // A repeated failure, or a repeated success, is not reported twice.
    if (failure == lastFailure_) return;
    lastFailure_ = failure;
    if (failures_) failures_(failure);
}

}  // namespace pelorane::controller
