#include "publish/PublisherSettings.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace pelorane::publish {
namespace {

// The first line, without its line end; the error names the file, never its content.
std::optional<std::string> ReadPassword(const std::string& path, std::string& error) {
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) {
        error = "Cannot read the MQTT password file " + path +
                (errno ? ": " + std::string(std::strerror(errno)) : std::string(" (empty)"));
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

PublisherChoice ChoosePublisher(const MqttOptions& options, const char* environmentPassword) {
    if (options.url.empty()) return {};
    const MqttUrlParse parsed = ParseMqttUrl(options.url);
    if (!parsed.error.empty()) return {std::nullopt, parsed.error};
    CMqttPublisher::Settings settings;
    settings.url = parsed.url;
    settings.caFile = options.caFile;
    settings.topicPrefix = options.topicPrefix;
    settings.queueBound = static_cast<size_t>(options.queueBound);
    if (!settings.caFile.empty() && !settings.url.tls) {
        return {std::nullopt, "--mqtt-ca goes with an mqtts:// URL"};
    }
    if (!options.passwordFile.empty()) {
        if (settings.url.user.empty()) {
            return {std::nullopt, "--mqtt-password-file: a password needs a user name in the "
                                  "URL, as in mqtt://user@host"};
        }
        std::string error;
        errno = 0;
        settings.password = ReadPassword(options.passwordFile, error);
        if (!settings.password) return {std::nullopt, error};
    } else if (environmentPassword && !settings.url.user.empty()) {
        settings.password = environmentPassword;
    }
    return {settings, {}};
}

}  // namespace pelorane::publish
