/*
 * Runs a simulated inverter on a pseudo-terminal until a quit command or a signal. main parses the
 * command line, opens the terminal with an optional link, builds the inverter on the programs'
 * shared day clock and the server on the machine clock, and sets the fault switches. It then
 * prints the slave path and a description, hands standard input to the console until the loop
 * ends, and stops the server.
 */
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "base/ProgramClock.h"
#include "base/SystemClock.h"
#include "sim/FaultInjector.h"
#include "sim/InverterSim.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimConsole.h"
#include "sim/SimOptions.h"
#include "sim/SimServer.h"

namespace {

using namespace pelorane;

int SignalDescriptor() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    // The signals are blocked before the server's thread starts, so that thread inherits the mask
    // and they reach only the signalfd instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return signalfd(-1, &set, SFD_CLOEXEC);
}

// Reads commands until "quit" or a signal; standard input may close early (a service or a
// test without input), and then only a signal ends the run.
void CommandLoop(sim::CSimConsole& console, int signals) {
    bool readInput = true;
    while (!console.quitRequested()) {
        // Once standard input has closed, a descriptor of -1 makes poll skip that entry, so only a
        // signal can wake the loop.
        pollfd fds[2] = {{signals, POLLIN, 0}, {readInput ? STDIN_FILENO : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents & POLLIN) return;
        // POLLHUP counts too, so the end of input reaches getline, which fails and turns reading
        // off.
        if (!(fds[1].revents & (POLLIN | POLLHUP))) continue;
        std::string line;
        if (!std::getline(std::cin, line)) {
            readInput = false;
            continue;
        }
        const std::string answer = console.Run(line);
        if (!answer.empty()) std::cerr << answer << std::endl;
    }
}

void Describe(const sim::SimOptions& o, const std::string& path) {
    const sim::SimConfig& c = o.config;
    std::fprintf(stderr,
                 "pelorane-sim: protocol type %d, %s family, serial %012llu, address %d, "
                 "speed %g, on %s%s%s\n",
                 c.protocolType,
                 c.family == base::ModelFamily::SinglePhase ? "single-phase" : "three-phase",
                 static_cast<unsigned long long>(c.serialNumber), c.slaveAddress, c.speed,
                 path.c_str(), o.linkPath.empty() ? "" : " linked as ", o.linkPath.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const sim::ParsedOptions parsed =
        sim::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Help is answered before any error, so --help prints the usage and exits 0 even when the
    // parse also reported an error.
    if (parsed.options.help) {
        std::cout << sim::UsageText();
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "pelorane-sim: " << parsed.error << "\nTry pelorane-sim --help\n";
        return 2;
    }
    const sim::SimOptions& options = parsed.options;
    const int signals = SignalDescriptor();
    sim::CPseudoTerminal terminal;
    if (!terminal.Open() || (!options.linkPath.empty() && !terminal.MakeLink(options.linkPath))) {
        std::cerr << "pelorane-sim: " << terminal.error() << "\n";
        return 1;
    }
    // The line keeps the machine's time; the day runs on the clock the programs under test
    // share, which their tests may speed up.
    base::SystemClock clock;
    const auto dayClock = base::MakeProgramClock(std::getenv(base::kClockScaleVariable));
    sim::CInverterSim inverter(options.config, *dayClock);
    sim::CFaultInjector faults;
    faults.Set(options.fault, options.faultCount, options.faultAfter);
    faults.SetSlowByteMs(options.slowByteMs);
    if (options.ignoreFrom != 0) faults.IgnoreFrom(options.ignoreFrom);
    sim::CSimServer server(inverter, faults, clock, terminal.masterDescriptor());
    server.Start();

    // The slave path goes alone on standard output, where whoever starts the simulator can read
    // it; the description goes to standard error.
    std::cout << terminal.slavePath() << std::endl;
    Describe(options, terminal.slavePath());
    sim::CSimConsole console(inverter, faults, server, clock);
    CommandLoop(console, signals);
    server.Stop();
    return 0;
}
