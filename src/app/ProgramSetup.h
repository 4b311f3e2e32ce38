#pragma once

#include <memory>
#include <string>

#include "app/HistoryFolder.h"
#include "app/ProgramOptions.h"
#include "base/MessageCatalogue.h"
#include "base/ModelFamily.h"
#include "controller/MonitoringProgram.h"
#include "link/PortCatalog.h"
#include "sim/EmbeddedSimulator.h"
#include "workbook/ModelWorkbook.h"

namespace pelorane::app {

// What both front ends run on, set up once from the command line and the environment: the
// clock, the embedded simulator when asked for, where ports come from, where history files
// go and the language of the locale.
class CProgramSetup {
public:
    CProgramSetup(base::ModelFamily family, const ProgramOptions& options);
    ~CProgramSetup();
    CProgramSetup(const CProgramSetup&) = delete;
    CProgramSetup& operator=(const CProgramSetup&) = delete;

    // Starts the embedded simulator when one was asked for. False when it cannot start;
    // error() then says why.
    bool Start();

    base::ModelFamily family() const { return family_; }
    const base::Clock& clock() const { return *clock_; }
    const base::MessageCatalogue& catalogue() const { return catalogue_; }
    // Reads the system's ports afresh at each call, with the ones given by hand after them.
    link::PortScanner scanner() const;
    const HistoryFolderChoice& historyFolder() const { return historyFolder_; }
    // What either front end builds its monitoring program from; after Start, so that the
    // simulator is among the ports.
    controller::CMonitoringProgram::Settings monitoring() const;
    const ProgramOptions& options() const { return options_; }
    // The model family's workbook, read once by Start. A missing or unreadable one leaves
    // the parameter pages their built-in defaults and standard list; workbookProblem() then
    // says so, to be shown once.
    const workbook::ModelWorkbook& modelWorkbook() const { return workbook_; }
    std::string workbookProblem() const;
    // The simulator's device, empty without one.
    std::string simulatorDevice() const;
    const std::string& error() const { return error_; }

private:
    void ReadWorkbook();

    const base::ModelFamily family_;
    const ProgramOptions options_;
    // The machine's clock; tests of the whole program may have it run faster.
    const std::unique_ptr<base::Clock> clock_;
    const base::MessageCatalogue& catalogue_;
    const HistoryFolderChoice historyFolder_;
    workbook::ModelWorkbook workbook_;
    bool workbookRead_ = false;
    std::unique_ptr<sim::CEmbeddedSimulator> simulator_;
    std::string error_;
};

}  // namespace pelorane::app
