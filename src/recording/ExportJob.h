#pragma once

#include <atomic>
#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "controller/GuardedPoster.h"
#include "controller/HistoryWriter.h"
#include "controller/UiQueue.h"
#include "store/TestResult.h"

namespace pelorane::recording {

// Told about a running export on the user interface thread.
class ExportObserver {
public:
    virtual ~ExportObserver() = default;
    virtual void OnExportProgress(size_t examined, size_t total) = 0;
    // Always comes, last; `error` is empty when the file was written.
    virtual void OnExportDone(const std::string& error) = 0;
};

// Minutes after the series start of the window the user chose in local hours and minutes.
struct ExportWindow {
    int fromMinute;
    int toMinute;
    static ExportWindow FromClock(std::time_t seriesStart, int fromHour, int fromMinute,
                                  int toHour, int toMinute);
};

// "Save data": writes a data workbook on a thread of its own from a copy of the store
// taken when it starts, so that monitoring goes on appending meanwhile. The observer must
// outlive the job; reports still queued when the job is destroyed are dropped.
class CExportJob {
public:
    explicit CExportJob(controller::UiQueue& queue) : poster_(queue) {}
    ~CExportJob();
    CExportJob(const CExportJob&) = delete;
    CExportJob& operator=(const CExportJob&) = delete;

    // User interface thread. False (and nothing starts) while an export is running.
    bool Start(const store::CTestResult& store, controller::WorkbookRequest request,
               ExportObserver& observer);
    bool running() const { return running_; }

private:
    void Run(std::shared_ptr<const store::CTestResult> snapshot,
             controller::WorkbookRequest request, ExportObserver& observer);

    std::thread thread_;
    std::atomic<bool> running_{false};
    controller::CGuardedPoster poster_;
};

}  // namespace pelorane::recording
