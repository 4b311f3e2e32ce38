#include "link/EventFd.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace pelorane::link {

CEventFd::CEventFd() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

CEventFd::~CEventFd() {
    close(fd_);
}

void CEventFd::Set() {
    const uint64_t one = 1;
    // Only fails when the counter is saturated, and then the event is set anyway.
    [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
}

void CEventFd::Reset() {
    uint64_t count = 0;
    // EAGAIN means it was not set: nothing to clear.
    [[maybe_unused]] const ssize_t got = read(fd_, &count, sizeof count);
}

}  // namespace pelorane::link
