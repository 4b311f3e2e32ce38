#pragma once

#include <atomic>
#include <memory>

#include "link/PortBackend.h"

namespace pelorane::sim {

// Two ends of an in-memory serial line: the engine opens one end through the port
// interface, the simulator serves the other. Bytes travel through a socket pair, so the
// engine's end has a real descriptor to poll. Backends made here stay valid after the pair
// is gone; the line then simply stays silent.
class CMemoryPortPair {
public:
    CMemoryPortPair();
    ~CMemoryPortPair();
    CMemoryPortPair(const CMemoryPortPair&) = delete;
    CMemoryPortPair& operator=(const CMemoryPortPair&) = delete;

    // The engine's end. Like a COM port it opens exclusively: a second open fails while
    // the first is open.
    std::unique_ptr<link::CPortBackend> MakeBackend() const;
    // A provider that offers this line as COM portNumber and nothing else.
    link::PortProvider Provider(unsigned portNumber) const;

    // The simulator's end, non-blocking.
    int SimulatorDescriptor() const;

    // An absent port (unplugged adapter) fails to open.
    void SetPresent(bool present);
    // The adapter is pulled while open: the open end reports a hang-up and a device error
    // from now on, and the port is absent until SetPresent(true).
    void HangUp();
    bool EngineOpen() const;
    // The line as the engine last set it up: the port interface always asks for 9600
    // baud 8N1, no flow control, RTS on. Zero baud until the first setup.
    struct LineSettings {
        int baud = 0;
        int dataBits = 0;
        char parity = 'N';
        int stopBits = 0;
        bool rts = false;
    };
    LineSettings lineSettings() const;
    int configureCount() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace pelorane::sim
