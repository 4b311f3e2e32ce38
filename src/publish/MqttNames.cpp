/*
 * Checks MQTT names a user chooses and returns a sentence naming the first problem, or an empty
 * string when the name is usable. NameProblem holds the checks both kinds share: topic length,
 * NUL, and the library's UTF-8 check. Each public function adds its own rules and wraps the reason
 * with a quoted, shortened copy of the name.
 */
#include "publish/MqttNames.h"

#include <mosquitto.h>

#include "publish/Topics.h"

namespace pelorane::publish {
namespace {

// A length field of two bytes.
constexpr std::size_t kMaxNameBytes = 65535;

// The start of a name too long to show whole.
std::string Shown(const std::string& name) {
    constexpr std::size_t kShown = 40;
    // A name longer than 40 bytes is shown as its first 40 bytes followed by "...".
    return "\"" + (name.size() > kShown ? name.substr(0, kShown) + "..." : name) + "\"";
}

// What every MQTT name must be; `length` is the longest topic the name goes into.
std::string NameProblem(const std::string& name, std::size_t length) {
    if (length > kMaxNameBytes) {
        return "it makes topics of " + std::to_string(length) + " bytes; MQTT allows " +
               std::to_string(kMaxNameBytes);
    }
    if (name.find('\0') != std::string::npos) return "it holds a NUL character";
    if (mosquitto_validate_utf8(name.data(), static_cast<int>(name.size())) != MOSQ_ERR_SUCCESS) {
        return "it is not valid UTF-8 text, or it holds control characters";
    }
    return {};
}

}  // namespace

std::string TopicPrefixProblem(const std::string& prefix) {
    // An empty prefix is accepted.
    if (prefix.empty()) return {};
    // The length is measured on the availability topic this prefix makes with an empty serial
    // number.
    std::string why = NameProblem(prefix, Topics::For(prefix, "").Availability().size());
    if (why.empty() && prefix.find_first_of("+#") != std::string::npos) {
        why = "it holds '+' or '#', which are wildcards of subscriptions, not parts of a topic";
    }
    if (why.empty() && prefix.front() == '$')
        why = "topics beginning with '$' belong to the broker";
    return why.empty() ? why : "The MQTT topic prefix " + Shown(prefix) + " cannot be used: " + why;
}

std::string ClientIdProblem(const std::string& clientId) {
    std::string why = NameProblem(clientId, clientId.size());
    // Checked after NameProblem, so an empty id passes the byte checks and is refused here.
    if (why.empty() && clientId.empty()) why = "it is empty";
    return why.empty() ? why : "The MQTT client id " + Shown(clientId) + " cannot be used: " + why;
}

}  // namespace pelorane::publish
