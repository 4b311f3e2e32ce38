/*
 * Builds an in-memory serial line on a Unix socket pair: CMemoryPort wraps the engine end as a
 * port backend, and the simulator uses the other descriptor directly. All backends share one
 * Shared block through shared_ptr, and that block closes the descriptors only when its last holder
 * goes. Opening is exclusive through the engineOpen flag. HangUp bumps a generation counter; a
 * backend that remembered an older generation then reports EIO and polls the always-readable
 * eventfd. Failure labels use the names of the Win32 calls a COM port would report.
 */
#include "sim/MemoryPortPair.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "link/BoundedWrite.h"

namespace pelorane::sim {

struct CMemoryPortPair::Shared {
    int engineFd = -1;
    int simFd = -1;
    int hangUpFd = -1;  // always readable, polled by an end that was hung up
    // Incremented only by HangUp; backends compare it with the value they saw at Open.
    std::atomic<int> generation{0};
    std::atomic<bool> present{true};
    std::atomic<bool> engineOpen{false};
    // Counts Configure calls across all backends.
    std::atomic<int> configured{0};
    std::atomic<bool> lineSet{false};

    ~Shared() {
        close(engineFd);
        close(simFd);
        close(hangUpFd);
    }

    // Bytes that arrive while the port is closed reach no one.
    void Drain() const {
        uint8_t buffer[256];
        while (recv(engineFd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
    }
};

namespace {

using link::PortStatus;

class CMemoryPort final : public link::CPortBackend {
public:
    explicit CMemoryPort(std::shared_ptr<CMemoryPortPair::Shared> shared)
        : shared_(std::move(shared)) {}
    ~CMemoryPort() override { Close(); }

    // The compare-exchange makes only one backend among all those sharing this block hold the
    // engine end. Stale bytes the simulator sent while the port was closed are discarded. Because
    // HangUp also clears present, reopening after a hang-up fails until SetPresent(true).
    PortStatus Open() override {
        if (!shared_->present) return PortStatus::Failed("CreateFile()", ENOENT);
        bool expected = false;
        if (open_ || !shared_->engineOpen.compare_exchange_strong(expected, true)) {
            return PortStatus::Failed("CreateFile()", EBUSY);
        }
        open_ = true;
        generation_ = shared_->generation;
        shared_->Drain();
        return PortStatus::Ok();
    }

    PortStatus Configure() override {
        // Only records the setup; the socket has no line settings.
        if (!open_) return PortStatus::Failed("SetCommState()", EBADF);
        shared_->lineSet = true;
        ++shared_->configured;
        return PortStatus::Ok();
    }

    void Close() override {
        if (!open_) return;
        open_ = false;
        shared_->engineOpen = false;
    }

    bool IsOpen() const override { return open_; }
    int Descriptor() const override {
        if (!open_) return -1;
        // The eventfd stays readable, so a poller wakes at once after a hang-up and then meets EIO
        // in QueuedBytes or Write.
        return HungUp() ? shared_->hangUpFd : shared_->engineFd;
    }

    PortStatus Purge(bool receive, bool) override {
        if (!open_) return PortStatus::Failed("PurgeComm()", EBADF);
        if (receive) shared_->Drain();
        return PortStatus::Ok();
    }

    PortStatus QueuedBytes(std::size_t& count) override {
        int queued = 0;
        if (HungUp()) return PortStatus::Failed("ClearCommError()", EIO);
        if (!open_ || ioctl(shared_->engineFd, FIONREAD, &queued) != 0) {
            return PortStatus::Failed("ClearCommError()", open_ ? errno : EBADF);
        }
        count = queued > 0 ? static_cast<std::size_t>(queued) : 0;
        return PortStatus::Ok();
    }

    PortStatus ReadByte(uint8_t& byte, bool& got) override {
        got = false;
        if (!open_) return PortStatus::Failed("ReadFile()", EBADF);
        const ssize_t n = recv(shared_->engineFd, &byte, 1, MSG_DONTWAIT);
        got = n == 1;
        // EAGAIN and EINTR just mean no byte is ready: got stays false and the status is Ok.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return PortStatus::Failed("ReadFile()", errno);
        return PortStatus::Ok();
    }

    PortStatus Write(std::span<const uint8_t> bytes, std::chrono::milliseconds limit) override {
        if (!open_) return PortStatus::Failed("WriteFile()", EBADF);
        if (HungUp()) return PortStatus::Failed("WriteFile()", EIO);
        // send, not write: a simulator that has gone away must not raise SIGPIPE.
        return link::BoundedWrite(shared_->engineFd, bytes, limit,
                                  [](int fd, const void* data, size_t size) {
                                      return send(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
                                  });
    }

private:
    bool HungUp() const { return open_ && generation_ != shared_->generation; }

    std::shared_ptr<CMemoryPortPair::Shared> shared_;
    bool open_ = false;
    int generation_ = 0;
};

}  // namespace

// The eventfd starts at 1 and is never read, which keeps it readable. Only the simulator end is
// set non-blocking; the engine end uses MSG_DONTWAIT on each call.
CMemoryPortPair::CMemoryPortPair() : shared_(std::make_shared<Shared>()) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        throw std::system_error(errno, std::generic_category(), "socketpair");
    }
    shared_->engineFd = fds[0];
    shared_->simFd = fds[1];
    shared_->hangUpFd = eventfd(1, EFD_CLOEXEC);
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
}

CMemoryPortPair::~CMemoryPortPair() = default;

std::unique_ptr<link::CPortBackend> CMemoryPortPair::MakeBackend() const {
    return std::make_unique<CMemoryPort>(shared_);
}

link::PortProvider CMemoryPortPair::Provider(unsigned portNumber) const {
    return [shared = shared_, portNumber](unsigned n) -> std::unique_ptr<link::CPortBackend> {
        // Any other port number gets no backend.
        if (n != portNumber) return nullptr;
        return std::make_unique<CMemoryPort>(shared);
    };
}

int CMemoryPortPair::SimulatorDescriptor() const {
    return shared_->simFd;
}

void CMemoryPortPair::SetPresent(bool present) {
    shared_->present = present;
}

void CMemoryPortPair::HangUp() {
    // Marking the port absent makes any later Open fail with ENOENT.
    shared_->present = false;
    ++shared_->generation;
}

bool CMemoryPortPair::EngineOpen() const {
    return shared_->engineOpen;
}

CMemoryPortPair::LineSettings CMemoryPortPair::lineSettings() const {
    if (!shared_->lineSet) return {};
    // Fixed values, not read from the socket: only whether Configure ran is stored.
    return {9600, 8, 'N', 1, true};
}

int CMemoryPortPair::configureCount() const {
    return shared_->configured;
}

}  // namespace pelorane::sim
