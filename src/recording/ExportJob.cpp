/*
 * Runs an export on a thread of its own. Start copies the store into a shared snapshot and hands
 * it to Run, which fills a sheet with number cells, writes it as .xls and reports the outcome
 * through ReportDone. Every report, progress included, goes through poster_. running_ is cleared
 * only inside the done report, so a second Start is refused until the observer has been told.
 */
#include "recording/ExportJob.h"

#include <system_error>

#include "base/SignalMask.h"
#include "recording/DataWorkbook.h"
#include "recording/XlsWriter.h"

namespace pelorane::recording {

ExportWindow ExportWindow::FromClock(std::time_t seriesStart, int fromHour, int fromMinute,
                                     int toHour, int toMinute) {
    std::tm start{};
    int hour = -1;
    int minute = -1;
    if (localtime_r(&seriesStart, &start)) {
        hour = start.tm_hour;
        minute = start.tm_min;
    }
    // Minutes count from the start's clock minute, not its second. For example, a start at 07:45
    // and a window of 08:00-12:00 give 15 and 255. When localtime_r fails, hour and minute stay
    // -1.
    return {(fromHour - hour) * 60 + fromMinute - minute, (toHour - hour) * 60 + toMinute - minute};
}

CExportJob::~CExportJob() {
    if (thread_.joinable()) thread_.join();
}

bool CExportJob::Start(const store::CTestResult& store, base::WorkbookRequest request,
                       ExportObserver& observer) {
    if (running_) return false;
    // A finished thread is joined before a new one replaces it, because assigning to a still
    // joinable std::thread terminates the program.
    if (thread_.joinable()) thread_.join();
    running_ = true;
    try {
        // The copy is taken here, on the caller's thread, so samples appended to the store later
        // never reach this export.
        auto snapshot = std::make_shared<const store::CTestResult>(store);
        std::function<void()> work = [this, snapshot = std::move(snapshot),
                                      request = std::move(request), &observer]() mutable {
            Run(std::move(snapshot), std::move(request), observer);
        };
        thread_ = startThread_ ? startThread_(std::move(work)) : std::thread(std::move(work));
    } catch (const std::exception& failure) {
        // The caller already shows its progress dialog: only the report ends it.
        ReportDone(observer, std::string("The export could not start: ") + failure.what());
    }
    // This is true even when starting failed, since that failure reaches the observer as the done
    // report.
    return true;
}

std::string CExportJob::SavedText(size_t rows, const std::string& path) {
    return "Saved " + std::to_string(rows) + (rows == 1 ? " row to " : " rows to ") + path;
}

void CExportJob::ReportDone(ExportObserver& observer, std::string error, size_t rows,
                            std::string path) {
    poster_.Post([this, &observer, error = std::move(error), rows, path = std::move(path)] {
        running_ = false;
        if (error.empty() && !path.empty()) observer.OnExportSaved(rows, path);
        observer.OnExportDone(error);
    });
}

void CExportJob::Run(std::shared_ptr<const store::CTestResult> snapshot,
                     base::WorkbookRequest request, ExportObserver& observer) {
    base::BlockTerminationSignals();
    const std::string path = CDataWorkbook::WithXlsSuffix(request.outputPath);
    std::string error;
    size_t rows = 0;
    try {
        CSheet sheet;
        base::Status status = CDataWorkbook::Fill(
            *snapshot, request, sheet,
            [this, &observer](size_t examined, size_t total) {
                poster_.Post(
                    [&observer, examined, total] { observer.OnExportProgress(examined, total); });
            },
            CellValues::Numbers);
        if (status.ok()) status = CXlsWriter().WriteFile(path, sheet);
        if (!status.ok()) error = status.message();
        // Rows are counted even when writing failed, but OnExportSaved is sent only when the error
        // is empty.
        rows = CDataWorkbook::DataRows(sheet);
    } catch (const std::exception& failure) {
        // Out of memory while building a large sheet, for one.
        error = std::string("The export failed: ") + failure.what();
    }
    ReportDone(observer, std::move(error), rows, path);
}

}  // namespace pelorane::recording
