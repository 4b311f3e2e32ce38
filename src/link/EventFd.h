#pragma once

namespace pelorane::link {

// A manual-reset event that poll() can wait on: readable from Set() until Reset().
class CEventFd {
public:
    CEventFd();  // throws std::system_error when the process has no descriptor left
    ~CEventFd();
    CEventFd(const CEventFd&) = delete;
    CEventFd& operator=(const CEventFd&) = delete;

    void Set();
    void Reset();
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace pelorane::link
