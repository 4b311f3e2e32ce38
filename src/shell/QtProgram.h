#pragma once

#include <string>

#include "controller/MonitoringProgram.h"
#include "publish/PublisherSettings.h"

namespace pelorane::workbook {
class ModelWorkbook;
}

namespace pelorane::shell {

// What the window program starts with, set up by the program before any window exists.
struct QtProgramStart {
    controller::CMonitoringProgram::Settings monitoring;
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

// Runs the monitor with its windows until the main window closes or SIGTERM, SIGINT, SIGHUP
// or SIGQUIT arrives; either way the samples the history file lacks are written first.
// Returns the exit status.
int RunQtProgram(const QtProgramStart& start, int& argc, char** argv);

}  // namespace pelorane::shell
