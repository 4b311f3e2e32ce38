/*
 * Persists the port an inverter last answered on as a small JSON object with a version, a device
 * path and a protocol type. It can also reorder a fresh port list so that this device comes first.
 * Load reads the file with a size cap. A missing file gives no port and no problem. An unreadable,
 * malformed or out-of-range file gives no port and a one-line problem built by Ignored. Save first
 * creates the folder, then writes the whole text through the safe file writer.
 */
#include "controller/PortMemory.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "base/BoundedFile.h"
#include "base/JsonText.h"
#include "base/SafeFileWriter.h"

namespace pelorane::controller {

namespace {

constexpr int kFormatVersion = 1;
// The file holds one device path and a digit, under 200 bytes.
constexpr std::size_t kMaxFileBytes = 64 * 1024;
// PATH_MAX: no device path is longer.
constexpr std::size_t kMaxDevicePath = 4096;

std::string Ignored(const std::string& name, const std::string& why) {
    return "The remembered port in " + name + " is ignored: " + why + ".";
}

RememberedPort PortFromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw base::JsonShapeError("it holds no JSON object");
    // The result is discarded, so only the range check counts: any version from 1 upward reads the
    // same way.
    base::WholeNumber(base::Member(json, "version"), 1, INT_MAX, "its version");
    const nlohmann::json& device = base::Member(json, "device");
    if (!device.is_string() || device.get_ref<const std::string&>().empty() ||
        device.get_ref<const std::string&>().size() > kMaxDevicePath) {
        throw base::JsonShapeError("its device is not a device path");
    }
    return {device.get<std::string>(),
            base::WholeNumber(base::Member(json, "protocolType"), 0, 2, "its protocol type")};
}

}  // namespace

CPortMemory::Loaded CPortMemory::Load() const {
    const base::FileBytes file = base::ReadBoundedFile(file_, {kMaxFileBytes});
    if (file.missing) return {};
    if (!file.ok()) return {std::nullopt, Ignored(file_, file.problem)};
    return FromText(file.bytes, file_);
}

CPortMemory::Loaded CPortMemory::FromText(std::string_view text, const std::string& name) {
    const base::JsonParse parsed = base::ParseJson(text);
    if (!parsed.ok()) return {std::nullopt, Ignored(name, parsed.problem)};
    // Shape errors thrown while reading the object become a problem line instead of leaving
    // FromText.
    try {
        return {PortFromJson(parsed.value), {}};
    } catch (const std::exception& error) {
        return {std::nullopt, Ignored(name, base::JsonErrorText(error))};
    }
}

std::string CPortMemory::Save(const RememberedPort& port) const {
    const std::filesystem::path path(file_);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Creating a folder that already exists sets no error, so only a real failure stops the save.
    if (error) return "Cannot create " + path.parent_path().string() + ": " + error.message();
    const std::string text = nlohmann::json{{"version", kFormatVersion},
                                            {"device", port.device},
                                            {"protocolType", port.protocolType}}
                                 .dump(2) +
                             "\n";
    const base::Status status = base::CSafeFileWriter().Write(path, [&text](base::IByteSink& sink) {
        return sink.Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    });
    // An empty string means the file was written.
    return status.ok() ? std::string() : status.message();
}

void CPortMemory::PreferRemembered(link::PortCatalog& catalog, const RememberedPort& port) {
    auto& entries = catalog.entries;
    const auto at = std::find_if(entries.begin(), entries.end(), [&](const link::PortEntry& entry) {
        return entry.device == port.device;
    });
    if (at == entries.end()) return;
    // Moves only the found entry to the front and keeps the others in order. For example, entries
    // A, B, C with C remembered become C, A, B.
    std::rotate(entries.begin(), at, at + 1);
    // Set only when the device is listed, so an unlisted device leaves the catalog untouched.
    catalog.firstProtocol = port.protocolType;
}

}  // namespace pelorane::controller
