#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "base/HistoryWriter.h"
#include "base/MessageCatalogue.h"
#include "base/ModelFamily.h"
#include "base/UiQueue.h"
#include "controller/Displays.h"
#include "controller/LinkObserver.h"
#include "controller/MessageSink.h"
#include "controller/PowerCurveController.h"
#include "link/PortCatalog.h"
#include "recording/ExportJob.h"
#include "recording/HistoryFiles.h"

namespace pelorane::controller {

// The monitor both front ends run: the controller, the history files it writes and the
// export of "Save data". The front end is built first and handed over; the program must be
// destroyed before it, since the controller's threads report to it until then.
class CMonitoringProgram final : private recording::ExportObserver {
public:
    // What the program runs on: the build's model family, the clock, where ports come from,
    // where history files go and the language its user reads.
    struct Settings {
        base::ModelFamily family;
        const base::Clock& clock;
        link::PortScanner scanner;
        std::string historyFolder;
        const base::MessageCatalogue& catalogue;
    };

    // The front end's queue, which runs posted work on its user interface thread, and what
    // the controller shows and reports there.
    struct FrontEnd {
        base::UiQueue& queue;
        Displays& displays;
        LinkObserver& observer;
        MessageSink& messages;
    };

    CMonitoringProgram(const Settings& settings, const FrontEnd& frontEnd);
    ~CMonitoringProgram() override;
    CMonitoringProgram(const CMonitoringProgram&) = delete;
    CMonitoringProgram& operator=(const CMonitoringProgram&) = delete;

    // Starts the 200 ms poll thread; the front end starts the search when it is ready.
    void Start();
    // Writes the samples the history file lacks, closes the port, ends the poll thread and
    // waits for a running export, whose reports are then dropped. Returns why the history
    // could not be written (empty when it was or nothing was due) for the caller to show:
    // at exit a posted message would never run. Later calls do nothing.
    std::string Shutdown();

    // "Save data" from the user interface thread, before Shutdown: writes the window of
    // `request` on the export thread, with the inverter's identity filled in. The observer
    // hears the progress, the rows and path of a written file and, always, the end on the
    // user interface thread.
    void StartExport(base::WorkbookRequest request, recording::ExportObserver& observer);

    base::ModelFamily family() const { return family_; }
    const base::Clock& clock() const { return clock_; }
    const base::MessageCatalogue& catalogue() const { return catalogue_; }
    CPowerCurveController& controller() { return controller_; }
    const CPowerCurveController& controller() const { return controller_; }

private:
    void OnExportProgress(size_t examined, size_t total) override;
    void OnExportSaved(size_t rows, const std::string& path) override;
    void OnExportDone(const std::string& error) override;

    const base::ModelFamily family_;
    const base::Clock& clock_;
    const base::MessageCatalogue& catalogue_;
    recording::CHistoryFiles history_;  // before the controller, which writes through it
    CPowerCurveController controller_;
    std::unique_ptr<recording::CExportJob> exportJob_;
    recording::ExportObserver* exportObserver_ = nullptr;
    bool shutDown_ = false;
};

}  // namespace pelorane::controller
