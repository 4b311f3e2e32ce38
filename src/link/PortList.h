#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/PortBackend.h"

namespace pelorane::link {

struct PortEntry {
    std::string name;    // "COM1", "COM2", ... in list order, for this run
    std::string device;  // the device path it stands for
};

// The serial ports of this run: the kernel's serial devices in natural order, then the
// paths the user added (command line first, then the environment), each once.
class CPortList {
public:
    static constexpr const char* kEnvironmentVariable = "PELORANE_PORTS";

    static CPortList Scan(const std::string& sysfsTtyFolder,
                          const std::vector<std::string>& addedPaths,
                          const std::string& environmentPaths);
    // /sys/class/tty and PELORANE_PORTS.
    static CPortList FromSystem(const std::vector<std::string>& addedPaths);

    const std::vector<PortEntry>& entries() const { return entries_; }
    std::optional<std::string> DeviceOf(unsigned portNumber) const;
    // Text for a person: "COM3 (/dev/ttyUSB0)".
    std::string Describe(unsigned portNumber) const;
    // Opens ports by number through termios.
    PortProvider Provider() const;

private:
    void Add(const std::string& device);

    std::vector<PortEntry> entries_;
};

}  // namespace pelorane::link
