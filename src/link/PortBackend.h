#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "link/PortStatus.h"

namespace pelorane::link {

// One serial line as the engine sees it. The platform code (termios, an in-memory pair
// for tests, later Win32) lives behind this and nowhere else. Calls are serialised by the
// engine's port lock; only Descriptor() is read without it, to wait on.
class CPortBackend {
public:
    virtual ~CPortBackend() = default;

    // Exclusive open of an existing device. A device that is absent, busy or not allowed
    // fails with its errno ("CreateFile()"); no error box is shown for that, discovery says
    // it in its list and moves on.
    virtual PortStatus Open() = 0;
    // 9600 baud 8N1, no flow control, RTS on, reads that return at once with what is
    // queued. Stops at the first failing step and names it.
    virtual PortStatus Configure() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // A descriptor that polls readable while received bytes are queued, or -1 when closed.
    virtual int Descriptor() const = 0;
    virtual PortStatus Purge(bool receive, bool transmit) = 0;
    virtual PortStatus QueuedBytes(std::size_t& count) = 0;
    // Reads at most one byte; got is false when none was queued.
    virtual PortStatus ReadByte(uint8_t& byte, bool& got) = 0;
    // Writes every byte or fails once the time limit has passed.
    virtual PortStatus Write(std::span<const uint8_t> bytes, std::chrono::milliseconds limit) = 0;
};

// Makes the backend for port number n (COM n); null when the number names no port.
using PortProvider = std::function<std::unique_ptr<CPortBackend>(unsigned portNumber)>;

}  // namespace pelorane::link
