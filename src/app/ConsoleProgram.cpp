#include "app/ConsoleProgram.h"

#include <cstdio>

#include "base/PumpedQueue.h"
#include "console/ConsoleFrontEnd.h"
#include "controller/MonitoringProgram.h"
#include "link/TerminationSignals.h"

namespace pelorane::app {
namespace {

// With nobody at the console to press "Com...", a failed search is tried again.
constexpr uint32_t kRetryDetectionMs = 10000;

}  // namespace

int RunConsoleProgram(CProgramSetup& setup) {
    const link::CTerminationSignals terminations;
    const std::atomic<bool>& stopRequested = terminations.received();
    if (!setup.Start()) {
        std::fprintf(stderr, "%s\n", setup.error().c_str());
        return 1;
    }
    if (!setup.simulatorDevice().empty()) {
        std::printf("Simulated inverter on %s\n", setup.simulatorDevice().c_str());
    }
    const HistoryFolderChoice& historyFolder = setup.historyFolder();
    if (!historyFolder.problem.empty()) std::fprintf(stderr, "%s\n", historyFolder.problem.c_str());

    base::CPumpedQueue queue;
    console::CConsoleFrontEnd frontEnd(queue, stdout, stderr, stopRequested);
    controller::CMonitoringProgram program(setup.monitoring(),
                                           {queue, frontEnd, frontEnd, frontEnd});
    controller::CPowerCurveController& controller = program.controller();
    const link::Clock& clock = setup.clock();
    program.Start();

    uint32_t lastSearchEnd = clock.TickMs() - kRetryDetectionMs;
    while (!stopRequested) {
        if (!controller.linkOpen() && clock.TickMs() - lastSearchEnd >= kRetryDetectionMs) {
            controller.StartDetection();
            lastSearchEnd = clock.TickMs();
            if (stopRequested) break;
        }
        queue.WaitAndRun(std::chrono::milliseconds(200));
    }
    if (const std::string failure = program.Shutdown(); !failure.empty()) {
        std::fprintf(stderr, "The history was not saved: %s\n", failure.c_str());
    }
    queue.Discard();
    return 0;
}

}  // namespace pelorane::app
