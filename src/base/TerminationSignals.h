#pragma once

#include <atomic>
#include <csignal>
#include <iterator>

namespace pelorane::base {

// While it lives, a termination signal (SignalMask.h) sets received() and makes descriptor()
// readable for an event loop to watch, and SIGPIPE no longer ends the program: a reader that
// went away (standard output piped into `head`) shows as a failed write instead. Handlers
// restart interrupted system calls. A signal that was ignored when the program started
// (nohup, a background job of a script) stays ignored: whoever started it chose so. One at
// a time per process.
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
    static constexpr int kCaught[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE};

    int fd_;
    struct sigaction previous_[std::size(kCaught)];
};

}  // namespace pelorane::base
