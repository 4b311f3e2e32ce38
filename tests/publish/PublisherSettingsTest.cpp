#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "publish/PublisherSettings.h"

namespace pelorane::publish {
namespace {

class PasswordFile {
public:
    explicit PasswordFile(const std::string& content)
        : path_(std::filesystem::temp_directory_path() /
                ("pelorane-pw-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 std::to_string(reinterpret_cast<uintptr_t>(this)))) {
        std::ofstream(path_) << content;
    }
    ~PasswordFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

TEST(PublisherSettings, NothingWithoutUrl) {
    const PublisherChoice choice = ChoosePublisher({}, "from-environment");
    EXPECT_FALSE(choice.settings);
    EXPECT_EQ(choice.error, "");
}

TEST(PublisherSettings, PasswordSources) {
    const PasswordFile file("from-file\r\nsecond line\n");
    MqttOptions options;
    options.url = "mqtt://logger@broker";
    options.queueBound = 5;
    PublisherChoice choice = ChoosePublisher(options, "from-environment");
    ASSERT_TRUE(choice.settings);
    EXPECT_EQ(choice.settings->password, "from-environment");
    EXPECT_EQ(choice.settings->queueBound, 5u);
    EXPECT_EQ(choice.settings->url.user, "logger");

    options.passwordFile = file.path();
    choice = ChoosePublisher(options, "from-environment");
    ASSERT_TRUE(choice.settings);
    EXPECT_EQ(choice.settings->password, "from-file");

    // Without a user the broker would never see the password.
    options.url = "mqtt://broker";
    EXPECT_FALSE(
        ChoosePublisher({"mqtt://broker", "", "", "", 64}, "from-environment").settings->password);
    EXPECT_EQ(
        ChoosePublisher(options, nullptr).error,
        "--mqtt-password-file: a password needs a user name in the URL, as in mqtt://user@host");
}

TEST(PublisherSettings, Refusals) {
    MqttOptions options;
    options.url = "mqtt://logger@broker";
    options.passwordFile = "/nonexistent/pw";
    EXPECT_EQ(ChoosePublisher(options, nullptr).error,
              "Cannot read the MQTT password file /nonexistent/pw: it does not exist");
    EXPECT_EQ(ChoosePublisher({"mqtt://a:b@broker", "", "", "", 64}, nullptr).error,
              "--mqtt: no password in the URL; give it in PELORANE_MQTT_PASSWORD or with "
              "--mqtt-password-file FILE");
    EXPECT_EQ(ChoosePublisher({"mqtt://broker", "ca.pem", "", "", 64}, nullptr).error,
              "--mqtt-ca goes with an mqtts:// URL");
}

}  // namespace
}  // namespace pelorane::publish
