#include "app/ConsoleProgram.h"

#include <cstdio>
#include <memory>

#include "app/HistoryFolder.h"
#include "console/ConsoleFrontEnd.h"
#include "controller/PowerCurveController.h"
#include "controller/PumpedQueue.h"
#include "link/PortList.h"
#include "link/SignalMask.h"
#include "link/SystemClock.h"
#include "link/TerminationSignals.h"
#include "recording/HistoryFiles.h"
#include "sim/EmbeddedSimulator.h"

namespace pelorane::app {
namespace {

// With nobody at the console to press "Com...", a failed search is tried again.
constexpr uint32_t kRetryDetectionMs = 10000;

}  // namespace

int RunConsoleProgram(link::ModelFamily family, const ProgramOptions& options) {
    const link::CTerminationSignals terminations;
    const std::atomic<bool>& stopRequested = terminations.received();
    link::SystemClock clock;
    std::vector<std::string> ports = options.ports;
    std::unique_ptr<sim::CEmbeddedSimulator> simulator;
    if (options.simulate) {
        simulator = std::make_unique<sim::CEmbeddedSimulator>(family, clock);
        bool started = false;
        {
            const link::CSignalMask blocked;  // in the simulator's thread
            started = simulator->Start();
        }
        if (!started) {
            std::fprintf(stderr, "Cannot start the simulator: %s\n", simulator->error().c_str());
            return 1;
        }
        std::printf("Simulated inverter on %s\n", simulator->devicePath().c_str());
        ports.push_back(simulator->devicePath());
    }

    controller::CPumpedQueue queue;
    console::CConsoleFrontEnd frontEnd(queue, stdout, stderr, stopRequested);
    recording::CHistoryFiles history;
    const auto scanner = [ports] {
        return controller::PortCatalog::FromList(link::CPortList::FromSystem(ports));
    };
    const HistoryFolderChoice historyFolder = HistoryFolder();
    if (!historyFolder.problem.empty()) std::fprintf(stderr, "%s\n", historyFolder.problem.c_str());
    controller::CPowerCurveController controller(
        family, clock, scanner, historyFolder.folder, {queue, frontEnd, frontEnd, frontEnd, history});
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
