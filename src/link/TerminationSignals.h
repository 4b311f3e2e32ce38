#pragma once

#include <atomic>

namespace pelorane::link {

// While it lives, a termination signal (SignalMask.h) sets received() and makes descriptor()
// readable for an event loop to watch, and SIGPIPE no longer ends the program: a reader that
// went away (standard output piped into `head`) shows as a failed write instead. Handlers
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
