#pragma once

#include <memory>
#include <string>

#include "controller/MonitoringProgram.h"
#include "publish/PublisherSettings.h"
#include "publish/StatePublisher.h"

namespace pelorane::workbook {
class ModelWorkbook;
}

namespace pelorane::shell {

// What the windows start with, set up by the program before any window exists.
struct QtProgramStart {
    std::string warning;  // shown once the window is up
    std::string fatal;    // shown instead of the window; the program then ends with status 1
    // The family's model workbook for the parameter pages; null: their built-in defaults
    // and standard list. It outlives the program.
    const workbook::ModelWorkbook* workbook = nullptr;
    // Where the parameter dialog keeps settings backups and the service journal.
    std::string dataFolder;
    // --mqtt and its options: for this run they win over the saved publishing settings.
    publish::MqttOptions mqtt;
    // Where "MQTT..." keeps its settings between runs; empty: they are not kept.
    std::string mqttSettingsFile;
};

// The monitor's windows: the application, the main window and the publisher that "MQTT..."
// restarts. The program is built over its views afterwards and destroyed before it.
class CQtFrontEnd {
public:
    CQtFrontEnd(const QtProgramStart& start, int& argc, char** argv);
    ~CQtFrontEnd();
    CQtFrontEnd(const CQtFrontEnd&) = delete;
    CQtFrontEnd& operator=(const CQtFrontEnd&) = delete;

    // False when the start failed: then only ShowFailure may be called.
    bool ready() const;
    // Shows why the program could not start; returns the exit status.
    int ShowFailure();
    controller::CMonitoringProgram::FrontEnd views();
    publish::StatePublisher& publisher();
    // Shows the window over `program` and runs until it closes or SIGTERM, SIGINT, SIGHUP or
    // SIGQUIT arrives; either way the samples the history file lacks are written first.
    // Returns the exit status.
    int Run(controller::CMonitoringProgram& program);

private:
    struct Windows;
    std::unique_ptr<Windows> windows_;
};

}  // namespace pelorane::shell
