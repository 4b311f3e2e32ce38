/*
 * Holds what both front ends share for one run: the model family, the options, the program clock,
 * the message catalogue, the history folder choice, the model workbook and an optional embedded
 * simulator. Start reads the workbook once and, with --simulate, starts the simulator.
 * monitoring() then bundles these into the monitoring program's settings, including a port
 * scanner. Start has to run before monitoring() for the simulator's device to be among the ports
 * scanned.
 */
#include "app/ProgramSetup.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/DataFiles.h"
#include "base/ProgramClock.h"
#include "base/SignalMask.h"
#include "controller/PortMemory.h"
#include "link/PortList.h"

namespace pelorane::app {

CProgramSetup::CProgramSetup(base::ModelFamily family, const ProgramOptions& options)
    : family_(family),
      options_(options),
      clock_(base::MakeProgramClock(std::getenv(base::kClockScaleVariable))),
      catalogue_(base::MessageCatalogue::Of(base::LanguageOfProcess())),
      historyFolder_(HistoryFolder()),
      workbook_(family) {}

CProgramSetup::~CProgramSetup() = default;

bool CProgramSetup::Start() {
    ReadWorkbook();
    // A running simulator makes a later Start a no-op, so at most one simulator is kept.
    if (!options_.simulate || simulator_) return true;
    sim::SimConfig config = sim::CEmbeddedSimulator::DefaultConfig(family_);
    // Values from the command line replace the defaults only when they were given.
    config.startMinute = options_.simStartMinute.value_or(config.startMinute);
    config.speed = options_.simSpeed.value_or(config.speed);
    auto simulator = std::make_unique<sim::CEmbeddedSimulator>(config, *clock_);
    // blocked stays in scope while Start creates the simulator's thread.
    const base::CSignalMask blocked;  // in the simulator's thread
    if (!simulator->Start()) {
        error_ = "Cannot start the simulator: " + simulator->error();
        return false;
    }
    // simulator_ is set only after a successful start. A failed start leaves simulatorDevice
    // empty, and a later call to Start tries again.
    simulator_ = std::move(simulator);
    return true;
}

void CProgramSetup::ReadWorkbook() {
    // The flag is set before loading, so a failed load is not retried and its status stays for
    // workbookProblem.
    if (workbookRead_) return;
    workbookRead_ = true;
    const std::vector<std::string> folders = base::DataFolders();
    workbook_.Load(std::vector<std::filesystem::path>(folders.begin(), folders.end()));
}

std::string CProgramSetup::workbookProblem() const {
    // A workbook not yet read reports no problem. Once it has been read, any status other than
    // "Success" is reported.
    if (!workbookRead_ || workbook_.statusText() == "Success") return {};
    return "The model workbook could not be read (" + workbook_.statusText() +
           "); the parameter pages use their built-in defaults and standard list.";
}

// The port that answered last time is tried first; each identified inverter's port is kept.
link::PortScanner CProgramSetup::scanner() const {
    std::vector<std::string> ports = options_.ports;
    // The simulator's device is searched along with the ports given on the command line.
    if (simulator_) ports.push_back(simulator_->devicePath());
    const std::string dataFolder = ProgramDataFolder(PlacesOfThisProgram());
    // Without a data folder, the scanner neither reads nor saves a remembered port.
    if (dataFolder.empty()) {
        return [ports] { return link::PortCatalog::FromList(link::CPortList::FromSystem(ports)); };
    }
    auto memory = std::make_shared<controller::CPortMemory>(dataFolder + "/port.json");
    // Each search reads the file again; a file it cannot use is said once a run.
    auto told = std::make_shared<std::atomic<bool>>(false);
    return [ports, memory, told] {
        auto catalog = link::PortCatalog::FromList(link::CPortList::FromSystem(ports));
        const controller::CPortMemory::Loaded remembered = memory->Load();
        if (remembered.port) controller::CPortMemory::PreferRemembered(catalog, *remembered.port);
        if (!remembered.problem.empty() && !told->exchange(true)) {
            std::fprintf(stderr, "Pelorane: %s\n", remembered.problem.c_str());
        }
        // Each answering port is saved with its protocol type. A failed save is printed every time
        // it happens.
        catalog.answered = [memory](const link::PortEntry& entry, int protocolType) {
            const std::string failure = memory->Save({entry.device, protocolType});
            if (!failure.empty()) {
                std::fprintf(stderr, "Pelorane: the port that answered is not kept: %s\n",
                             failure.c_str());
            }
        };
        return catalog;
    };
}

controller::CMonitoringProgram::Settings CProgramSetup::monitoring() const {
    // Each call builds a new scanner, with its own once-per-run flag.
    return {family_, *clock_, scanner(), historyFolder_.folder, catalogue_};
}

std::string CProgramSetup::simulatorDevice() const {
    return simulator_ ? simulator_->devicePath() : std::string();
}

}  // namespace pelorane::app
