#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "link/PortCatalog.h"

namespace pelorane::controller {

// The port and protocol type on which an inverter answered last.
struct RememberedPort {
    std::string device;
    int protocolType = -1;

    bool operator==(const RememberedPort&) const = default;
};

// Keeps the port that answered between runs, so that the next search tries it first: a
// small JSON file in the program's data folder, replaced whole on each save.
class CPortMemory {
public:
    explicit CPortMemory(std::string file) : file_(std::move(file)) {}

    struct Loaded {
        std::optional<RememberedPort> port;  // nothing: no port was kept, or the file is unusable
        std::string problem;                 // one line naming a file that is there but unusable
    };
    // Without a port the search takes the ports in their usual order.
    Loaded Load() const;
    // The file's text; `name` is the file named in the problem.
    static Loaded FromText(std::string_view text, const std::string& name);
    // Empty when saved, otherwise a message naming the file.
    std::string Save(const RememberedPort& port) const;

    // Puts the remembered device first with its protocol type; a device the system no
    // longer lists changes nothing.
    static void PreferRemembered(link::PortCatalog& catalog, const RememberedPort& port);

private:
    std::string file_;
};

}  // namespace pelorane::controller
