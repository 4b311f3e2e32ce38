#include "publish/PublisherSettings.h"

#include "base/BoundedFile.h"
#include "publish/MqttNames.h"

namespace pelorane::publish {
namespace {

// A password is one line; a pipe is taken too, for a password handed over by <(...).
constexpr base::FileLimit kPasswordFile{64 * 1024, true};

// The system's whole bundle of CA certificates is about 200 KB.
constexpr base::FileLimit kCaFile{4 * 1024 * 1024};

// The first line, without its line end; the error names the file, never its content.
std::optional<std::string> ReadPassword(const std::string& path, std::string& error) {
    const base::FileBytes file = base::ReadBoundedFile(path, kPasswordFile);
    if (!file.ok() || file.bytes.empty()) {
        error = "Cannot read the MQTT password file " + path + ": " +
                (file.ok() ? "it is empty" : file.problem);
        return std::nullopt;
    }
    std::string line = file.bytes.substr(0, file.bytes.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

PublisherChoice ChoosePublisher(const MqttOptions& options, const char* environmentPassword) {
    if (options.url.empty()) return {};
    const MqttUrlParse parsed = ParseMqttUrl(options.url);
    if (!parsed.error.empty()) return {std::nullopt, parsed.error};
    const std::string prefixProblem = TopicPrefixProblem(options.topicPrefix);
    if (!prefixProblem.empty()) return {std::nullopt, prefixProblem};
    CMqttPublisher::Settings settings;
    settings.url = parsed.url;
    settings.caFile = options.caFile;
    settings.topicPrefix = options.topicPrefix;
    settings.queueBound = static_cast<size_t>(options.queueBound);
    if (!settings.caFile.empty() && !settings.url.tls) {
        return {std::nullopt, "--mqtt-ca goes with an mqtts:// URL"};
    }
    // The TLS library reads the file whole; a missing one is said when the client is made.
    const base::FileBytes ca =
        settings.caFile.empty() ? base::FileBytes{} : base::CheckFile(settings.caFile, kCaFile);
    if (!ca.ok() && !ca.missing) {
        return {std::nullopt,
                "--mqtt-ca: the CA file " + settings.caFile + " cannot be used: " + ca.problem};
    }
    if (!options.passwordFile.empty()) {
        if (settings.url.user.empty()) {
            return {std::nullopt,
                    "--mqtt-password-file: a password needs a user name in the "
                    "URL, as in mqtt://user@host"};
        }
        std::string error;
        settings.password = ReadPassword(options.passwordFile, error);
        if (!settings.password) return {std::nullopt, error};
    } else if (environmentPassword && !settings.url.user.empty()) {
        settings.password = environmentPassword;
    }
    return {settings, {}};
}

}  // namespace pelorane::publish
