/*
 * Builds the set of termination signals and blocks it in the calling thread.
 * BlockTerminationSignals blocks it for good; CSignalMask restores the previous mask when its
 * scope ends.
 */
#include "base/SignalMask.h"

#include <pthread.h>

#include <initializer_list>

namespace pelorane::base {

sigset_t TerminationSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&set, signal);
    return set;
}

void BlockTerminationSignals() {
    const sigset_t set = TerminationSignalSet();
    // pthread_sigmask changes only this thread's mask; its result is not checked.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

CSignalMask::CSignalMask() {
    const sigset_t set = TerminationSignalSet();
    // previous_ stores the mask in force before the block, so nested scopes each restore what they
    // found.
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

CSignalMask::~CSignalMask() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace pelorane::base
