/*
 * Drives CInverterSim with raw request frames and checks both its replies and the register image
 * behind them. Each sim is built from a SimConfig of protocol type, model family and slave
 * address, and all of them share the fixture's FakeClock, so advancing it moves clock registers
 * and self tests forward. Ask appends the CRC, asks Accepts whether the frame is addressed to the
 * sim and only then calls Handle. A nullopt therefore means the frame was ignored, while an
 * exception reply means it was taken and refused. ReadRegister reads the image directly, in the
 * numbering of the configured type, so a write's effect can be checked without sending another
 * frame.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "SimTestSupport.h"
#include "sim/InverterSim.h"

namespace pelorane::sim {
namespace {

using testing::FakeClock;
using testing::WithCrc;
using Bytes = std::vector<uint8_t>;

constexpr auto kSingle = base::ModelFamily::SinglePhase;
constexpr auto kThree = base::ModelFamily::ThreePhase;
// Type-0 discovery probes are sent to the six 0x99 bytes; kSerial is the serial the sim answers
// under until a new one is written.
const Bytes kProbeAddress{0x99, 0x99, 0x99, 0x99, 0x99, 0x99};
const Bytes kSerial{0x12, 0x34, 0x56, 0x78, 0x90, 0x12};

// Family defaults to single phase and slave to 1, and the exception replies below expect 1 as
// their address.
SimConfig Config(int type, base::ModelFamily family = kSingle, uint8_t slave = 1) {
    SimConfig config;
    config.protocolType = type;
    config.family = family;
    config.slaveAddress = slave;
    return config;
}

Bytes Concat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// What the inverter sends back for a request body (the CRC is added here), or nothing
// when the frame is not for it.
std::optional<Bytes> Ask(CInverterSim& sim, const Bytes& body) {
    const Bytes frame = WithCrc(body);
    if (!sim.Accepts(frame)) return std::nullopt;
    return sim.Handle(frame);
}

// Data words start after the address, the function byte and the byte count; with a one-byte
// address, word 0 is at bytes 3 and 4, high byte first.
uint16_t Word(const Bytes& reply, size_t index, size_t addressLength = 1) {
    const size_t at = addressLength + 2 + 2 * index;
    return static_cast<uint16_t>(reply[at] << 8 | reply[at + 1]);
}

class InverterSimTest : public ::testing::Test {
protected:
    // Every sim in a test shares this clock, so Advance moves all their times together.
    FakeClock clock_ = testing::SimClock();
};

TEST_F(InverterSimTest, AnswersTheDiscoveryProbeOfItsProtocolType) {
    struct Case {
        int type;
        base::ModelFamily family;
        Bytes probe;
        Bytes reply;
    };
    // Type 0 probes the probe address for three registers at 0x9C37 and gets the six serial bytes
    // back; types 1 and 2 probe under 0xFF and 0x00 and get one word, the 7 the sims are built
    // with as slave address.
    const Case cases[] = {
        {0, kSingle, Concat(kProbeAddress, {0x04, 0x9C, 0x37, 0x00, 0x03}),
         Concat(kProbeAddress, Concat({0x04, 0x06}, kSerial))},
        {0, kThree, Concat(kProbeAddress, {0x04, 0x9C, 0x37, 0x00, 0x03}),
         Concat(kProbeAddress, Concat({0x04, 0x06}, kSerial))},
        {1, kSingle, {0xFF, 0x03, 0x00, 0x3C, 0x00, 0x01}, {0xFF, 0x03, 0x02, 0x00, 0x07}},
        // Index 142 of the three-phase family sits at 142 + 2889 on the wire.
        {1, kThree, {0xFF, 0x03, 0x0B, 0xD7, 0x00, 0x01}, {0xFF, 0x03, 0x02, 0x00, 0x07}},
        {2, kSingle, {0x00, 0x03, 0x00, 0x0B, 0x00, 0x01}, {0x00, 0x03, 0x02, 0x00, 0x07}},
        {2, kThree, {0x00, 0x03, 0x00, 0x0B, 0x00, 0x01}, {0x00, 0x03, 0x02, 0x00, 0x07}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << c.type << " family " << static_cast<int>(c.family));
        // Slave 7 differs from every probe address, so each probe is answered whatever slave is
        // configured.
        CInverterSim sim(Config(c.type, c.family, 7), clock_);
        EXPECT_EQ(Ask(sim, c.probe), WithCrc(c.reply));
        // The other types' probes are not for it.
        for (const Case& other : cases) {
            if (other.type != c.type) {
                // Accepts refuses another type's probe, so nothing comes back, not even an
                // exception.
                EXPECT_EQ(Ask(sim, other.probe), std::nullopt);
            }
        }
    }
}

TEST_F(InverterSimTest, ProbeAddressAnswersOnlyTheDiscoveryRead) {
    CInverterSim type2(Config(2), clock_);
    // Under a probe address only the discovery read is answered: type 2 ignores register 0, type 1
    // ignores function 4 and type 0 ignores 0x9C41.
    EXPECT_EQ(Ask(type2, {0x00, 0x03, 0x00, 0x00, 0x00, 0x01}), std::nullopt);
    CInverterSim type1(Config(1), clock_);
    EXPECT_EQ(Ask(type1, {0xFF, 0x04, 0x00, 0x0A, 0x00, 0x01}), std::nullopt);
    CInverterSim type0(Config(0), clock_);
    EXPECT_EQ(Ask(type0, Concat(kProbeAddress, {0x04, 0x9C, 0x41, 0x00, 0x01})), std::nullopt);
    // A plain address other than the configured slave, 2 against 1, is ignored as well.
    EXPECT_EQ(Ask(type2, {0x02, 0x03, 0x00, 0x0B, 0x00, 0x01}), std::nullopt);
}

TEST_F(InverterSimTest, BadRequestsGetExceptionReplies) {
    struct Case {
        const char* what;
        int type;
        Bytes request;
        uint8_t code;
    };
    // The codes follow Modbus: 1 for a function or write that is not allowed, 2 for an address
    // outside the register blocks, 3 for a bad value or count. Type-2 input registers stop at
    // 0x24, so 0x25 fails and so does a two-word read from 0x24. Reading 126 registers is over the
    // limit, and 0x3D is one past the 0x3C that the single-phase type-1 probe reads.
    const Case cases[] = {
        {"register past its block", 2, {0x01, 0x04, 0x00, 0x25, 0x00, 0x01}, 2},
        {"read running past the block", 2, {0x01, 0x04, 0x00, 0x24, 0x00, 0x02}, 2},
        {"holding register between blocks", 2, {0x01, 0x03, 0x00, 0x0C, 0x00, 0x01}, 2},
        {"read of no register", 2, {0x01, 0x03, 0x00, 0x00, 0x00, 0x00}, 3},
        {"read of 126 registers", 2, {0x01, 0x04, 0x00, 0x00, 0x00, 0x7E}, 3},
        {"function 6", 2, {0x01, 0x06, 0x00, 0x0B, 0x00, 0x02}, 1},
        {"coil with register numbering", 2, {0x01, 0x05, 0x00, 0x00, 0xFF, 0x00}, 1},
        {"protected write without the enable word",
         2,
         {0x01, 0x10, 0x04, 0x52, 0x00, 0x01, 0x02, 0x00, 0x00},
         1},
        {"slave address 0",
         2,
         {0x01, 0x10, 0x00, 0x0A, 0x00, 0x02, 0x04, uint8_t(kWriteEnableWord >> 8),
          uint8_t(kWriteEnableWord & 0xFF), 0x00, 0x00},
         3},
        {"month 13", 2, {0x01, 0x10, 0x01, 0x2E, 0x00, 0x01, 0x02, 0x0D, 0x01}, 3},
        {"byte count not twice the registers",
         2,
         {0x01, 0x10, 0x00, 0xC9, 0x00, 0x01, 0x04, 0x00, 0x01, 0x00, 0x02},
         3},
        {"index write past 142", 1, {0x01, 0x10, 0x00, 0x3D, 0x00, 0x01, 0x02, 0x00, 0x01}, 2},
        {"index read past 142", 1, {0x01, 0x03, 0x00, 0x3D, 0x00, 0x01}, 2},
        {"write address that names no register",
         1,
         {0x01, 0x10, 0x01, 0x90, 0x00, 0x01, 0x02, 0x00, 0x01},
         2},
        {"unknown coil", 1, {0x01, 0x05, 0x00, 0x05, 0xFF, 0x00}, 2},
        {"coil value neither on nor off", 1, {0x01, 0x05, 0x00, 0x00, 0x12, 0x34}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInverterSim sim(Config(c.type), clock_);
        // Each exception reply holds only address 1, the request's function with bit 7 set, and
        // the code.
        EXPECT_EQ(Ask(sim, c.request),
                  WithCrc({0x01, static_cast<uint8_t>(c.request[1] | 0x80), c.code}));
    }
}

TEST_F(InverterSimTest, WritesAreKeptAndReadBack) {
    CInverterSim type2(Config(2), clock_);
    // Wire register 0xC9 is 40202 in the image because type 2 adds 40001 to the holding address;
    // in the same way 0x0A is 40011, 0x452 is 41107 and 0x131 is 40306.
    EXPECT_EQ(Ask(type2, {0x01, 0x10, 0x00, 0xC9, 0x00, 0x01, 0x02, 0x08, 0x02}),
              WithCrc({0x01, 0x10, 0x00, 0xC9, 0x00, 0x01}));
    EXPECT_EQ(type2.ReadRegister(40202), 0x0802);

    // The single-phase setting written at index 94 is read back there and, among the
    // measurements, at index 48.
    CInverterSim type1(Config(1), clock_);
    ASSERT_TRUE(Ask(type1, {0x01, 0x10, 0x00, 0x0C, 0x00, 0x01, 0x02, 0x08, 0x02}));
    EXPECT_EQ(Word(*Ask(type1, {0x01, 0x03, 0x00, 0x0C, 0x00, 0x01}), 0), 0x0802);
    // Function 4 reads the measurement numbering, so the same word shows up under another wire
    // address.
    EXPECT_EQ(Word(*Ask(type1, {0x01, 0x04, 0x00, 0x2F, 0x00, 0x01}), 0), 0x0802);
}

TEST_F(InverterSimTest, ProtectedWritesNeedTheWriteEnableWordFirst) {
    CInverterSim sim(Config(2), clock_);
    const Bytes gfciOff{0x01, 0x10, 0x04, 0x52, 0x00, 0x01, 0x02, 0x00, 0x00};
    // Without the enable word, the protected write gets exception 1 (0x90 is 0x10 with bit 7 set),
    // and register 41107 keeps its value of 1.
    EXPECT_EQ((*Ask(sim, gfciOff))[1], 0x90);
    EXPECT_EQ(sim.ReadRegister(41107), 1);
    // Writing the enable word to 0x0A unlocks the next protected write, which is then acknowledged
    // and stored.
    ASSERT_TRUE(Ask(sim, {0x01, 0x10, 0x00, 0x0A, 0x00, 0x01, 0x02, uint8_t(kWriteEnableWord >> 8),
                          uint8_t(kWriteEnableWord & 0xFF)}));
    EXPECT_EQ(Ask(sim, gfciOff), WithCrc({0x01, 0x10, 0x04, 0x52, 0x00, 0x01}));
    EXPECT_EQ(sim.ReadRegister(41107), 0);
}

TEST_F(InverterSimTest, NewSlaveAddressAnswersItsOwnWriteAndLaterFrames) {
    CInverterSim sim(Config(2), clock_);
    // Serial number, 0, the enable word and the address, as the identity page writes them.
    const Bytes write{0x01,
                      0x10,
                      0x00,
                      0x06,
                      0x00,
                      0x06,
                      0x0C,
                      0x98,
                      0x76,
                      0x54,
                      0x32,
                      0x10,
                      0x98,
                      0x00,
                      0x00,
                      uint8_t(kWriteEnableWord >> 8),
                      uint8_t(kWriteEnableWord & 0xFF),
                      0x00,
                      0x09};
    // The acknowledgement already carries the new address 9, and from then on frames to the old
    // address 1 are ignored.
    EXPECT_EQ(Ask(sim, write), WithCrc({0x09, 0x10, 0x00, 0x06, 0x00, 0x06}));
    EXPECT_EQ(Ask(sim, {0x01, 0x03, 0x00, 0x0B, 0x00, 0x01}), std::nullopt);
    EXPECT_EQ(Ask(sim, {0x09, 0x03, 0x00, 0x06, 0x00, 0x03}),
              WithCrc({0x09, 0x03, 0x06, 0x98, 0x76, 0x54, 0x32, 0x10, 0x98}));
}

TEST_F(InverterSimTest, TypeZeroAnswersUnderItsNewSerialNumber) {
    CInverterSim sim(Config(0), clock_);
    const Bytes newSerial{0x98, 0x76, 0x54, 0x32, 0x10, 0x98};
    // Index 82 goes out as 82 + 40109.
    const Bytes write =
        Concat(kSerial, {0x10, 0x9C, 0xFF, 0x00, 0x03, 0x06, 0x98, 0x76, 0x54, 0x32, 0x10, 0x98});
    // As with a slave address change, the acknowledgement goes out under the new serial.
    EXPECT_EQ(Ask(sim, write), WithCrc(Concat(newSerial, {0x10, 0x9C, 0xFF, 0x00, 0x03})));
    const Bytes modelRead{0x04, 0x9C, 0x62, 0x00, 0x01};
    EXPECT_EQ(Ask(sim, Concat(kSerial, modelRead)), std::nullopt);
    EXPECT_TRUE(Ask(sim, Concat(newSerial, modelRead)));
    // The discovery probe reports the new serial as well.
    EXPECT_EQ(Ask(sim, Concat(kProbeAddress, {0x04, 0x9C, 0x37, 0x00, 0x03})),
              WithCrc(Concat(kProbeAddress, Concat({0x04, 0x06}, newSerial))));
}

TEST_F(InverterSimTest, CoilsClearEnergyAndStartTheSelfTest) {
    SimConfig config = Config(1);
    // With a 10 s self test, advancing the clock by exactly that much ends it.
    config.selfTestMs = 10000;
    CInverterSim sim(config, clock_);
    // Energy must be nonzero to begin with, or the clearing below would prove nothing.
    ASSERT_GT(sim.ReadRegister(26).value(), 0);
    // Switching coil 0 on with 0xFF00 is echoed back and zeroes registers 24 to 26.
    EXPECT_EQ(Ask(sim, {0x01, 0x05, 0x00, 0x00, 0xFF, 0x00}),
              WithCrc({0x01, 0x05, 0x00, 0x00, 0xFF, 0x00}));
    EXPECT_EQ(sim.ReadRegister(24), 0);
    EXPECT_EQ(sim.ReadRegister(25), 0);
    EXPECT_EQ(sim.ReadRegister(26), 0);

    EXPECT_EQ(sim.ReadRegister(41), 1);  // inverting at noon
    // Coil 1 starts the self test: register 41 moves from 1 to 2 and register 23 reads 0 while the
    // test runs.
    ASSERT_TRUE(Ask(sim, {0x01, 0x05, 0x00, 0x01, 0xFF, 0x00}));
    EXPECT_EQ(sim.ReadRegister(41), 2);
    EXPECT_EQ(sim.ReadRegister(23), 0);
    clock_.Advance(10000);
    EXPECT_EQ(sim.ReadRegister(41), 1);
}

TEST_F(InverterSimTest, CommandRegisterClearsEnergyAndStartsTheSelfTest) {
    CInverterSim sim(Config(2, kThree), clock_);
    // Writing 0x8000 to the command register clears 30021 and 30022 while the state in 30026 stays
    // 1; writing 0x4000 below starts the self test.
    ASSERT_TRUE(Ask(sim, {0x01, 0x10, 0x01, 0x31, 0x00, 0x01, 0x02, 0x80, 0x00}));
    EXPECT_EQ(sim.ReadRegister(30021), 0);
    EXPECT_EQ(sim.ReadRegister(30022), 0);
    EXPECT_EQ(sim.ReadRegister(30026), 1);
    EXPECT_EQ(Ask(sim, {0x01, 0x10, 0x01, 0x31, 0x00, 0x01, 0x02, 0x40, 0x00}),
              WithCrc({0x01, 0x10, 0x01, 0x31, 0x00, 0x01}));
    EXPECT_EQ(sim.ReadRegister(30026), 2);
    clock_.Advance(sim.config().selfTestMs);
    EXPECT_EQ(sim.ReadRegister(30026), 1);
    // The command register does not keep the bits written to it.
    EXPECT_EQ(sim.ReadRegister(40306), 0);
}

TEST_F(InverterSimTest, ClockTicksAndTakesAWrittenTime) {
    CInverterSim sim(Config(2), clock_);
    // Saturday 15 June 2024, 12:00:00.
    EXPECT_EQ(sim.ReadRegister(40301), 0x0006);
    EXPECT_EQ(sim.ReadRegister(40302), 0x0C00);
    EXPECT_EQ(sim.ReadRegister(40303), 0x060F);
    EXPECT_EQ(sim.ReadRegister(40304), 2024);
    // 61 s later the second and the minute have both become 1.
    clock_.Advance(61000);
    EXPECT_EQ(sim.ReadRegister(40301), 0x0106);
    EXPECT_EQ(sim.ReadRegister(40302), 0x0C01);

    // Second 30, 12:34, 15 October 2013; the weekday written is not trusted.
    ASSERT_EQ((*Ask(sim, {0x01, 0x10, 0x01, 0x2C, 0x00, 0x04, 0x08, 0x1E, 0x01, 0x0C, 0x22, 0x0A,
                          0x0F, 0x07, 0xDD}))[1],
              0x10);
    // The weekday written was 1 but reads back as 2, the weekday of the written date counted the
    // same way as Saturday's 6 above; the year word 0x07DD is 2013.
    EXPECT_EQ(sim.ReadRegister(40301), 0x1E02);
    EXPECT_EQ(sim.ReadRegister(40302), 0x0C22);
    EXPECT_EQ(sim.ReadRegister(40303), 0x0A0F);
    EXPECT_EQ(sim.ReadRegister(40304), 2013);
}

TEST_F(InverterSimTest, BothNumberingsReportTheSameInverter) {
    CInverterSim legacy(Config(1), clock_);
    CInverterSim modbus(Config(2), clock_);
    // Type 1 reports power as a 32-bit value in tenths of a watt over registers 22 and 23, and
    // type 2 reports it in watts over 30017 and 30018, high word first in both.
    const uint32_t tenthsOfWatt =
        legacy.ReadRegister(22).value() << 16 | legacy.ReadRegister(23).value();
    const uint32_t watts =
        modbus.ReadRegister(30017).value() << 16 | modbus.ReadRegister(30018).value();
    EXPECT_GT(watts, 2000u);
    EXPECT_NEAR(tenthsOfWatt / 10.0, watts, 1.0);
    // The energy and state registers hold the same values in both numberings.
    EXPECT_EQ(legacy.ReadRegister(24), modbus.ReadRegister(30020));
    EXPECT_EQ(legacy.ReadRegister(26), modbus.ReadRegister(30022));
    EXPECT_EQ(legacy.ReadRegister(44), 30);
    // Bits 12 to 15 of 40002 hold the power class.
    EXPECT_EQ(modbus.ReadRegister(40002).value() >> 12, 4);  // the 3 kW class
}

TEST_F(InverterSimTest, OlderFirmwareReportsPowerInWatts) {
    SimConfig config = Config(1);
    config.firmware = 805;
    CInverterSim legacy(config, clock_);
    CInverterSim modbus(Config(2), clock_);
    EXPECT_EQ(legacy.ReadRegister(45), 805);
    // With firmware 805, the type-1 power low word matches the type-2 watts, so that firmware
    // reports watts rather than tenths.
    EXPECT_NEAR(legacy.ReadRegister(23).value(), modbus.ReadRegister(30018).value(), 1.0);
}

TEST_F(InverterSimTest, ThreePhaseReportsThreePhasesAndItsPowerClass) {
    SimConfig config = Config(2, kThree);
    config.ratedPower = 15000;
    CInverterSim sim(config, clock_);
    // A 15 kW three-phase model reports class 2 in the same four bits.
    EXPECT_EQ(sim.ReadRegister(40002).value() >> 12, 2);
    EXPECT_EQ(sim.ReadRegister(40003), 0x0512);
    // Each of the three phase registers reads about 2300, within 20.
    for (int reg = 30007; reg <= 30009; ++reg) EXPECT_NEAR(sim.ReadRegister(reg).value(), 2300, 20);
    const uint32_t watts = sim.ReadRegister(30017).value() << 16 | sim.ReadRegister(30018).value();
    EXPECT_GT(watts, 10000u);
    EXPECT_LE(watts, 15000u);
}

TEST_F(InverterSimTest, DeviceFaultStopsProductionAndShowsInTheFaultWords) {
    CInverterSim sim(Config(2), clock_);
    // The first 32-bit value is split into its high word at 30027 and its low word at 30028; the
    // second value goes to 30029.
    sim.SetFaultWords(0x00010002, 0x0004);
    // While the fault is set, the state reads 128 and the power low word reads 0.
    EXPECT_EQ(sim.ReadRegister(30026), 128);
    EXPECT_EQ(sim.ReadRegister(30027), 0x0001);
    EXPECT_EQ(sim.ReadRegister(30028), 0x0002);
    EXPECT_EQ(sim.ReadRegister(30029), 0x0004);
    EXPECT_EQ(sim.ReadRegister(30018), 0);
}

}  // namespace
}  // namespace pelorane::sim
