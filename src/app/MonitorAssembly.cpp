/*
 * Builds the monitoring program over a front end's views. When there is a publisher, the displays
 * are wrapped in a publishing layer first. Published runs inside program_'s initialiser, before
 * program_ exists, and the layer gets the program's store only afterwards.
 */
#include "app/MonitorAssembly.h"

namespace pelorane::app {

CMonitorAssembly::CMonitorAssembly(const controller::CMonitoringProgram::Settings& settings,
                                   const controller::CMonitoringProgram::FrontEnd& views,
                                   publish::StatePublisher* publisher)
    : program_(settings, Published(views, publisher, settings.family)) {
    // The store only exists once program_ is built, so it cannot be passed from inside Published.
    if (publishing_) publishing_->SetStore(program_.controller().store());
}

controller::CMonitoringProgram::FrontEnd CMonitorAssembly::Published(
    const controller::CMonitoringProgram::FrontEnd& views, publish::StatePublisher* publisher,
    base::ModelFamily family) {
    if (!publisher) return views;
    // publishing_ is declared before program_, so it is already an empty optional here and can be
    // filled before program_ is constructed.
    publishing_.emplace(views.displays, views.queue, *publisher, family);
    return {views.queue, *publishing_, views.observer, views.messages};
}

}  // namespace pelorane::app
