#pragma once

#include <csignal>

#include <atomic>

namespace pelorane::link {

// SIGTERM, SIGINT, SIGHUP and SIGQUIT: how a service manager, a session that ends, a closed
// terminal or a user at the keyboard stop the program. Each one ends it in order, history
// written, in either front end.
sigset_t TerminationSignals();

// Blocks the termination signals in the calling thread. Worker threads call it first thing,
// so that the signals reach the main thread, the one that acts on them, and never interrupt
// a worker's system calls.
void BlockTerminationSignals();

// Blocks the termination signals in the calling thread for the scope's life: threads started
// inside the scope are born with them blocked.
class CTerminationSignalsBlocked {
public:
    CTerminationSignalsBlocked();
    ~CTerminationSignalsBlocked();
    CTerminationSignalsBlocked(const CTerminationSignalsBlocked&) = delete;
    CTerminationSignalsBlocked& operator=(const CTerminationSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

// While it lives, a termination signal sets received() and makes descriptor() readable (an
// event loop watches it), and SIGPIPE is ignored: a reader that went away (standard output
// piped into `head`) then shows as a failed write, not as the end of the program. Handlers
// restart interrupted system calls. One at a time per process.
class CTerminationSignals {
public:
    CTerminationSignals();  // throws std::system_error when no descriptor is left
    ~CTerminationSignals();
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

    const std::atomic<bool>& received() const;
    int descriptor() const { return fd_; }
    // Empties the descriptor; received() stays set.
    void Acknowledge() const;

private:
    int fd_;
};

}  // namespace pelorane::link
