#pragma once

#include <optional>

#include "controller/MonitoringProgram.h"
#include "publish/PublishingDisplays.h"
#include "publish/StatePublisher.h"

namespace pelorane::app {

// The monitoring program as both front ends run it, built over the views a front end made:
// with a publisher, every cycle the views show is published too. The front end and the
// publisher outlive it, since the program's threads report to them until it is gone.
class CMonitorAssembly {
public:
    // `publisher` null: nothing is published.
    CMonitorAssembly(const controller::CMonitoringProgram::Settings& settings,
                     const controller::CMonitoringProgram::FrontEnd& views,
                     publish::StatePublisher* publisher);
    CMonitorAssembly(const CMonitorAssembly&) = delete;
    CMonitorAssembly& operator=(const CMonitorAssembly&) = delete;

    controller::CMonitoringProgram& program() { return program_; }

private:
    controller::CMonitoringProgram::FrontEnd Published(
        const controller::CMonitoringProgram::FrontEnd& views, publish::StatePublisher* publisher,
        base::ModelFamily family);

    // Before the program, which reports to it.
    std::optional<publish::CPublishingDisplays> publishing_;
    controller::CMonitoringProgram program_;
};

}  // namespace pelorane::app
