#pragma once

#include <atomic>
#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/GuardedPoster.h"
#include "base/HistoryWriter.h"
#include "base/UiQueue.h"
#include "store/TestResult.h"

namespace pelorane::recording {

// Told about a running export on the user interface thread.
class ExportObserver {
public:
    virtual ~ExportObserver() = default;
    virtual void OnExportProgress(size_t examined, size_t total) = 0;
    // Comes just before OnExportDone when the file was written: its data rows and the path
    // it has, ".xls" added. An observer that says nothing of it need not listen.
    virtual void OnExportSaved(size_t /*rows*/, const std::string& /*path*/) {}
    // Always comes, last; `error` is empty when the file was written.
    virtual void OnExportDone(const std::string& error) = 0;
};

// Minutes after the series start of the window the user chose in local hours and minutes.
struct ExportWindow {
    int fromMinute;
    int toMinute;
    static ExportWindow FromClock(std::time_t seriesStart, int fromHour, int fromMinute, int toHour,
                                  int toMinute);
};

// "Save data": writes a data workbook on a thread of its own from a copy of the store
// taken when it starts, so that monitoring goes on appending meanwhile. The observer must
// outlive the job; reports still queued when the job is destroyed are dropped.
class CExportJob {
public:
    // Starts the job's thread; tests put in one that fails as std::thread does when the
    // system has no thread to give (std::system_error).
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    explicit CExportJob(base::UiQueue& queue, ThreadStarter startThread = {})
        : poster_(queue), startThread_(std::move(startThread)) {}
    ~CExportJob();
    CExportJob(const CExportJob&) = delete;
    CExportJob& operator=(const CExportJob&) = delete;

    // User interface thread. False (and nothing starts) while an export is running. Otherwise
    // the observer's OnExportDone comes later in every case, also with the reason when the
    // job could not start at all (no thread, no memory for the copy of the store).
    bool Start(const store::CTestResult& store, base::WorkbookRequest request,
               ExportObserver& observer);
    bool running() const { return running_; }

    // What the user is told when the file is written.
    static std::string SavedText(size_t rows, const std::string& path);

private:
    void Run(std::shared_ptr<const store::CTestResult> snapshot, base::WorkbookRequest request,
             ExportObserver& observer);

    // `rows` and `path` of a written file, or the reason nothing was written.
    void ReportDone(ExportObserver& observer, std::string error, size_t rows = 0,
                    std::string path = {});

    std::thread thread_;
    std::atomic<bool> running_{false};
    base::CGuardedPoster poster_;
    ThreadStarter startThread_;
};

}  // namespace pelorane::recording
