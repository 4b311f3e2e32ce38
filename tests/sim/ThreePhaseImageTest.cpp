// The three-phase parameter pages against the simulator, in every protocol type (the pages
// number their registers 3xxxx/4xxxx whatever the type; with type 0 the wire addresses wrap
// at 16 bits): the read blocks, the writes and commands of both pages, the clock, the
// address change and the write-enable word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ImageRequests.h"
#include "SimTestSupport.h"
#include "link/RegisterMap.h"
#include "link/RequestFrames.h"
#include "sim/InverterSim.h"

namespace pelorane::sim {
namespace {

using namespace testing;

constexpr auto kThree = base::ModelFamily::ThreePhase;
constexpr uint8_t kWriteException = 0x90;

SimConfig Config(int type) {
    return ConfigOf(kThree, type);
}

// What a value the page puts into a register's editor is, in the register's unit.
double Value(const Image& image, int reg) {
    return image.at(reg) / std::fabs(static_cast<double>(link::ScaleOf(kThree, 2, reg)));
}

class ThreePhaseImageTest : public ::testing::TestWithParam<int> {
protected:
    void EnableWrites() { ASSERT_EQ(WriteEnable(sim_), kWriteFunction); }

    testing::FakeClock clock_ = testing::SimClock();
    CInverterSim sim_{Config(GetParam()), clock_};
};

TEST_P(ThreePhaseImageTest, EveryReadBlockOfThePagesIsAnsweredWhole) {
    const Block blocks[] = {{30001, 37}, {31001, 21}, {40001, 12}, {40101, 8},
                            {40201, 18}, {40301, 5},  {41101, 6},  {41107, 3},
                            {41116, 11}, {40401, 29}, {40506, 15}};
    const Image image = sim_.Image();
    for (const Block& block : blocks) {
        SCOPED_TRACE(::testing::Message() << "block " << block.first << "/" << block.count);
        EXPECT_EQ(ReadWords(sim_, block), ImageWords(image, block));
    }
}

TEST_P(ThreePhaseImageTest, IdentityClockAndNameWords) {
    struct Case {
        int reg;
        uint16_t word;
    };
    // The clock stands at Saturday 15 June 2024, 12:00:00.
    const Case cases[] = {
        {40003, 0x0512},
        {40007, 0x1234},
        {40008, 0x5678},
        {40009, 0x9012},
        {40012, 1},
        {40301, 0 << 8 | 6},
        {40302, 12 << 8 | 0},
        {40303, 6 << 8 | 15},
        {40304, 2024},
        {40201, 0},
        {41101, 'A' << 8 | 'S'},
        {41102, '4' << 8 | '7'},
        {41103, '7' << 8 | '7'},
        {41106, 0x2020},
        {40421, 0x0800},
        {40429, 0x1605},
    };
    const Image image = sim_.Image();
    for (const Case& c : cases) EXPECT_EQ(image.at(c.reg), c.word) << c.reg;
}

// The page copies every loaded editor back into its fields with these ranges at the end of
// its first cycle; a value outside them would stop that. Distinct values let a page test
// tell which register a shown value came from; modes are exempt.
TEST_P(ThreePhaseImageTest, SettingsLieInThePageRangesAndDifferFromEachOther) {
    struct Case {
        int reg;
        double low;
        double high;
        bool mode;
    };
    const Case cases[] = {
        {40101, 250, 1000, false},  {40102, 250, 1000, false},  {40103, 0, 5000, false},
        {40104, 0, 5000, false},    {40105, 0, 6000, false},    {40107, 0, 2, true},
        {40202, 110, 277, false},   {40203, 110, 277, false},   {40204, 10, 600000, false},
        {40205, 10, 600000, false}, {40206, 208, 310, false},   {40207, 208, 310, false},
        {40208, 10, 600000, false}, {40209, 10, 600000, false}, {40210, 45, 60, false},
        {40211, 45, 60, false},     {40212, 10, 604000, false}, {40213, 10, 600000, false},
        {40214, 50, 65, false},     {40215, 50, 65, false},     {40216, 10, 600000, false},
        {40217, 10, 600000, false}, {40218, 100, 5000, false},  {40305, 0, 4, false},
        {40402, 0, 1, true},        {40403, 0, 110, false},     {40404, 50, 65, false},
        {40405, 0.01, 10, false},   {40406, 0.01, 100, false},  {40408, 0, 2, true},
        {40409, 0.8, 1.2, false},   {40506, 50, 61.5, false},   {40507, 47.5, 60, false},
        {40508, 0, 100, false},     {40509, 0, 6000, false},    {40510, 0, 100, false},
        {40512, 10, 630000, false}, {40513, 0, 100, false},     {40514, 10, 630000, false},
        {40516, 200, 280, false},   {40517, 180, 260, false},   {40519, 180, 280, false},
        {40520, 0, 2, true},
    };
    const Image image = sim_.Image();
    std::set<uint16_t> seen;
    for (const Case& c : cases) {
        EXPECT_GE(Value(image, c.reg), c.low) << c.reg;
        EXPECT_LE(Value(image, c.reg), c.high) << c.reg;
        if (!c.mode) {
            EXPECT_TRUE(seen.insert(image.at(c.reg)).second)
                << c.reg << " repeats " << image.at(c.reg);
        }
    }
    // The power-factor curve, then the schedule: factor 0.8 to 1.2, power 0 to 120 %.
    for (int reg = 40410; reg <= 40428; reg += 2) {
        EXPECT_GE(Value(image, reg), 0.8) << reg;
        EXPECT_LE(Value(image, reg), 1.2) << reg;
        EXPECT_TRUE(seen.insert(image.at(reg)).second) << reg;
    }
    for (int reg = 40411; reg <= 40419; reg += 2) EXPECT_LE(Value(image, reg), 120) << reg;
    // The limits the page checks against each other.
    EXPECT_LE(Value(image, 40203), Value(image, 40202));
    EXPECT_LE(std::max(Value(image, 40202), 208.0), Value(image, 40206));
    EXPECT_LE(Value(image, 40206), Value(image, 40207));
    EXPECT_LE(Value(image, 40211), Value(image, 40210));
    EXPECT_LE(std::max(Value(image, 40210), 50.0), Value(image, 40214));
    EXPECT_LE(Value(image, 40214), Value(image, 40215));
}

// The settings in register numbering: with types 0 and 1 the inverter also shows its serial
// number at the indexes of the older numbering.
Image RegisterSettings(CInverterSim& sim) {
    Image image = sim.Image(ImagePart::Settings);
    std::erase_if(image, [](const auto& cell) { return cell.first < 30001; });
    return image;
}

// Each request's words as the page would send new values: one more than the inverter holds,
// the write-enable word where 40011 is written.
Words NewValues(const Image& image, Block block) {
    Words values;
    for (int reg = block.first; reg < block.first + block.count; ++reg) {
        values.push_back(reg == 40011 ? kWriteEnableWord
                                      : static_cast<uint16_t>(image.at(reg) + 1));
    }
    return values;
}

TEST_P(ThreePhaseImageTest, WritesOfThePagesAreKeptInTheirOrder) {
    struct Case {
        std::string name;
        std::vector<Block> requests;
    };
    const Case cases[] = {
        {"Set All Pars",
         {{40101, 8},
          {40201, 18},
          {40011, 1},
          {40305, 1},
          {41101, 6},
          {41107, 3},
          {40401, 19},
          {40420, 10},
          {40506, 15}}},
        {"hidden Set", {{40105, 1}, {40305, 1}}},
        {"switches",
         {{40515, 1},
          {40511, 1},
          {40518, 1},
          {40401, 1},
          {40407, 1},
          {40106, 1},
          {40108, 1},
          {41107, 1},
          {41108, 1},
          {41109, 1}}},
        {"Set of serial number and address", {{40011, 1}, {40007, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInverterSim sim(Config(GetParam()), clock_);
        Image expected = RegisterSettings(sim);
        std::vector<Words> sent;
        for (const Block& block : c.requests) {
            sent.push_back(NewValues(sim.Image(), block));
            ASSERT_EQ(WriteFunction(sim, block.first, sent.back()), kWriteFunction) << block.first;
            for (int i = 0; i < block.count; ++i)
                expected[block.first + i] = sent.back()[static_cast<size_t>(i)];
        }
        EXPECT_EQ(RegisterSettings(sim), expected);
        for (size_t i = 0; i < c.requests.size(); ++i) {
            EXPECT_EQ(ReadWords(sim, c.requests[i]), sent[i]) << c.requests[i].first;
        }
    }
}

TEST_P(ThreePhaseImageTest, ClockWriteSetsTheClockThatReadsFollow) {
    // Tuesday 15 October 2013, 12:34:30, sent with the weekday of a Friday: the date decides.
    ASSERT_EQ(WriteFunction(sim_, 40301, {30 << 8 | 5, 12 << 8 | 34, 10 << 8 | 15, 2013}),
              kWriteFunction);
    EXPECT_EQ(ReadWords(sim_, {40301, 4}), (Words{30 << 8 | 2, 12 << 8 | 34, 10 << 8 | 15, 2013}));
    clock_.Advance(90000);
    EXPECT_EQ(ReadWords(sim_, {40301, 4}), (Words{0 << 8 | 2, 12 << 8 | 36, 10 << 8 | 15, 2013}));

    // A picker without a valid value sends all ones; the clock runs on as it was.
    const Bytes reply = Send(sim_, WriteRequest(sim_, 40301, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    const size_t a = static_cast<size_t>(sim_.AddressLength());
    EXPECT_EQ(reply[a], kWriteException);
    EXPECT_EQ(reply[a + 1], kIllegalValue);
    EXPECT_EQ(ReadWords(sim_, {40301, 4}), (Words{0 << 8 | 2, 12 << 8 | 36, 10 << 8 | 15, 2013}));
}

TEST_P(ThreePhaseImageTest, NewAddressAnswersFromTheReplyOfItsWriteOn) {
    const Bytes oldAddress = AddressOf(sim_);
    EnableWrites();
    const Words set = {0x9876, 0x5432, 0x1098, 0, kWriteEnableWord, 9};
    const Bytes reply = Send(sim_, WriteRequest(sim_, 40007, set));
    // With type 0 the serial number is the address.
    const Bytes newAddress = GetParam() == 0 ? Bytes{0x98, 0x76, 0x54, 0x32, 0x10, 0x98} : Bytes{9};
    ASSERT_GT(reply.size(), newAddress.size());
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + static_cast<long>(newAddress.size())),
              newAddress);
    EXPECT_EQ(reply[newAddress.size()], kWriteFunction);
    EXPECT_EQ(AddressOf(sim_), newAddress);

    const auto where = link::TranslateRead(GetParam(), kThree, 40012);
    ASSERT_TRUE(where);
    EXPECT_FALSE(sim_.Accepts(link::ReadFrame(oldAddress, *where, 1)));
    EXPECT_EQ(ReadWords(sim_, {40007, 6}), set);
}

TEST_P(ThreePhaseImageTest, AddressOutsideOneTo247IsRefused) {
    EnableWrites();
    for (uint16_t address : {0, 248}) {
        const Bytes reply = Send(sim_, WriteRequest(sim_, 40012, {address}));
        const size_t a = static_cast<size_t>(sim_.AddressLength());
        EXPECT_EQ(reply[a], kWriteException) << address;
        EXPECT_EQ(reply[a + 1], kIllegalValue) << address;
    }
    EXPECT_EQ(sim_.SlaveAddress(), 1);
}

TEST_P(ThreePhaseImageTest, ProtectedWritesNeedTheEnableWordFirst) {
    struct Case {
        Block block;
        bool refused;
        std::optional<uint16_t> earlierEnableWord;  // written to 40011 first
    };
    const uint16_t wrongWord = kWriteEnableWord ^ 0x0101;
    const Case cases[] = {
        // Identity, calibration and the standard name.
        {{40007, 6}, true, std::nullopt},
        {{40012, 1}, true, std::nullopt},
        {{41007, 2}, true, std::nullopt},
        {{41101, 6}, true, std::nullopt},
        {{40007, 6}, true, wrongWord},
        {{41101, 6}, true, wrongWord},
        {{40007, 6}, false, kWriteEnableWord},
        {{41101, 6}, false, kWriteEnableWord},
        // The settings and switches the pages write without the word.
        {{40101, 8}, false, std::nullopt},
        {{40201, 18}, false, std::nullopt},
        {{40301, 4}, false, std::nullopt},
        {{40305, 1}, false, std::nullopt},
        {{41107, 3}, false, std::nullopt},
        {{40401, 19}, false, std::nullopt},
        {{40420, 10}, false, std::nullopt},
        {{40506, 15}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "write " << c.block.first << "/" << c.block.count);
        CInverterSim sim(Config(GetParam()), clock_);
        if (c.earlierEnableWord) {
            ASSERT_EQ(WriteEnable(sim, *c.earlierEnableWord), kWriteFunction);
        }
        const Image before = sim.Image(ImagePart::Settings);
        // Words that are valid everywhere in the blocks, the clock included.
        const Words values = c.block.first == 40301 ? Words{0, 1, 0x0101, 2020}
                                                    : Words(static_cast<size_t>(c.block.count), 1);
        const Bytes reply = Send(sim, WriteRequest(sim, c.block.first, values));
        const size_t a = static_cast<size_t>(sim.AddressLength());
        if (c.refused) {
            EXPECT_EQ(reply[a], kWriteException);
            EXPECT_EQ(reply[a + 1], kIllegalFunction);
            EXPECT_EQ(sim.Image(ImagePart::Settings), before);
        } else {
            EXPECT_EQ(reply[a], kWriteFunction);
        }
    }
}

TEST_P(ThreePhaseImageTest, ClearEnergyAndSelfTestShowInTheLiveWords) {
    const int type = GetParam();
    ASSERT_GT(sim_.ReadRegister(30022).value(), 0);
    ASSERT_EQ(sim_.ReadRegister(30026), 1);
    const Bytes clear =
        Send(sim_, link::CommandFrame(type, AddressOf(sim_), link::Command::ClearEnergy));
    EXPECT_EQ(clear[static_cast<size_t>(sim_.AddressLength())], type == 2 ? 16 : 5);
    EXPECT_EQ(ReadWords(sim_, {30019, 4}), (Words{0, 0, 0, 0}));

    const Bytes selfTest =
        Send(sim_, link::CommandFrame(type, AddressOf(sim_), link::Command::SelfTest));
    EXPECT_EQ(selfTest[static_cast<size_t>(sim_.AddressLength())], type == 2 ? 16 : 5);
    EXPECT_EQ(sim_.ReadRegister(30026), 2);
    clock_.Advance(sim_.config().selfTestMs - 1000);
    EXPECT_EQ(sim_.ReadRegister(30026), 2);
    clock_.Advance(2000);
    EXPECT_EQ(sim_.ReadRegister(30026), 1);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ThreePhaseImageTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

}  // namespace
}  // namespace pelorane::sim
