#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace pelorane::workbook {

// What a child process may cost the reader.
struct ChildLimits {
    // From the start of the child until it is gone, however its bytes come.
    std::chrono::milliseconds deadline;
    // Bytes taken from the child; more ends the read.
    std::size_t maxBytes;
    // Address space the child may add to what it has at the fork; 0 leaves it unbounded.
    std::size_t addressSpace;
};

struct ChildOutcome {
    enum class End {
        Complete,     // the child wrote its bytes and ended normally
        NotStarted,   // no pipe or no process
        TooSlow,      // the deadline passed; the child was killed
        TooMuch,      // it sent more than maxBytes; the child was killed
        OutOfMemory,  // it needed more memory than it may have
        Failed,       // it ended with an exception, an exit code or a signal
    };
    End end = End::NotStarted;
    std::string bytes;   // what the child wrote (Complete only)
    std::string detail;  // for the error text: what happened, in a few words
};

// Runs `work` in a child process; `work` writes its result to the descriptor it is given.
// The child ends with _exit whatever `work` does, an exception included, so it never runs
// the caller's code after the fork. The child only allocates, reads files and writes to
// the pipe before _exit, which stays safe after a fork from a process with other threads.
ChildOutcome RunInChild(const std::function<void(int fd)>& work, const ChildLimits& limits);

// Writes all of `bytes` to `fd`; false when the pipe is closed or broken.
bool WriteAll(int fd, const std::string& bytes);

}  // namespace pelorane::workbook
