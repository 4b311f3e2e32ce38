/*
 * Writes a whole buffer to a non-blocking descriptor under one overall deadline: each partial
 * write trims the span, and a refused or interrupted attempt waits on poll for room until that
 * deadline.
 */
#include "link/BoundedWrite.h"

#include <poll.h>

#include <cerrno>

namespace pelorane::link {
namespace {

bool WaitWritable(int fd, std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The remainder is truncated to milliseconds, so under 1 ms left already counts as expired.
    if (left.count() <= 0) return false;
    pollfd wait{fd, POLLOUT, 0};
    // A poll that times out or fails, even by an interrupting signal, ends the write as a
    // time-out.
    return poll(&wait, 1, static_cast<int>(left.count())) > 0;
}

}  // namespace

PortStatus BoundedWrite(int fd, std::span<const uint8_t> bytes, std::chrono::milliseconds limit,
                        const WriteOnce& writeOnce) {
    // Fixed once, so a 500 ms limit bounds the whole buffer, not each attempt.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!bytes.empty()) {
        const ssize_t n = writeOnce(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(n));
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return PortStatus::Failed("WriteFile()", errno);
        } else if (!WaitWritable(fd, deadline)) {
            return PortStatus::Failed("WriteFile()", ETIMEDOUT);
        }
    }
    return PortStatus::Ok();
}

}  // namespace pelorane::link
