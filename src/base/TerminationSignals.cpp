#include "base/TerminationSignals.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <iterator>
#include <system_error>

#include "base/SignalMask.h"

namespace pelorane::base {
namespace {

std::atomic<bool> signalReceived{false};
std::atomic<int> wakeDescriptor{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "used from a signal handler");

// Only async-signal-safe work: two lock-free atomics and write().
void OnTerminationSignal(int) {
    const int savedErrno = errno;
    signalReceived = true;
    const int fd = wakeDescriptor;
    if (fd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
    }
    errno = savedErrno;
}

// An empty handler rather than SIG_IGN: the write that raised it fails with EPIPE all the
// same, and a program we start gets the default back at exec, which an ignored signal
// would not.
void OnBrokenPipe(int) {}

void Install(int signal, void (*handler)(int), struct sigaction& previous) {
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = TerminationSignalSet();
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

CTerminationSignals::CTerminationSignals() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    signalReceived = false;
    wakeDescriptor = fd_;
    for (size_t i = 0; i < std::size(kCaught); ++i) {
        Install(kCaught[i], kCaught[i] == SIGPIPE ? OnBrokenPipe : OnTerminationSignal,
                previous_[i]);
    }
}

CTerminationSignals::~CTerminationSignals() {
    for (size_t i = 0; i < std::size(kCaught); ++i) sigaction(kCaught[i], &previous_[i], nullptr);
    wakeDescriptor = -1;
    close(fd_);
}

const std::atomic<bool>& CTerminationSignals::received() const {
    return signalReceived;
}

void CTerminationSignals::Acknowledge() const {
    uint64_t count = 0;
    // EAGAIN: no signal since the last call.
    [[maybe_unused]] const ssize_t got = read(fd_, &count, sizeof count);
}

}  // namespace pelorane::base
