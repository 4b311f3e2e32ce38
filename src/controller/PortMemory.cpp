#include "controller/PortMemory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "recording/SafeFileWriter.h"

namespace pelorane::controller {

namespace {
constexpr int kFormatVersion = 1;
}

std::optional<RememberedPort> CPortMemory::Load() const {
    std::ifstream in(file_);
    if (!in) return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || json.value("version", 0) < 1) return std::nullopt;
    const auto device = json.find("device");
    const auto type = json.find("protocolType");
    if (device == json.end() || !device->is_string() || type == json.end() || !type->is_number_integer()) {
        return std::nullopt;
    }
    RememberedPort port{device->get<std::string>(), type->get<int>()};
    if (port.device.empty() || port.protocolType < 0 || port.protocolType > 2) return std::nullopt;
    return port;
}

std::string CPortMemory::Save(const RememberedPort& port) const {
    const std::filesystem::path path(file_);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return "Cannot create " + path.parent_path().string() + ": " + error.message();
    const std::string text =
        nlohmann::json{{"version", kFormatVersion}, {"device", port.device}, {"protocolType", port.protocolType}}
            .dump(2) + "\n";
    const recording::Status status =
        recording::CSafeFileWriter().Write(path, [&text](recording::IByteSink& sink) {
            return sink.Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        });
    return status.ok() ? std::string() : status.message();
}

void CPortMemory::PreferRemembered(PortCatalog& catalog, const RememberedPort& port) {
    auto& entries = catalog.entries;
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [&](const link::PortEntry& entry) { return entry.device == port.device; });
    if (at == entries.end()) return;
    std::rotate(entries.begin(), at, at + 1);
    catalog.firstProtocol = port.protocolType;
}

}  // namespace pelorane::controller
