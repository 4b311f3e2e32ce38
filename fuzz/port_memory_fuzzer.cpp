// The remembered port's file of arbitrary bytes: a usable port or one line naming the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "controller/PortMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using pelorane::controller::CPortMemory;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CPortMemory::Loaded loaded = CPortMemory::FromText(text, "port.json");
    if (loaded.port.has_value() == !loaded.problem.empty()) std::abort();
    if (loaded.port && (loaded.port->device.empty() || loaded.port->protocolType < 0 ||
                        loaded.port->protocolType > 2)) {
        std::abort();
    }
    if (!loaded.port && loaded.problem.find("port.json") == std::string::npos) std::abort();
    return 0;
}
