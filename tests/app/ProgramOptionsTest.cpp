/*
 * Checks that ProgramOptions::Parse turns a list of argument strings into one options value whose
 * fields name the job to run. When the arguments are malformed, or combine jobs that cannot run
 * together, Parse sets its error text instead, with the exact wording a user reads. Each case
 * parses its own list, so no state is shared between cases. Implied flags are checked as well:
 * every parameter job also switches on readParams and headless.
 */
#include <gtest/gtest.h>

#include "app/ProgramOptions.h"

namespace pelorane::app {
namespace {

TEST(ProgramOptions, Parse) {
    // --port is given twice, once with a separate value and once with "=", and both end up in
    // ports in the order given.
    const auto options = ProgramOptions::Parse(
        {"--headless", "--port", "/dev/ttyUSB0", "--port=/dev/pts/3", "--simulate"});
    EXPECT_EQ(options.error, "");
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.simulate);
    EXPECT_EQ(options.ports, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/pts/3"}));
    // With no arguments headless stays off, so windows are the default.
    EXPECT_FALSE(ProgramOptions::Parse({}).headless);
    // Reading the parameter page is a job without windows.
    const ProgramOptions reading = ProgramOptions::Parse({"--read-params"});
    EXPECT_TRUE(reading.readParams);
    EXPECT_TRUE(reading.headless);
    const ProgramOptions clock = ProgramOptions::Parse({"--set-clock"});
    // --set-clock alone brings a parameter read and headless mode with it.
    EXPECT_TRUE(clock.setClock && clock.readParams && clock.headless);
    const ProgramOptions save = ProgramOptions::Parse({"--save-params", "site.json"});
    EXPECT_EQ(save.saveParams, "site.json");
    EXPECT_TRUE(save.readParams && save.headless);
    const ProgramOptions load = ProgramOptions::Parse({"--load-params", "site.json"});
    EXPECT_EQ(load.loadParams, "site.json");
    EXPECT_TRUE(load.readParams && load.headless);
    // --write-without-backup is accepted next to --load-params; the plain load above shows it
    // stays false unless asked for.
    EXPECT_TRUE(
        ProgramOptions::Parse({"--load-params", "a.json", "--write-without-backup"}).withoutBackup);
    EXPECT_FALSE(load.withoutBackup);
}

TEST(ProgramOptions, Mistakes) {
    EXPECT_EQ(ProgramOptions::Parse({"--port"}).error, "--port needs the path of a serial device");
    EXPECT_EQ(ProgramOptions::Parse({"--speed"}).error, "unknown option: --speed");
    // "--port=" with nothing after the sign is not taken as an empty path but refused as an
    // unknown option.
    EXPECT_EQ(ProgramOptions::Parse({"--port="}).error, "unknown option: --port=");
    EXPECT_TRUE(ProgramOptions::Parse({"-h"}).help);
    // A clock write and a settings write are two separate jobs.
    EXPECT_FALSE(ProgramOptions::Parse({"--set-clock", "--set", "vacHigh=270"}).error.empty());
    // So are a settings file and other changes.
    const std::vector<std::vector<std::string>> apart = {
        {"--save-params", "a.json", "--set", "vacHigh=270"},
        {"--save-params", "a.json", "--load-params", "b.json"},
        {"--load-params", "a.json", "--standard", "G59"},
        {"--set-clock", "--load-params", "a.json"},
        {"--save-params", "a.json", "--set-clock"}};
    // On a failure, arguments[2] is printed to tell which pair of jobs slipped through; every row
    // has at least three entries.
    for (const auto& arguments : apart)
        EXPECT_FALSE(ProgramOptions::Parse(arguments).error.empty()) << arguments[2];
    EXPECT_EQ(ProgramOptions::Parse({"--load-params"}).error,
              "--load-params needs the path of a settings file");
}

TEST(ProgramOptions, Mqtt) {
    const auto options = ProgramOptions::Parse(
        {"--headless", "--mqtt", "mqtts://logger@broker:8883", "--mqtt-ca", "ca.pem",
         "--mqtt-password-file", "pw", "--mqtt-prefix", "site/roof", "--mqtt-queue", "8"});
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.mqtt.url, "mqtts://logger@broker:8883");
    EXPECT_EQ(options.mqtt.caFile, "ca.pem");
    EXPECT_EQ(options.mqtt.passwordFile, "pw");
    EXPECT_EQ(options.mqtt.topicPrefix, "site/roof");
    EXPECT_EQ(options.mqtt.queueBound, 8);
    // Without --mqtt-queue the bound is 64 messages.
    EXPECT_EQ(ProgramOptions::Parse({}).mqtt.queueBound, 64);
}

TEST(ProgramOptions, MqttMistakes) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::string noPassword =
        "--mqtt-password: every user of this computer can read a command line; give the "
        "password in PELORANE_MQTT_PASSWORD or with --mqtt-password-file FILE";
    // A password given itself is refused in both spellings, separate or after "=", with one
    // message pointing to the environment variable or a file. The MQTT file and prefix options are
    // refused without --mqtt URL. The queue bound must be a whole number of 1 or more, and "8x"
    // shows that trailing characters are not ignored.
    const Case cases[] = {
        {{"--mqtt"}, "--mqtt needs a URL such as mqtt://host:1883"},
        {{"--mqtt", "mqtt://h", "--mqtt-ca"}, "--mqtt-ca needs the path of a file"},
        {{"--mqtt", "mqtt://h", "--mqtt-queue", "0"},
         "--mqtt-queue needs a number of messages from 1 up, not 0"},
        {{"--mqtt", "mqtt://h", "--mqtt-queue", "8x"},
         "--mqtt-queue needs a number of messages from 1 up, not 8x"},
        {{"--mqtt", "mqtt://h", "--mqtt-password", "secret"}, noPassword},
        {{"--mqtt", "mqtt://h", "--mqtt-password=secret"}, noPassword},
        {{"--mqtt-ca", "ca.pem"},
         "--mqtt-ca, --mqtt-password-file and --mqtt-prefix go with --mqtt URL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramOptions::Parse(c.arguments).error, c.error) << c.arguments.back();
    }
}

// The simulated day of --simulate: its start and speed, and what is refused.
TEST(ProgramOptions, SimulatedDay) {
    const auto options =
        ProgramOptions::Parse({"--simulate", "--sim-start", "07:30", "--sim-speed", "20"});
    EXPECT_EQ(options.error, "");
    // "07:30" becomes minute 450 of the day: 7 * 60 + 30.
    EXPECT_EQ(options.simStartMinute, 7 * 60 + 30);
    EXPECT_EQ(options.simSpeed, 20.0);
    const auto plain = ProgramOptions::Parse({"--simulate"});
    // Without --sim-start and --sim-speed both fields read as false, so neither a start nor a
    // speed is set.
    EXPECT_FALSE(plain.simStartMinute || plain.simSpeed);

    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // "24:00" is refused, so hours run only up to 23. "7" without a colon is refused too. The
    // speed must be a number above 0. Either sim option without --simulate is an error.
    const Case cases[] = {
        {{"--simulate", "--sim-start"}, "--sim-start needs a time of day as HH:MM"},
        {{"--simulate", "--sim-start", "24:00"},
         "--sim-start needs a time of day as HH:MM, not 24:00"},
        {{"--simulate", "--sim-start", "7"}, "--sim-start needs a time of day as HH:MM, not 7"},
        {{"--simulate", "--sim-speed", "0"}, "--sim-speed needs a factor above 0, not 0"},
        {{"--simulate", "--sim-speed", "fast"}, "--sim-speed needs a factor above 0, not fast"},
        {{"--sim-start", "08:00"}, "--sim-start and --sim-speed go with --simulate"},
        {{"--sim-speed", "1"}, "--sim-start and --sim-speed go with --simulate"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramOptions::Parse(c.arguments).error, c.error) << c.arguments.back();
    }
}

}  // namespace
}  // namespace pelorane::app
