#include <gtest/gtest.h>

#include "publish/MqttUrl.h"

namespace pelorane::publish {
namespace {

TEST(MqttUrl, Accepted) {
    struct Case {
        std::string text;
        bool tls;
        std::string user, host;
        int port;
    };
    const Case cases[] = {
        {"mqtt://broker", false, "", "broker", 1883},
        {"mqtt://broker:1884/", false, "", "broker", 1884},
        {"mqtts://broker", true, "", "broker", 8883},
        {"mqtts://logger@10.0.0.2:8884", true, "logger", "10.0.0.2", 8884},
        {"mqtt://[::1]:1883", false, "", "::1", 1883},
        {"mqtt://[fe80::1]", false, "", "fe80::1", 1883},
    };
    for (const Case& c : cases) {
        const MqttUrlParse parsed = ParseMqttUrl(c.text);
        EXPECT_EQ(parsed.error, "") << c.text;
        EXPECT_EQ(parsed.url.tls, c.tls) << c.text;
        EXPECT_EQ(parsed.url.user, c.user) << c.text;
        EXPECT_EQ(parsed.url.host, c.host) << c.text;
        EXPECT_EQ(parsed.url.port, c.port) << c.text;
    }
    EXPECT_EQ(ParseMqttUrl("mqtt://[::1]:1883").url.Endpoint(), "[::1]:1883");
}

TEST(MqttUrl, Refused) {
    const std::string password =
        "--mqtt: no password in the URL; give it in "
        "PELORANE_MQTT_PASSWORD or with --mqtt-password-file FILE";
    const std::string badPort = "--mqtt: the port must be a number from 1 to 65535";
    const std::pair<std::string, std::string> cases[] = {
        {"tcp://broker", "--mqtt: the URL must start with mqtt:// or mqtts://"},
        {"mqtt://user:secret@broker", password},
        {"mqtt://user:p@ss@broker", password},
        {"mqtt://@broker", "--mqtt: the user name before @ is empty"},
        {"mqtt://", "--mqtt: the URL names no host"},
        {"mqtt://:1883", "--mqtt: the URL names no host"},
        {"mqtt://broker:0", badPort},
        {"mqtt://broker:65536", badPort},
        // Forgot the @: what looks like the port may be a password and is not repeated.
        {"mqtt://user:secret", badPort},
        {"mqtt://broker/topic", "--mqtt: the URL takes no path"},
        {"mqtt://[::1", "--mqtt: unclosed [ in the host"},
    };
    for (const auto& [text, error] : cases) {
        EXPECT_EQ(ParseMqttUrl(text).error, error) << text;
    }
}

}  // namespace
}  // namespace pelorane::publish
