/*
 * Sets up and tears down the program's handling of termination signals. A handler sets a shared
 * atomic flag and adds one to an eventfd counter, so a poll loop watching the descriptor wakes up.
 * Separate helpers block the same signals in a thread or scope. CTerminationSignals creates the
 * eventfd and publishes it in wakeDescriptor before it installs the handlers; on destruction it
 * restores the default dispositions before it withdraws and closes the descriptor. received()
 * reads the flag, and only the constructor ever resets it.
 */
#include "link/SignalMask.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace pelorane::link {
namespace {

constexpr std::array kTerminationSignals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

std::atomic<bool> signalReceived{false};
std::atomic<int> wakeDescriptor{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "used from a signal handler");

// Only async-signal-safe work: two lock-free atomics and write().
void OnTerminationSignal(int) {
    // write() may change errno, and the code the signal interrupted may be about to read it.
    const int savedErrno = errno;
    signalReceived = true;
    // Loaded once, so the test and the write use the same value even if the destructor clears it
    // meanwhile.
    const int fd = wakeDescriptor;
    if (fd >= 0) {
        const uint64_t one = 1;
        // An eventfd write adds 1 to its counter; the result is ignored because a handler has no
        // way to report a failure.
        [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
    }
    errno = savedErrno;
}

// An empty handler rather than SIG_IGN: the write that raised it fails with EPIPE all the
// same, and a program we start gets the default back at exec, which an ignored signal
// would not.
void OnBrokenPipe(int) {}

struct sigaction Handler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // The termination signals stay blocked while either handler runs, so a second SIGINT cannot
    // re-enter OnTerminationSignal halfway through.
    action.sa_mask = TerminationSignals();
    action.sa_flags = SA_RESTART;
    return action;
}

}  // namespace

sigset_t TerminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kTerminationSignals) sigaddset(&set, signal);
    return set;
}

void BlockTerminationSignals() {
    const sigset_t set = TerminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

CTerminationSignalsBlocked::CTerminationSignalsBlocked() {
    const sigset_t set = TerminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

CTerminationSignalsBlocked::~CTerminationSignalsBlocked() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

// EFD_NONBLOCK makes Acknowledge's read fail with EAGAIN on an empty counter instead of waiting;
// EFD_CLOEXEC keeps the descriptor out of programs started with exec.
CTerminationSignals::CTerminationSignals() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    // The flag is reset and the descriptor published before any handler is installed, so a signal
    // that arrives right after sigaction already finds a descriptor to write to.
    signalReceived = false;
    wakeDescriptor = fd_;
    const struct sigaction termination = Handler(OnTerminationSignal);
    for (const int signal : kTerminationSignals) sigaction(signal, &termination, nullptr);
    const struct sigaction brokenPipe = Handler(OnBrokenPipe);
    sigaction(SIGPIPE, &brokenPipe, nullptr);
}

CTerminationSignals::~CTerminationSignals() {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    // The defaults go back before wakeDescriptor is cleared and fd_ closed, so a later signal runs
    // no handler that could write to the closed descriptor.
    for (const int signal : kTerminationSignals) sigaction(signal, &fallback, nullptr);
    sigaction(SIGPIPE, &fallback, nullptr);
    wakeDescriptor = -1;
    close(fd_);
}

const std::atomic<bool>& CTerminationSignals::received() const { return signalReceived; }

void CTerminationSignals::Acknowledge() const {
    // Without EFD_SEMAPHORE, one read returns the whole counter and zeroes it, so three signals
    // since the last call are acknowledged together.
    uint64_t count = 0;
    // EAGAIN: no signal since the last call.
    [[maybe_unused]] const ssize_t got = read(fd_, &count, sizeof count);
}

}  // namespace pelorane::link
