#pragma once

#include <csignal>

namespace pelorane::base {

// SIGTERM, SIGINT, SIGHUP and SIGQUIT: how a service manager, a session that ends, a closed
// terminal or a user at the keyboard stop the program. Each one ends it in order, history
// written, in either front end.
sigset_t TerminationSignalSet();

// Blocks the termination signals in the calling thread. Worker threads call it first thing,
// so that the signals reach the main thread, the one that acts on them, and never interrupt
// a worker's system calls.
void BlockTerminationSignals();

// Blocks the termination signals in the calling thread for the scope's life: threads started
// inside the scope are born with them blocked.
class CSignalMask {
public:
    CSignalMask();
    ~CSignalMask();
    CSignalMask(const CSignalMask&) = delete;
    CSignalMask& operator=(const CSignalMask&) = delete;

private:
    sigset_t previous_;
};

}  // namespace pelorane::base
