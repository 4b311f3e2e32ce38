/*
 * Implements the port backend on a non-blocking POSIX descriptor. Open takes the device for this
 * process alone. Configure sets raw 9600 baud, 8 data bits, no parity, one stop bit and no flow
 * control, then raises RTS. The read calls return at once, and Write hands the bytes to
 * BoundedWrite with the caller's time limit. Configure and the I/O calls use fd_ as it stands, so
 * Open must succeed first. Each failure comes back as a PortStatus carrying an operation name and
 * an errno value.
 */
#include "link/TermiosPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "link/BoundedWrite.h"

namespace pelorane::link {

CTermiosPort::CTermiosPort(std::string devicePath) : devicePath_(std::move(devicePath)) {}

CTermiosPort::~CTermiosPort() {
    Close();
}

PortStatus CTermiosPort::Open() {
    // Closing first means reopening releases the previous descriptor and its lock.
    Close();
    // O_NOCTTY stops the device from becoming the controlling terminal, and O_NONBLOCK stops open
    // from waiting for carrier.
    const int fd = open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return PortStatus::Failed("CreateFile()", errno);
    int error = 0;
    // Rejects a regular file or any other non-terminal with ENOTTY before taking any lock.
    if (!isatty(fd)) {
        error = ENOTTY;
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Exclusive like a COM port: another program (or another instance) holding the
        // line makes it busy. TIOCEXCL alone does not stop root, the lock covers that.
        error = errno == EWOULDBLOCK ? EBUSY : errno;
    } else if (ioctl(fd, TIOCEXCL) != 0) {
        error = errno;
    }
    if (error != 0) {
        // Closing the rejected descriptor also drops its flock, and fd_ stays -1.
        close(fd);
        return PortStatus::Failed("CreateFile()", error);
    }
    fd_ = fd;
    return PortStatus::Ok();
}

PortStatus CTermiosPort::Configure() {
    termios line{};
    if (tcgetattr(fd_, &line) != 0) return PortStatus::Failed("GetCommState()", errno);
    cfmakeraw(&line);
    // cfmakeraw already sets CS8 and clears PARENB; this also clears CSTOPB and CRTSCTS. CLOCAL
    // ignores the modem lines and CREAD turns the receiver on.
    line.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE | CRTSCTS);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    // Reads return at once with whatever is queued.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    // The same speed in both directions.
    if (cfsetispeed(&line, B9600) != 0 || cfsetospeed(&line, B9600) != 0) {
        return PortStatus::Failed("BuildCommDCB()", errno);
    }
    if (tcsetattr(fd_, TCSANOW, &line) != 0) return PortStatus::Failed("SetCommState()", errno);
    // RS-485 adapters take their direction from RTS. Pseudo-terminals have no modem lines.
    const int rts = TIOCM_RTS;
    // TIOCMBIS raises only the RTS bit; ENOTTY and EINVAL from a pseudo-terminal count as success.
    if (ioctl(fd_, TIOCMBIS, &rts) != 0 && errno != ENOTTY && errno != EINVAL) {
        return PortStatus::Failed("SetCommState()", errno);
    }
    return PortStatus::Ok();
}

void CTermiosPort::Close() {
    if (fd_ < 0) return;
    // Clears exclusive mode before closing; the result is ignored, and close drops the flock.
    ioctl(fd_, TIOCNXCL);
    close(fd_);
    fd_ = -1;
}

PortStatus CTermiosPort::Purge(bool receive, bool transmit) {
    if (!receive && !transmit) return PortStatus::Ok();
    // For example, receive alone gives TCIFLUSH and both give TCIOFLUSH.
    const int which = receive && transmit ? TCIOFLUSH : receive ? TCIFLUSH : TCOFLUSH;
    if (tcflush(fd_, which) != 0) return PortStatus::Failed("PurgeComm()", errno);
    return PortStatus::Ok();
}

PortStatus CTermiosPort::QueuedBytes(std::size_t& count) {
    int queued = 0;
    if (ioctl(fd_, FIONREAD, &queued) != 0) return PortStatus::Failed("ClearCommError()", errno);
    // A negative count is reported as zero.
    count = queued > 0 ? static_cast<std::size_t>(queued) : 0;
    return PortStatus::Ok();
}

PortStatus CTermiosPort::ReadByte(uint8_t& byte, bool& got) {
    // With VMIN and VTIME at 0 and O_NONBLOCK, an empty queue gives 0 or EAGAIN: got is false and
    // the status is Ok, the same as after EINTR.
    const ssize_t n = read(fd_, &byte, 1);
    got = n == 1;
    if (n < 0 && errno != EAGAIN && errno != EINTR) return PortStatus::Failed("ReadFile()", errno);
    return PortStatus::Ok();
}

PortStatus CTermiosPort::Write(std::span<const uint8_t> bytes, std::chrono::milliseconds limit) {
    return BoundedWrite(fd_, bytes, limit, [](int fd, const void* data, size_t size) {
        return write(fd, data, size);
    });
}

}  // namespace pelorane::link
