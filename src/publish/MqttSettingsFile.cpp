#include "publish/MqttSettingsFile.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "recording/SafeFileWriter.h"

namespace pelorane::publish {
namespace {

constexpr int kFormatVersion = 1;

// Leaves `value` as it is when the member is missing; false when it is there but no string.
bool ReadText(const nlohmann::json& json, const char* key, std::string& value) {
    const auto member = json.find(key);
    if (member == json.end()) return true;
    if (!member->is_string()) return false;
    value = member->get<std::string>();
    return true;
}

std::optional<SavedMqttSettings> FromJson(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    const auto version = json.find("version");
    if (version == json.end() || !version->is_number_integer() || version->get<int>() < 1) return std::nullopt;
    SavedMqttSettings settings;
    const auto enabled = json.find("enabled");
    if (enabled == json.end() || !enabled->is_boolean()) return std::nullopt;
    settings.enabled = enabled->get<bool>();
    MqttOptions& options = settings.options;
    if (!ReadText(json, "url", options.url) || !ReadText(json, "caFile", options.caFile) ||
        !ReadText(json, "passwordFile", options.passwordFile) ||
        !ReadText(json, "topicPrefix", options.topicPrefix)) {
        return std::nullopt;
    }
    const auto bound = json.find("queueBound");
    if (bound != json.end()) {
        if (!bound->is_number_integer() || bound->get<int>() < 1) return std::nullopt;
        options.queueBound = bound->get<int>();
    }
    return settings;
}

}  // namespace

std::string CMqttSettingsFile::DefaultPath(const char* configHome, const char* home) {
    std::filesystem::path folder;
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
    std::ifstream in(file_);
    if (!in) return {};
    const std::optional<SavedMqttSettings> settings =
        FromJson(nlohmann::json::parse(in, nullptr, false));
    if (!settings) return {std::nullopt, "The MQTT settings in " + file_ + " cannot be read; publishing is off"};
    return {settings, {}};
}

std::string CMqttSettingsFile::Save(const SavedMqttSettings& settings) const {
    const std::filesystem::path path(file_);
    std::error_code error;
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
                                 .dump(2) + "\n";
    const recording::Status status =
        recording::CSafeFileWriter().Write(path, [&text](recording::IByteSink& sink) {
            return sink.Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        });
    return status.ok() ? std::string() : status.message();
}

PublisherChoice ChooseWindowPublisher(const MqttOptions& commandLine,
                                      const std::optional<SavedMqttSettings>& saved,
                                      const char* environmentPassword) {
    if (!commandLine.url.empty()) return ChoosePublisher(commandLine, environmentPassword);
    if (!saved || !saved->enabled) return {};
    return ChoosePublisher(saved->options, environmentPassword);
}

}  // namespace pelorane::publish
