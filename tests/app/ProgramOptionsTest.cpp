#include "app/ProgramOptions.h"

#include <gtest/gtest.h>

namespace pelorane::app {
namespace {

TEST(ProgramOptions, Parse) {
    const auto options =
        ProgramOptions::Parse({"--headless", "--port", "/dev/ttyUSB0", "--port=/dev/pts/3", "--simulate"});
    EXPECT_EQ(options.error, "");
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.simulate);
    EXPECT_EQ(options.ports, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/pts/3"}));
    EXPECT_FALSE(ProgramOptions::Parse({}).headless);
    // Reading the parameter page is a job without windows.
    const ProgramOptions reading = ProgramOptions::Parse({"--read-params"});
    EXPECT_TRUE(reading.readParams);
    EXPECT_TRUE(reading.headless);
    const ProgramOptions clock = ProgramOptions::Parse({"--set-clock"});
    EXPECT_TRUE(clock.setClock && clock.readParams && clock.headless);
}

TEST(ProgramOptions, Mistakes) {
    EXPECT_EQ(ProgramOptions::Parse({"--port"}).error, "--port needs the path of a serial device");
    EXPECT_EQ(ProgramOptions::Parse({"--speed"}).error, "unknown option: --speed");
    EXPECT_EQ(ProgramOptions::Parse({"--port="}).error, "unknown option: --port=");
    EXPECT_TRUE(ProgramOptions::Parse({"-h"}).help);
    // A clock write and a settings write are two separate jobs.
    EXPECT_FALSE(ProgramOptions::Parse({"--set-clock", "--set", "vacHigh=270"}).error.empty());
}

}  // namespace
}  // namespace pelorane::app
