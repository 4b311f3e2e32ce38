/*
 * Declares the termios backend, which owns one descriptor (-1 while closed) that the destructor
 * closes.
 */
#pragma once

#include <string>

#include "link/PortBackend.h"

namespace pelorane::link {

// A serial device (or pseudo-terminal) through POSIX termios, non-blocking.
class CTermiosPort final : public CPortBackend {
public:
    // Only stores the path; nothing is opened until Open.
    explicit CTermiosPort(std::string devicePath);
    ~CTermiosPort() override;

    PortStatus Open() override;
    PortStatus Configure() override;
    void Close() override;
    // Both read fd_, so Descriptor gives -1 while the port is closed.
    bool IsOpen() const override { return fd_ >= 0; }
    int Descriptor() const override { return fd_; }
    PortStatus Purge(bool receive, bool transmit) override;
    PortStatus QueuedBytes(std::size_t& count) override;
    PortStatus ReadByte(uint8_t& byte, bool& got) override;
    PortStatus Write(std::span<const uint8_t> bytes, std::chrono::milliseconds limit) override;

    const std::string& devicePath() const { return devicePath_; }

private:
    std::string devicePath_;
    int fd_ = -1;
};

}  // namespace pelorane::link
