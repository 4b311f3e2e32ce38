// The single-phase parameter page against the simulator: the page's reads and writes as the
// program's own frame codec builds them, in all three protocol types; the write-enable word;
// the image copy and set used by page tests; and the inverter that stops answering from a
// register on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ImageRequests.h"
#include "SimTestSupport.h"
#include "base/SystemClock.h"
#include "link/RequestFrames.h"
#include "sim/FaultInjector.h"
#include "sim/InverterSim.h"
#include "sim/MemoryPortPair.h"
#include "sim/SimConsole.h"
#include "sim/SimServer.h"

namespace pelorane::sim {
namespace {

using namespace testing;

constexpr auto kSingle = base::ModelFamily::SinglePhase;

// Every test in this file uses the single-phase family; only the protocol type varies.
SimConfig Config(int type) {
    return ConfigOf(kSingle, type);
}

void EnableWrites(CInverterSim& sim) {
    // An ASSERT in a void helper returns only from the helper, so the calling test keeps running
    // after a failure here.
    ASSERT_EQ(WriteEnable(sim), kWriteFunction);
}

class SettingsImageTest : public ::testing::Test {
protected:
    testing::FakeClock clock_ = testing::SimClock();
};

// Every block of the page's read cycle, the shorter variants for older firmware and larger
// models included.
TEST_F(SettingsImageTest, ReadCycleBlocksCarryTheImage) {
    // Index blocks serve types 0 and 1, and register blocks serve type 2. Pairs such as {120, 23}
    // and {120, 21} are shorter variants of the same read.
    const std::vector<Block> indexBlocks = {{11, 24},  {35, 24}, {120, 23},
                                            {120, 21}, {59, 23}, {1, 3}};
    const std::vector<Block> registerBlocks = {{30001, 20}, {30021, 17}, {31001, 20}, {40001, 12},
                                               {40101, 9},  {40201, 18}, {40221, 2},  {40301, 6},
                                               {40401, 4},  {40401, 20}, {41001, 20}, {41041, 20},
                                               {41061, 5},  {41101, 20}, {40101, 1},  {40502, 6}};
    for (int type = 0; type <= 2; ++type) {
        CInverterSim sim(Config(type), clock_);
        const Image image = sim.Image();
        for (const Block& block : type == 2 ? registerBlocks : indexBlocks) {
            SCOPED_TRACE(::testing::Message()
                         << "type " << type << " block " << block.first << "/" << block.count);
            // Reading through the simulator's request handling must give the same words that its
            // image holds at those registers.
            EXPECT_EQ(ReadWords(sim, block), ImageWords(image, block));
        }
    }
}

// So that a page test can tell which register a shown value came from.
TEST_F(SettingsImageTest, NumericSettingsOfThePageDifferFromEachOther) {
    // That makes 39 index settings: 92 to 111, 122 to 137, then 113, 139 and 141. Type 2 has the
    // 40 registers below.
    std::vector<int> indexes;
    for (int index = 92; index <= 111; ++index) indexes.push_back(index);
    for (int index = 122; index <= 137; ++index) indexes.push_back(index);
    indexes.insert(indexes.end(), {113, 139, 141});
    const std::vector<int> registers = {40101, 40105, 40201, 40202, 40203, 40204, 40205, 40206,
                                        40207, 40208, 40209, 40210, 40211, 40212, 40213, 40214,
                                        40215, 40216, 40217, 40218, 40305, 40403, 40405, 40502,
                                        40503, 40504, 40505, 40506, 40507, 41007, 41008, 41015,
                                        41016, 41019, 41020, 41025, 41026, 41047, 41048, 41065};
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        CInverterSim sim(Config(type), clock_);
        const Image image = sim.Image();
        std::set<uint16_t> seen;
        for (int reg : type == 2 ? registers : indexes) {
            // insert reports false in .second when the value is already in the set, that is, when
            // two settings share a value.
            EXPECT_TRUE(seen.insert(image.at(reg)).second) << reg << " repeats " << image.at(reg);
        }
    }
}

// The register the page reads a written setting back from: the single-phase inverter
// reports settings among its measurements, and the serial number at indexes 1 to 3.
int ReadBackRegister(int type, int reg) {
    // Worked values: index 82 reads back at 1, 84 at 3, 92 at 46, 121 at 75, 141 at 81. Other
    // indexes, and every type 2 register, read back at themselves.
    if (type == 2) return reg;
    if (reg >= 82 && reg <= 84) return reg - 81;
    if (reg >= 92 && reg <= 121) return reg - 46;
    return reg == 141 ? 81 : reg;
}

// What the read-back register shows of a written word: the power limit written in percent
// at 141 is reported in tenths of a percent at 81.
uint16_t ReadBackWord(int type, int reg, uint16_t written) {
    // Writing 50 reads back as 500. Writing 7000 gives 70000, which is capped at 0xFFFF; the
    // product is computed in int, so it cannot wrap before the cap.
    if (type != 2 && reg == 141) return static_cast<uint16_t>(std::min(written * 10, 0xFFFF));
    return written;
}

TEST_F(SettingsImageTest, WritesChangeExactlyTheWrittenRegisters) {
    struct Case {
        int type;
        Block block;
    };
    const Case cases[] = {
        {0, {92, 23}},    {0, {115, 5}},   {0, {122, 21}},  {0, {122, 19}},   {0, {82, 3}},
        {0, {120, 1}},    {0, {121, 1}},   {0, {138, 1}},   {1, {92, 23}},    {1, {115, 5}},
        {1, {122, 21}},   {1, {122, 19}},  {1, {82, 3}},    {1, {138, 1}},    {2, {40101, 5}},
        {2, {40201, 18}}, {2, {40305, 1}}, {2, {40403, 1}}, {2, {41007, 14}}, {2, {41047, 19}},
        {2, {41101, 6}},  {2, {40007, 6}}, {2, {40405, 1}}, {2, {40502, 6}},  {2, {41107, 1}},
        {2, {41108, 1}},  {2, {41109, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << c.type << " write " << c.block.first << "/" << c.block.count);
        CInverterSim sim(Config(c.type), clock_);
        // Type 2 writes the enable word first, so that protected blocks among the cases are
        // accepted.
        if (c.type == 2) EnableWrites(sim);
        Image expected = sim.Image(ImagePart::Settings);
        Words values;
        for (int i = 0; i < c.block.count; ++i) {
            const int reg = c.block.first + i;
            // Slave address registers get 9 so that they stay a valid one-byte address. Any other
            // register gets 0x0A00 + 0x10 * count + i; for block {92, 23} that is 0x0B70 up to
            // 0x0B86.
            const bool slaveAddress = reg == 142 || reg == 40012;
            values.push_back(
                static_cast<uint16_t>(slaveAddress ? 9 : 0x0A00 + 0x10 * c.block.count + i));
            expected[reg] = values.back();
        }
        ASSERT_EQ(WriteFunction(sim, c.block.first, values), kWriteFunction);
        // The settings image may differ from its earlier state only at the written registers.
        EXPECT_EQ(sim.Image(ImagePart::Settings), expected);
        const Image all = sim.Image();
        for (int i = 0; i < c.block.count; ++i) {
            const int reg = c.block.first + i;
            // The full image must also show each written value at its read-back register, in that
            // register's units.
            EXPECT_EQ(all.at(ReadBackRegister(c.type, reg)),
                      ReadBackWord(c.type, reg, values[static_cast<size_t>(i)]));
        }
    }
}

// An inverter told to alter one register acknowledges the write and keeps its own value
// there; the other registers of the request take what was written.
TEST_F(SettingsImageTest, ARegisterKeptOnWriteIgnoresTheWrittenValue) {
    SimConfig config = Config(2);
    // keptOnWrite maps a register to the value it keeps whatever is written to it.
    config.keptOnWrite[40202] = 1234;
    CInverterSim sim(config, clock_);
    EnableWrites(sim);
    ASSERT_EQ(WriteFunction(sim, 40201, {7, 8, 9}), kWriteFunction);
    const Image image = sim.Image(ImagePart::Settings);
    EXPECT_EQ(image.at(40201), 7);
    EXPECT_EQ(image.at(40202), 1234);
    EXPECT_EQ(image.at(40203), 9);
}

TEST_F(SettingsImageTest, ProtectedWritesNeedTheEnableWord) {
    struct Case {
        Block block;
        bool isProtected;
        std::optional<uint16_t> earlierEnableWord;  // written to 40011 first
    };
    // Differs from the enable word in both bytes.
    const uint16_t wrongWord = kWriteEnableWord ^ 0x0101;
    const Case cases[] = {
        {{41007, 14}, true, std::nullopt},     {{41047, 19}, true, std::nullopt},
        {{41101, 6}, true, std::nullopt},      {{40007, 6}, true, std::nullopt},
        {{41107, 1}, true, std::nullopt},      {{41108, 1}, true, std::nullopt},
        {{41109, 1}, true, std::nullopt},      {{41109, 1}, true, wrongWord},
        {{40101, 5}, false, std::nullopt},     {{40201, 18}, false, std::nullopt},
        {{40305, 1}, false, std::nullopt},     {{40403, 1}, false, std::nullopt},
        {{40405, 1}, false, std::nullopt},     {{40502, 6}, false, std::nullopt},
        {{41109, 1}, false, kWriteEnableWord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "write " << c.block.first << "/" << c.block.count);
        CInverterSim sim(Config(2), clock_);
        if (c.earlierEnableWord) {
            ASSERT_EQ(WriteEnable(sim, *c.earlierEnableWord), kWriteFunction);
        }
        const Image before = sim.Image(ImagePart::Settings);
        // Values the page could send; for 40007 to 40012 the write carries no enable word.
        Words values(static_cast<size_t>(c.block.count), 1);
        const Bytes reply = Send(sim, WriteRequest(sim, c.block.first, values));
        if (c.isProtected) {
            // A refused protected write gets exception function 0x90 (0x10 with the high bit set)
            // and code 0x01, and the settings stay unchanged.
            EXPECT_EQ(reply, testing::WithCrc({0x01, 0x90, 0x01}));
            EXPECT_EQ(sim.Image(ImagePart::Settings), before);
        } else {
            // With a one-byte address, byte 1 of the reply is its function code.
            EXPECT_EQ(reply[1], kWriteFunction);
        }
    }
}

TEST_F(SettingsImageTest, CommandsAsTheLinkSendsThemAreTaken) {
    for (int type = 0; type <= 2; ++type) {
        SCOPED_TRACE(type);
        CInverterSim sim(Config(type), clock_);
        const Image before = sim.Image(ImagePart::Settings);
        // The low word of the total energy must be nonzero before the command, or clearing it
        // would prove nothing.
        const int energyTotalLow = type == 2 ? 30022 : 26;
        ASSERT_GT(sim.ReadRegister(energyTotalLow).value(), 0);
        const Bytes reply =
            Send(sim, link::CommandFrame(type, AddressOf(sim), link::Command::ClearEnergy));
        // The function code follows the address: 16 for type 2 and 5 for types 0 and 1.
        EXPECT_EQ(reply[static_cast<size_t>(sim.AddressLength())], type == 2 ? 16 : 5);
        EXPECT_EQ(sim.ReadRegister(energyTotalLow), 0);
        const Bytes selfTest =
            Send(sim, link::CommandFrame(type, AddressOf(sim), link::Command::SelfTest));
        EXPECT_EQ(selfTest[static_cast<size_t>(sim.AddressLength())], type == 2 ? 16 : 5);
        // The self-test command leaves the value 2 at register 30026 (type 2) or index 41.
        EXPECT_EQ(sim.ReadRegister(type == 2 ? 30026 : 41), 2);
        // Neither command touches any setting.
        EXPECT_EQ(sim.Image(ImagePart::Settings), before);
    }
}

TEST_F(SettingsImageTest, SetRegisterPutsAnyValueIntoTheImage) {
    CInverterSim legacy(Config(1), clock_);
    // A setting is kept as if written: its measurement twin shows it, a write replaces it.
    ASSERT_TRUE(legacy.SetRegister(94, 2222));
    EXPECT_EQ(legacy.ReadRegister(48), 2222);
    ASSERT_EQ(WriteFunction(legacy, 94, {2100}), kWriteFunction);
    EXPECT_EQ(legacy.ReadRegister(94), 2100);
    // A measurement stays as set while the day goes on.
    ASSERT_TRUE(legacy.SetRegister(41, 3));
    clock_.Advance(60000);
    EXPECT_EQ(legacy.ReadRegister(41), 3);
    EXPECT_EQ(legacy.Image().at(41), 3);
    // Index 143 is outside the image, and the slave address at 142 refuses 256, which does not fit
    // a byte.
    EXPECT_FALSE(legacy.SetRegister(143, 1));
    EXPECT_FALSE(legacy.SetRegister(142, 256));

    CInverterSim modbus(Config(2), clock_);
    // The model word of a larger inverter, the hardware version and a new slave address.
    ASSERT_TRUE(modbus.SetRegister(40002, 0x7000));
    ASSERT_TRUE(modbus.SetRegister(40004, 0x0210));
    ASSERT_TRUE(modbus.SetRegister(40012, 9));
    EXPECT_EQ(modbus.SlaveAddress(), 9);
    EXPECT_EQ(ReadWords(modbus, {40001, 4}), (Words{0, 0x7000, 0x0512, 0x0210}));
    // SetRegister refuses a register the image does not hold, and it does not add one.
    EXPECT_FALSE(modbus.SetRegister(40013, 1));
    EXPECT_EQ(modbus.Image().count(40013), 0u);
}

// The inverter behind a line, for requests that get no answer at all.
class IgnoreFromTest : public ::testing::Test {
protected:
    // The old server and port are shut down before a new simulator replaces the one the old server
    // references.
    void Serve(int type) {
        if (server_) server_->Stop();
        if (port_) port_->Close();
        sim_ = std::make_unique<CInverterSim>(Config(type), day_);
        pair_ = std::make_unique<CMemoryPortPair>();
        port_ = pair_->MakeBackend();
        ASSERT_TRUE(port_->Open().ok());
        ASSERT_TRUE(port_->Configure().ok());
        // The server takes the simulator end of the in-memory pair, and port_ is the end the test
        // sends on.
        server_ = std::make_unique<CSimServer>(*sim_, faults_, wire_, pair_->SimulatorDescriptor());
        server_->Start();
    }

    void TearDown() override {
        if (server_) server_->Stop();
        if (port_) port_->Close();
    }

    Bytes Exchange(const Bytes& frame) { return testing::ExchangeOnLine(*port_, frame); }

    testing::FakeClock day_ = testing::SimClock();
    base::SystemClock wire_;
    CFaultInjector faults_;
    std::unique_ptr<CMemoryPortPair> pair_;
    std::unique_ptr<link::CPortBackend> port_;
    std::unique_ptr<CInverterSim> sim_;
    std::unique_ptr<CSimServer> server_;
};

TEST_F(IgnoreFromTest, RequestsReachingTheRegisterGetNoAnswerAndChangeNothing) {
    struct Request {
        Block block;
        bool write;
        bool answered;
    };
    struct Case {
        int type;
        int from;
        std::vector<Request> requests;
    };
    // In the {1, 130} case, block {120, 23} spans 120 to 142 and so reaches 130, while {59, 23}
    // ends at 81. In the type 2 cases, blocks below the ignored register, input registers
    // included, are still answered.
    const Case cases[] = {
        // Types 0 and 1: "Set all pars" stops after its first request.
        {0,
         115,
         {{{92, 23}, true, true},
          {{115, 5}, true, false},
          {{122, 21}, true, false},
          {{82, 3}, true, true}}},
        {1, 115, {{{92, 23}, true, true}, {{115, 5}, true, false}, {{122, 19}, true, false}}},
        // A block is ignored when any of its registers is.
        {1, 130, {{{59, 23}, false, true}, {{120, 23}, false, false}, {{1, 3}, false, true}}},
        // Type 2: the writes before the calibration go through.
        {2,
         41001,
         {{{40101, 5}, true, true},
          {{40201, 18}, true, true},
          {{40011, 1}, true, true},
          {{41007, 14}, true, false},
          {{41101, 6}, true, false},
          {{41001, 20}, false, false},
          {{40001, 12}, false, true}}},
        {2,
         40201,
         {{{40101, 9}, false, true}, {{40201, 18}, false, false}, {{30001, 20}, false, true}}},
    };
    for (const Case& c : cases) {
        Serve(c.type);
        faults_.IgnoreFrom(c.from);
        for (const Request& r : c.requests) {
            SCOPED_TRACE(::testing::Message() << "type " << c.type << " from " << c.from
                                              << (r.write ? " write " : " read ") << r.block.first
                                              << "/" << r.block.count);
            const Image before = sim_->Image(ImagePart::Settings);
            Words values(static_cast<size_t>(r.block.count), 0x0777);
            // Register 40011 gets the enable word, so that the later protected writes fail only
            // because they are ignored.
            if (r.block.first == 40011) values = {kWriteEnableWord};
            const Bytes request =
                r.write ? WriteRequest(*sim_, r.block.first, values) : ReadRequest(*sim_, r.block);
            const Bytes reply = Exchange(request);
            // ExchangeOnLine gives an empty reply when nothing answers.
            EXPECT_EQ(reply.empty(), !r.answered);
            if (r.write && !r.answered) {
                EXPECT_EQ(sim_->Image(ImagePart::Settings), before);
            }
        }
    }
}

TEST_F(IgnoreFromTest, CoilsAreStillServedAndIgnoringEnds) {
    Serve(1);
    faults_.IgnoreFrom(1);
    const Bytes read = ReadRequest(*sim_, {11, 24});
    EXPECT_EQ(Exchange(read), Bytes{});
    const Bytes clear = link::CommandFrame(1, AddressOf(*sim_), link::Command::ClearEnergy);
    // The command is echoed back unchanged even though ignoring starts at register 1.
    EXPECT_EQ(Exchange(clear), clear);
    faults_.StopIgnoring();
    // Once ignoring ends, the read gets 53 bytes: 1 address byte, function and byte count, 48 data
    // bytes for 24 registers, and 2 CRC bytes.
    EXPECT_EQ(Exchange(read).size(), 1u + 2 + 48 + 2);
}

TEST_F(IgnoreFromTest, ConsoleSetsAndEndsIt) {
    Serve(2);
    CSimConsole console(*sim_, faults_, *server_, wire_);
    EXPECT_EQ(console.Run("ignore 41001"), "ignoring requests from register 41001 on");
    EXPECT_EQ(faults_.ignoredFrom(), 41001);
    EXPECT_NE(console.StatusLine().find("ignoring from 41001"), std::string::npos);
    // Malformed inputs are a missing argument, 0, a number past 16 bits, a non-number and an extra
    // argument. Each is refused and leaves the ignored register as it was.
    for (const char* bad : {"ignore", "ignore 0", "ignore 65536", "ignore x", "ignore 1 2"}) {
        EXPECT_EQ(console.Run(bad), "usage: ignore REGISTER|off") << bad;
    }
    EXPECT_EQ(faults_.ignoredFrom(), 41001);
    EXPECT_EQ(console.Run("ignore off"), "answering every register");
    EXPECT_EQ(faults_.ignoredFrom(), std::nullopt);
    EXPECT_EQ(console.StatusLine().find("ignoring"), std::string::npos);
}

}  // namespace
}  // namespace pelorane::sim
