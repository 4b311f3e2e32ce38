/*
 * Reads and writes the saved MQTT settings as a small JSON file, and chooses the publisher for the
 * window. Load reads at most 64 KiB and treats a missing file as no settings and no message;
 * otherwise FromText parses the text and FromJson checks its shape. Any read, parse or shape
 * failure becomes one message saying publishing is off, rather than an exception. Save creates the
 * folder and writes every field plus the format version through CSafeFileWriter.
 * ChooseWindowPublisher lets a URL given on the command line take precedence over the saved file.
 */
#include "publish/MqttSettingsFile.h"

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "base/BoundedFile.h"
#include "base/JsonText.h"
#include "base/SafeFileWriter.h"

namespace pelorane::publish {
namespace {

// Written by Save; FromJson only requires a whole number from 1 to INT_MAX, so it accepts any
// version in that range.
constexpr int kFormatVersion = 1;
// The file holds a URL, two paths and a prefix: under a kilobyte.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// Leaves `value` as it is when the member is missing.
void ReadText(const nlohmann::json& json, const char* key, std::string& value) {
    const nlohmann::json& member = base::Member(json, key);
    // A missing or null member keeps the default; any other non-text value throws a
    // JsonShapeError, which FromText turns into its message.
    if (member.is_null()) return;
    if (!member.is_string()) throw base::JsonShapeError(std::string("its ") + key + " is not text");
    value = member.get<std::string>();
}

SavedMqttSettings FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw base::JsonShapeError("it holds no JSON object");
    base::WholeNumber(base::Member(json, "version"), 1, INT_MAX, "its version");
    SavedMqttSettings settings;
    const nlohmann::json& enabled = base::Member(json, "enabled");
    // Unlike the text members, enabled has no default: it must be present and be true or false.
    if (!enabled.is_boolean()) throw base::JsonShapeError("its enabled is not true or false");
    settings.enabled = enabled.get<bool>();
    MqttOptions& options = settings.options;
    ReadText(json, "url", options.url);
    ReadText(json, "caFile", options.caFile);
    ReadText(json, "passwordFile", options.passwordFile);
    ReadText(json, "topicPrefix", options.topicPrefix);
    const nlohmann::json& bound = base::Member(json, "queueBound");
    // Optional: when present, it must be a whole number from 1 to INT_MAX.
    if (!bound.is_null())
        options.queueBound = base::WholeNumber(bound, 1, INT_MAX, "its queueBound");
    return settings;
}

std::string Unusable(const std::string& name, const std::string& why) {
    return "The MQTT settings in " + name + " cannot be used (" + why + "); publishing is off";
}

}  // namespace

std::string CMqttSettingsFile::DefaultPath(const char* configHome, const char* home) {
    std::filesystem::path folder;
    // With configHome unset and home "/h", the path is "/h/.config/pelorane/mqtt.json"; with
    // neither set, the result is empty.
    if (configHome && *configHome) {
        folder = configHome;
    } else if (home && *home) {
        folder = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return (folder / "pelorane" / "mqtt.json").string();
}

CMqttSettingsFile::Loaded CMqttSettingsFile::Load() const {
    const base::FileBytes file = base::ReadBoundedFile(file_, {kMaxFileBytes});
    // No settings and an empty problem, so the caller says nothing.
    if (file.missing) return {};
    if (!file.ok()) return {std::nullopt, Unusable(file_, file.problem)};
    return FromText(file.bytes, file_);
}

CMqttSettingsFile::Loaded CMqttSettingsFile::FromText(std::string_view text,
                                                      const std::string& name) {
    const base::JsonParse parsed = base::ParseJson(text);
    if (!parsed.ok()) return {std::nullopt, Unusable(name, parsed.problem)};
    try {
        return {FromJson(parsed.value), {}};
    } catch (const std::exception& error) {
        return {std::nullopt, Unusable(name, base::JsonErrorText(error))};
    }
}

std::string CMqttSettingsFile::Save(const SavedMqttSettings& settings) const {
    const std::filesystem::path path(file_);
    std::error_code error;
    // The error_code form does not throw, and a folder that already exists is no error.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return "Cannot create " + path.parent_path().string() + ": " + error.message();
    const MqttOptions& options = settings.options;
    const std::string text = nlohmann::json{{"version", kFormatVersion},
                                            {"enabled", settings.enabled},
                                            {"url", options.url},
                                            {"caFile", options.caFile},
                                            {"passwordFile", options.passwordFile},
                                            {"topicPrefix", options.topicPrefix},
                                            {"queueBound", options.queueBound}}
                                 .dump(2) +
                             "\n";
    const base::Status status = base::CSafeFileWriter().Write(path, [&text](base::IByteSink& sink) {
        return sink.Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    });
    // An empty string means the file was written.
    return status.ok() ? std::string() : status.message();
}

PublisherChoice ChooseWindowPublisher(const MqttOptions& commandLine,
                                      const std::optional<SavedMqttSettings>& saved,
                                      const char* environmentPassword) {
    // A command-line URL wins even when the saved settings are disabled; otherwise saved settings
    // are used only when enabled, and the default choice is returned when there are none.
    if (!commandLine.url.empty()) return ChoosePublisher(commandLine, environmentPassword);
    if (!saved || !saved->enabled) return {};
    return ChoosePublisher(saved->options, environmentPassword);
}

}  // namespace pelorane::publish
