#include "app/ConsoleProgram.h"

#include <cstdio>

#include "console/ConsoleFrontEnd.h"
#include "controller/PowerCurveController.h"
#include "base/PumpedQueue.h"
#include "link/TerminationSignals.h"
#include "recording/HistoryFiles.h"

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
    recording::CHistoryFiles history;
    const link::Clock& clock = setup.clock();
    controller::CPowerCurveController controller(setup.family(), clock, setup.scanner(),
                                                 historyFolder.folder,
                                                 {queue, frontEnd, frontEnd, frontEnd, history});
    controller.StartPollThread();

    uint32_t lastSearchEnd = clock.TickMs() - kRetryDetectionMs;
    while (!stopRequested) {
        if (!controller.linkOpen() && clock.TickMs() - lastSearchEnd >= kRetryDetectionMs) {
            controller.StartDetection();
            lastSearchEnd = clock.TickMs();
            if (stopRequested) break;
        }
        queue.WaitAndRun(std::chrono::milliseconds(200));
    }
    if (const std::string failure = controller.FlushHistory(); !failure.empty()) {
        std::fprintf(stderr, "The history was not saved: %s\n", failure.c_str());
    }
    controller.Shutdown();
    queue.Discard();
    return 0;
}

}  // namespace pelorane::app
