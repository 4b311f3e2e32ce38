#include "publish/MqttUrl.h"

#include <charconv>

namespace pelorane::publish {
namespace {

constexpr int kPlainPort = 1883;
constexpr int kTlsPort = 8883;

MqttUrlParse Refused(const std::string& why) {
    return {{}, "--mqtt: " + why};
}

// The authority after the scheme: [user@]host[:port], with [v6 address] allowed for host.
MqttUrlParse ParseAuthority(std::string rest, MqttUrl url) {
    // The last '@' splits user from host. A ':' in the user part means a password was typed, so it
    // is refused.
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        url.user = rest.substr(0, at);
        rest = rest.substr(at + 1);
        if (url.user.find(':') != std::string::npos) {
            return Refused(
                "no password in the URL; give it in PELORANE_MQTT_PASSWORD or "
                "with --mqtt-password-file FILE");
        }
        if (url.user.empty()) return Refused("the user name before @ is empty");
    }
    // Without brackets the host ends at the last ':', so "broker:1884" gives host "broker" and
    // port 1884. With no ':', the host is the whole rest.
    size_t colon = rest.rfind(':');
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos) return Refused("unclosed [ in the host");
        url.host = rest.substr(1, close - 1);
        // For "[::1]:8884", close is 4 and rest[5] is ':', so colon becomes 5 and the host is
        // "::1". A bare "[::1]" keeps the default port.
        colon = close + 1 < rest.size() && rest[close + 1] == ':' ? close + 1 : std::string::npos;
        if (colon == std::string::npos && close + 1 != rest.size()) {
            return Refused("unexpected text after the host");
        }
    } else {
        url.host = rest.substr(0, colon);
    }
    if (url.host.empty()) return Refused("the URL names no host");
    if (colon != std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        int value = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // An empty port ("host:") and a signed or trailing-text one both fail here, as well as
        // out-of-range values.
        if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
            // Not repeated: a mistyped URL may hold a password here.
            return Refused("the port must be a number from 1 to 65535");
        }
        url.port = value;
    }
    return {url, {}};
}

}  // namespace

std::string MqttUrl::Endpoint() const {
    // A host holding ':' can only be a v6 address, so it is bracketed again: "::1" with port 8884
    // gives "[::1]:8884".
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

MqttUrlParse ParseMqttUrl(const std::string& text) {
    MqttUrl url;
    std::string rest;
    if (text.rfind("mqtt://", 0) == 0) {
        rest = text.substr(7);
        url.port = kPlainPort;
    } else if (text.rfind("mqtts://", 0) == 0) {
        rest = text.substr(8);
        url.tls = true;
        url.port = kTlsPort;
    } else {
        return Refused("the URL must start with mqtt:// or mqtts://");
    }
    // One trailing '/' is allowed. "host//" still keeps a '/' and is refused as a path.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.find('/') != std::string::npos) return Refused("the URL takes no path");
    return ParseAuthority(rest, url);
}

}  // namespace pelorane::publish
