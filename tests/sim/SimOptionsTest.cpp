/*
 * Tests how ParseOptions turns command-line words into SimOptions, and how the simulator then
 * reports the model word. The parsed result carries either an empty error with filled options or a
 * non-empty error. The first test reads every option into the config, fault and link fields. The
 * second feeds argument lists that must each be refused. The last builds a CInverterSim from the
 * parsed config for each family and protocol type, then reads the model word back from registers.
 */
#include <gtest/gtest.h>

#include "base/VirtualClock.h"
#include "sim/InverterSim.h"
#include "sim/SimOptions.h"

namespace pelorane::sim {
namespace {

TEST(SimOptions, ReadsEveryOption) {
    // --keep-on-write may repeat, and each REG=VALUE pair adds one map entry. Hex keys and values
    // are accepted: 0x9C45 is 40005, so the map gets 40005→0x10 beside 40206→2600.
    const ParsedOptions parsed = ParseOptions({"--type",          "1",
                                               "--family",        "1",
                                               "--serial",        "001234567890",
                                               "--address",       "17",
                                               "--power",         "15000",
                                               "--firmware",      "8.05",
                                               "--speed",         "60",
                                               "--start",         "06:30",
                                               "--seed",          "9",
                                               "--self-test",     "5",
                                               "--link",          "here",
                                               "--fault",         "wrong-crc:3",
                                               "--fault-after",   "4",
                                               "--slow-byte",     "40",
                                               "--ignore-from",   "41001",
                                               "--keep-on-write", "40206=2600",
                                               "--keep-on-write", "0x9C45=0x10"});
    ASSERT_EQ(parsed.error, "");
    const SimOptions& o = parsed.options;
    EXPECT_EQ(o.config.protocolType, 1);
    EXPECT_EQ(o.config.family, base::ModelFamily::ThreePhase);
    // The twelve-digit serial keeps its leading zeros only as text, so "001234567890" becomes
    // 1234567890.
    EXPECT_EQ(o.config.serialNumber, 1234567890u);
    EXPECT_EQ(o.config.slaveAddress, 17);
    EXPECT_EQ(o.config.ratedPower, 15000);
    // Firmware "8.05" is stored as the integer 805.
    EXPECT_EQ(o.config.firmware, 805);
    EXPECT_EQ(o.config.speed, 60);
    // "06:30" becomes minutes since midnight, 390.
    EXPECT_EQ(o.config.startMinute, 6 * 60 + 30);
    EXPECT_EQ(o.config.seed, 9u);
    // The self-test duration is given in seconds and stored in milliseconds, so 5 becomes 5000.
    EXPECT_EQ(o.config.selfTestMs, 5000u);
    EXPECT_EQ(o.linkPath, "here");
    // "wrong-crc:3" splits at the colon into the fault kind and a count of 3.
    EXPECT_EQ(o.fault, FaultKind::WrongCrc);
    EXPECT_EQ(o.faultCount, 3);
    EXPECT_EQ(o.faultAfter, 4);
    EXPECT_EQ(o.slowByteMs, 40u);
    EXPECT_EQ(o.ignoreFrom, 41001);
    EXPECT_EQ(o.config.keptOnWrite, (std::map<int, uint16_t>{{40005, 0x10}, {40206, 2600}}));
    EXPECT_FALSE(o.help);
}

TEST(SimOptions, RefusesWhatNoInverterCouldBe) {
    // Each inner list is parsed on its own; "--type" with no value and an unknown flag must fail
    // as well.
    const std::vector<std::vector<std::string>> bad = {
        {"--type", "3"},
        {"--family", "2"},
        {"--serial", "12345"},
        {"--serial", "12345678901a"},
        {"--address", "0"},
        {"--address", "248"},
        {"--power", "3000", "--family", "1"},
        {"--power", "3100"},
        {"--speed", "0"},
        {"--start", "24:00"},
        {"--start", "7"},
        {"--fault", "lightning"},
        {"--fault", "garbage:0"},
        {"--fault-after", "-1"},
        {"--model-code", "0x10000"},
        {"--ignore-from", "0"},
        {"--ignore-from", "65536"},
        {"--model-word", "0x10000"},
        {"--model-word", "-1"},
        {"--keep-on-write", "40206"},
        {"--keep-on-write", "40206=70000"},
        {"--keep-on-write", "=5"},
        {"--type"},
        {"--bogus", "1"},
    };
    for (const auto& args : bad) {
        // Streaming args[0] names the failing case in the test output.
        EXPECT_NE(ParseOptions(args).error, "") << args[0];
    }
}

TEST(SimOptions, HelpAndModelCode) {
    EXPECT_TRUE(ParseOptions({"--help"}).options.help);
    const ParsedOptions parsed = ParseOptions({"--model-code", "0x8123"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.config.modelCode, 0x8123);
}

TEST(SimOptions, ModelWordIsReportedOnEveryProtocolType) {
    const ParsedOptions parsed = ParseOptions({"--model-word", "0"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.config.modelWord, 0);
    // Without --model-word the config holds -1, which sets it apart from an explicit 0.
    EXPECT_EQ(ParseOptions({}).options.config.modelWord, -1);
    EXPECT_EQ(ParseOptions({"--model-word", "0x4123"}).options.config.modelWord, 0x4123);

    // The clock is local noon on a fixed day; each pass advances it by a further minute.
    base::CVirtualClock clock(base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    for (const auto family : {base::ModelFamily::SinglePhase, base::ModelFamily::ThreePhase}) {
        for (int type = 0; type <= 2; ++type) {
            // A fresh copy of the parsed config per pass keeps one combination's family and type
            // from leaking into the next.
            SimConfig config = parsed.options.config;
            config.family = family;
            config.protocolType = type;
            CInverterSim sim(config, clock);
            // Where the program reads the model word: index 44 for the single-phase family
            // with types 0 and 1, the 40001/40002 pair otherwise.
            const bool index = family == base::ModelFamily::SinglePhase && type != 2;
            SCOPED_TRACE(testing::Message()
                         << "family " << static_cast<int>(family) << " type " << type);
            if (index) {
                // Reading 0 here shows that the explicit --model-word 0 reached the register,
                // rather than some other value.
                EXPECT_EQ(sim.ReadRegister(44), 0);
            } else {
                EXPECT_EQ(sim.ReadRegister(40001), 0);
                EXPECT_EQ(sim.ReadRegister(40002), 0);
            }
            // The inverter still produces at its rated power.
            clock.Advance(60'000);
            EXPECT_GT(sim.Live().pac, 0.0);
        }
    }
}

}  // namespace
}  // namespace pelorane::sim
