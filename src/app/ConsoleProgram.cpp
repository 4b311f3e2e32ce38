/*
 * Runs the program without a window: it checks the publisher settings and the search refusal,
 * starts the setup, and then builds the pumped queue, the console front end, an optional MQTT
 * publisher and the monitoring assembly. Work the controller posts runs on this thread through the
 * queue. That happens either in the monitoring loop, which retries the port search and keeps the
 * service manager informed, or in a single parameter read that ends the run with its own status.
 * Both paths end in program shutdown, and a shutdown failure is reported without changing the exit
 * status.
 */
#include "app/ConsoleProgram.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/HistoryFolder.h"
#include "app/MonitorAssembly.h"
#include "app/SearchRefusal.h"
#include "app/ServiceNotifier.h"
#include "base/PumpedQueue.h"
#include "base/TerminationSignals.h"
#include "console/ConsoleFrontEnd.h"
#include "console/ParameterReading.h"
#include "controller/MonitoringProgram.h"
#include "publish/PublisherSettings.h"

namespace pelorane::app {
namespace {

// With nobody at the console to press "Com...", a failed search is tried again.
constexpr uint32_t kRetryDetectionMs = 10000;
// A connected inverter ends a monitoring cycle within seconds; the page opens after one.
constexpr uint32_t kCycleLimitMs = 60000;

// The service manager hears "ready" once the first port search has ended, found or not, and
// a ping each time monitoring got on.
void Monitor(controller::CPowerCurveController& controller, base::CPumpedQueue& queue,
             const base::Clock& clock, const std::atomic<bool>& stopRequested) {
    CServiceNotifier notifier;
    bool ready = false;
    // Starting one full retry interval in the past makes the first pass search at once; the
    // unsigned subtraction still works when the tick count is below 10000, because TickMs() minus
    // it wraps back to the same difference.
    uint32_t lastSearchEnd = clock.TickMs() - kRetryDetectionMs;
    while (!stopRequested) {
        if (!controller.linkOpen() && clock.TickMs() - lastSearchEnd >= kRetryDetectionMs) {
            // The search runs in the front end's list, opened by the phase change.
            controller.StartDetection();
            // lastSearchEnd is taken after the pending work has run, so the 10-second wait counts
            // from that point.
            queue.RunPending();
            lastSearchEnd = clock.TickMs();
            if (stopRequested) break;
        }
        if (!ready) {
            notifier.Ready(controller.linkOpen() ? "monitoring" : "no inverter answered yet");
            ready = true;
        }
        notifier.Alive(controller.progress());
        // Each pass waits about 200 ms when nothing is posted, which bounds how often the link
        // check and the ping repeat.
        queue.WaitAndRun(std::chrono::milliseconds(200));
    }
}

// One search; then the parameter page opens at the end of a monitoring cycle and reads
// its registers once. Returns the exit status.
int ReadParameters(controller::CMonitoringProgram& program, const CProgramSetup& setup,
                   base::CPumpedQueue& queue, console::CConsoleFrontEnd& frontEnd,
                   const std::atomic<bool>& stopRequested) {
    controller::CPowerCurveController& controller = program.controller();
    const base::Clock& clock = program.clock();
    controller.KeepNoHistory();
    controller.StartDetection();
    queue.RunPending();
    if (!controller.linkOpen()) {
        std::fprintf(stderr, "--read-params: no inverter answered\n");
        return 1;
    }
    // The workbook is passed only when it loaded without a problem; otherwise the reading gets
    // null.
    const workbook::ModelWorkbook* workbook =
        setup.workbookProblem().empty() ? &setup.modelWorkbook() : nullptr;
    const ProgramOptions& options = setup.options();
    console::ParameterChanges changes;
    changes.standard = options.standard;
    changes.fields = options.settings;
    changes.setClock = options.setClock;
    changes.loadFile = options.loadParams;
    changes.saveFile = options.saveParams;
    changes.switches = options.switches;
    changes.clearEnergy = options.clearEnergy;
    changes.selfTest = options.selfTest;
    changes.withoutBackup = options.withoutBackup;
    changes.withoutJournal = options.withoutJournal;
    changes.yes = options.yes;
    changes.force = options.force;
    const std::string dataFolder = ProgramDataFolder(PlacesOfThisProgram());
    console::CParameterReading reading(controller, queue, frontEnd, workbook, changes, dataFolder,
                                       clock, program.catalogue());
    // The opener is set before OnParCommand asks for the page, so the front end has somewhere to
    // send the open when the monitoring cycle ends.
    frontEnd.SetParameterDialogOpener([&reading] { reading.Open(); });
    controller.OnParCommand();
    const uint32_t asked = clock.TickMs();
    while (!stopRequested && !reading.Advance()) {
        // The 60-second limit applies only until the page opens; after that the read runs until
        // Advance reports it done or a signal arrives.
        if (!reading.opened() && clock.TickMs() - asked > kCycleLimitMs) {
            std::fprintf(stderr, "--read-params: the inverter ended no monitoring cycle\n");
            return 1;
        }
        queue.WaitAndRun(std::chrono::milliseconds(200));
    }
    if (stopRequested) reading.Interrupt("the program was stopped by a signal");
    // The page's time-out message is posted; let it reach the console before the end.
    queue.WaitAndRun(std::chrono::milliseconds(50));
    return reading.Finish(stdout, stderr);
}

// The publisher's status as a console line, printed on the main thread.
std::unique_ptr<publish::CMqttPublisher> StartPublisher(const publish::PublisherChoice& choice,
                                                        base::UiQueue& queue) {
    // With no settings there is nothing to publish, and the null pointer is passed on to the
    // assembly.
    if (!choice.settings) return nullptr;
    return std::make_unique<publish::CMqttPublisher>(
        *choice.settings, [&queue](const publish::PublisherStatus& status) {
            // The status text is built where the callback runs but printed by the thread that runs
            // the queue. Because queue is captured by reference it must outlive the publisher, so
            // RunConsoleProgram declares it first.
            queue.Post([line = publish::StatusText(status)] {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            });
        });
}

}  // namespace

int RunConsoleProgram(CProgramSetup& setup) {
    const base::CTerminationSignals terminations;
    // The flag turns true when a termination signal arrives, and both the monitoring loop and the
    // parameter read check it to end.
    const std::atomic<bool>& stopRequested = terminations.received();
    const publish::PublisherChoice publishing =
        publish::ChoosePublisher(setup.options().mqtt, std::getenv("PELORANE_MQTT_PASSWORD"));
    if (!publishing.error.empty()) {
        std::fprintf(stderr, "%s\n", publishing.error.c_str());
        return 1;
    }
    const std::string refusal =
        SearchRefusal(setup.options(), setup.family(), ProgramDataFolder(PlacesOfThisProgram()));
    if (!refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        // A refused search exits with the front end's own refusal code instead of 1.
        return console::kRefused;
    }
    if (!setup.Start()) {
        std::fprintf(stderr, "%s\n", setup.error().c_str());
        return 1;
    }
    if (!setup.simulatorDevice().empty()) {
        std::printf("Simulated inverter on %s\n", setup.simulatorDevice().c_str());
    }
    const HistoryFolderChoice& historyFolder = setup.historyFolder();
    if (!historyFolder.problem.empty()) std::fprintf(stderr, "%s\n", historyFolder.problem.c_str());
    if (const std::string problem = setup.workbookProblem(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
    }

    base::CPumpedQueue queue;
    console::CConsoleFrontEnd frontEnd(queue, stdout, stderr, stopRequested);
    const std::unique_ptr<publish::CMqttPublisher> publisher = StartPublisher(publishing, queue);
    CMonitorAssembly assembly(setup.monitoring(), {queue, frontEnd, frontEnd, frontEnd},
                              publisher.get());
    controller::CMonitoringProgram& program = assembly.program();
    controller::CPowerCurveController& controller = program.controller();
    const base::Clock& clock = setup.clock();
    program.Start();

    int status = 0;
    if (setup.options().readParams) {
        status = ReadParameters(program, setup, queue, frontEnd, stopRequested);
    } else {
        Monitor(controller, queue, clock, stopRequested);
    }
    if (const std::string failure = program.Shutdown(); !failure.empty()) {
        std::fprintf(stderr, "The history was not saved: %s\n", failure.c_str());
    }
    queue.Discard();
    return status;
}

}  // namespace pelorane::app
