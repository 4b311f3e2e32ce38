/*
 * Ties one monitoring session together. The constructor builds the power curve controller on the
 * front end's queue, displays, observer and messages, together with the history files, and an
 * export job on that same queue. StartExport adds the inverter's identity to the request, then
 * passes the job's reports through this object to the caller's observer. The controller's export
 * flag stays set until the export ends.
 */
#include "controller/MonitoringProgram.h"

namespace pelorane::controller {

CMonitoringProgram::CMonitoringProgram(const Settings& settings, const FrontEnd& frontEnd)
    : family_(settings.family),
      clock_(settings.clock),
      catalogue_(settings.catalogue),
      controller_(
          settings.family, settings.clock, settings.scanner, settings.historyFolder,
          {frontEnd.queue, frontEnd.displays, frontEnd.observer, frontEnd.messages, history_}),
      exportJob_(std::make_unique<recording::CExportJob>(frontEnd.queue)) {}

CMonitoringProgram::~CMonitoringProgram() = default;

void CMonitoringProgram::Start() {
    controller_.StartPollThread();
}

std::string CMonitoringProgram::Shutdown() {
    // Later calls return empty, so a second Shutdown gives no failure text.
    if (shutDown_) return {};
    shutDown_ = true;
    std::string failure = controller_.FlushHistory();
    controller_.Shutdown();
    exportJob_.reset();
    return failure;
}

void CMonitoringProgram::StartExport(base::WorkbookRequest request,
                                     recording::ExportObserver& observer) {
    const SeriesIdentity identity = controller_.Identity();
    request.serialNumber = identity.serialNumber;
    request.protocolType = identity.protocolType;
    request.ratedPower = identity.ratedPower;
    // The private callbacks below forward to this observer, so it holds only the latest export's
    // caller.
    exportObserver_ = &observer;
    controller_.SetExportRunning(true);
    exportJob_->Start(controller_.store(), std::move(request), *this);
}

void CMonitoringProgram::OnExportProgress(size_t examined, size_t total) {
    exportObserver_->OnExportProgress(examined, total);
}

void CMonitoringProgram::OnExportSaved(size_t rows, const std::string& path) {
    exportObserver_->OnExportSaved(rows, path);
}

void CMonitoringProgram::OnExportDone(const std::string& error) {
    // Cleared before the observer hears the end, so the controller sees the export as over first.
    controller_.SetExportRunning(false);
    exportObserver_->OnExportDone(error);
}

}  // namespace pelorane::controller
