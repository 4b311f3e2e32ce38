/*
 * Builds the numbered list of serial ports. It starts with the kernel's tty devices from sysfs
 * that have a device behind them and are not empty 8250 slots, sorted in natural order. User paths
 * follow, first those from the command line, then those from a colon-separated environment value.
 * Add drops repeats and names each new entry COM1, COM2 and so on by its position, and Provider
 * copies the list into a factory that opens a port by that number through termios.
 */
#include "link/PortList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "link/TermiosPort.h"

namespace pelorane::link {
namespace {

namespace fs = std::filesystem;

// "ttyS2" before "ttyS10": runs of digits compare by value.
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA]))) ++endA;
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB]))) ++endB;
            const std::string numberA = a.substr(i, endA - i);
            const std::string numberB = b.substr(j, endB - j);
            const auto trim = [](const std::string& s) {
                const size_t first = s.find_first_not_of('0');
                return first == std::string::npos ? std::string("0") : s.substr(first);
            };
            const std::string valueA = trim(numberA);
            const std::string valueB = trim(numberB);
            // After leading zeros are trimmed, the longer digit string is the larger number: "2"
            // against "10" gives true, so ttyS2 sorts before ttyS10. Runs equal in value, such as
            // "01" and "1", count as equal, and the comparison goes on.
            if (valueA.size() != valueB.size()) return valueA.size() < valueB.size();
            if (valueA != valueB) return valueA < valueB;
            i = endA;
            j = endB;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // When one name runs out, the name with fewer characters left sorts first, so "ttyS" comes
    // before "ttyS0"; two names that match to the end are not less than each other.
    return a.size() - i < b.size() - j;
}

// Ports of the 8250 driver exist for every possible UART; those with no UART behind
// them report type 0.
bool IsPlaceholder(const fs::path& entry) {
    std::ifstream type(entry / "type");
    int uartType = -1;
    // A missing or unreadable type file makes the extraction fail, so such a port is kept.
    return type >> uartType && uartType == 0;
}

std::vector<std::string> KernelSerialDevices(const std::string& sysfsTtyFolder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, a missing folder yields no entries instead of throwing.
    for (const auto& entry : fs::directory_iterator(sysfsTtyFolder, error)) {
        if (!fs::exists(entry.path() / "device", error) || IsPlaceholder(entry.path())) continue;
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end(), NaturalLess);
    return names;
}

std::vector<std::string> SplitPaths(const std::string& paths) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= paths.size()) {
        // find returns npos when no colon is left, and the clamp to the end makes the last part
        // count: "a::b:" gives "a" and "b", since empty parts are skipped.
        const size_t end = std::min(paths.find(':', start), paths.size());
        if (end > start) parts.push_back(paths.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

CPortList CPortList::Scan(const std::string& sysfsTtyFolder,
                          const std::vector<std::string>& addedPaths,
                          const std::string& environmentPaths) {
    CPortList list;
    for (const std::string& name : KernelSerialDevices(sysfsTtyFolder)) list.Add("/dev/" + name);
    for (const std::string& path : addedPaths) list.Add(path);
    for (const std::string& path : SplitPaths(environmentPaths)) list.Add(path);
    return list;
}

CPortList CPortList::FromSystem(const std::vector<std::string>& addedPaths) {
    const char* environment = std::getenv(kEnvironmentVariable);
    return Scan("/sys/class/tty", addedPaths, environment ? environment : "");
}

void CPortList::Add(const std::string& device) {
    const bool known = std::any_of(entries_.begin(), entries_.end(),
                                   [&](const PortEntry& e) { return e.device == device; });
    if (known || device.empty()) return;
    // Numbers follow position in the list, so a repeated or empty path uses up no number.
    entries_.push_back({"COM" + std::to_string(entries_.size() + 1), device});
}

std::optional<std::string> CPortList::DeviceOf(unsigned portNumber) const {
    // Port numbers start at 1; 0 and numbers past the end give no device.
    if (portNumber == 0 || portNumber > entries_.size()) return std::nullopt;
    return entries_[portNumber - 1].device;
}

std::string CPortList::Describe(unsigned portNumber) const {
    const auto device = DeviceOf(portNumber);
    const std::string name = "COM" + std::to_string(portNumber);
    return device ? name + " (" + *device + ")" : name;
}

PortProvider CPortList::Provider() const {
    // The list is captured by copy, so the provider keeps working after this list is changed or
    // gone.
    return [list = *this](unsigned portNumber) -> std::unique_ptr<CPortBackend> {
        const auto device = list.DeviceOf(portNumber);
        // A number with no device gives null, as PortProvider promises.
        if (!device) return nullptr;
        return std::make_unique<CTermiosPort>(*device);
    };
}

}  // namespace pelorane::link
