// The three-phase live page over the real link and the simulated three-phase inverter:
// a whole read cycle, "Set" of serial number and address, and the energy counters cleared.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "FakePageView.h"
#include "SimulatedLink.h"
#include "link/RegisterMap.h"
#include "params/MInvP1.h"

namespace pelorane::params {
namespace {

using namespace std::chrono_literals;
using base::ModelFamily;

// The simulator is configured with this slave address in Config, and the link is set to it in
// SetUp, so the first reads reach the inverter. The address editor must show this value after
// loading.
constexpr uint8_t kSlave = 5;
constexpr int kSerialEditor = 1125;
constexpr int kAddressEditor = 1183;

// Each test runs once for each protocol type given to INSTANTIATE_TEST_SUITE_P, which Config
// passes to the simulator through GetParam.
class LivePageAgainstSim : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.Open());
        sim_.com().SetSlaveAddress(kSlave);
        page_ = std::make_unique<CMInvP1>(sim_.link(), view_, true);
        // The time-out sink is installed before Initialise, so a time-out in the very first
        // exchange is counted too.
        page_->SetTimeOutSink([this] { ++timeOuts_; });
        page_->Initialise();
    }

    void TearDown() override {
        page_->Stop();
        sim_.Close();
        // Every test must end with no port error text and no time-out counted by the sink.
        EXPECT_EQ(sim_.portErrors(), "");
        EXPECT_EQ(timeOuts_, 0);
    }

    void Step() {
        // Each step runs the simulator once, with the page's tick as its callback. Reply words
        // come back through the OnWord lambda given to sim_ at construction.
        sim_.Step([this] { page_->OnTick(); });
    }
    bool RunUntilLoaded() {
        // Each wait gives up after 30 seconds of real time and returns the state it reached, so a
        // stuck exchange fails the assertion instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!page_->firstCycleDone() && std::chrono::steady_clock::now() < deadline) Step();
        return page_->firstCycleDone();
    }
    WriteResult RunCommand() {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (page_->result() == WriteResult::Running &&
               std::chrono::steady_clock::now() < deadline) {
            Step();
        }
        return page_->result();
    }
    // Reads on until the cycle has come round to its first block again.
    void ReadACycle() {
        // With three blocks in a cycle, four changes of blockIndex pass every block. For example,
        // starting at block 1 the index goes 2, 0, 1, 2.
        int turns = 0;
        int last = page_->blockIndex();
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (turns < 4 && std::chrono::steady_clock::now() < deadline) {
            Step();
            if (page_->blockIndex() != last) {
                last = page_->blockIndex();
                ++turns;
            }
        }
    }
    // Joins two registers, high word first; a register the simulator does not answer counts as 0.
    // For example, 1 and 2 give 65538.
    uint32_t Pair(int high) {
        return uint32_t{sim_.inverter().ReadRegister(high).value_or(0)} << 16 |
               sim_.inverter().ReadRegister(high + 1).value_or(0);
    }

    static sim::SimConfig Config() {
        sim::SimConfig config;
        config.family = ModelFamily::ThreePhase;
        config.protocolType = GetParam();
        config.slaveAddress = kSlave;
        return config;
    }

    // sim_ is built before page_, and its reply lambda calls page_, which is null until SetUp. So
    // no reply may reach the lambda before SetUp has created the page.
    testing::SimulatedLink sim_{Config(),
                                [this](const link::ReplyWord& word) { page_->OnWord(word); }};
    testing::FakePageView view_;
    std::unique_ptr<CMInvP1> page_;
    int timeOuts_ = 0;
};

TEST_P(LivePageAgainstSim, AWholeCycleShowsTheInverterAndLoadsTheEditors) {
    ASSERT_TRUE(RunUntilLoaded());
    EXPECT_EQ(view_.Text(1124), "123456789012");
    EXPECT_EQ(view_.Text(kSerialEditor), "123456789012");
    EXPECT_EQ(view_.Text(kAddressEditor), std::to_string(kSlave));
    EXPECT_EQ(view_.Text(1084), link::ModelText(ModelFamily::ThreePhase,
                                                sim_.inverter().ReadRegister(40002).value_or(0)));
    EXPECT_NE(view_.Text(1156), "");
    const auto pv1 = sim_.inverter().ReadRegister(30001).value_or(0);
    EXPECT_EQ(view_.Text(1070), link::FormatScaled(pv1, 10));
    EXPECT_TRUE(view_.Enabled(1011));
}

TEST_P(LivePageAgainstSim, SetWritesSerialAndAddressAndReadingGoesOnAtTheNewAddress) {
    ASSERT_TRUE(RunUntilLoaded());
    page_->SetFieldText("serial", "210987654321");
    page_->SetFieldText("address", "7");
    ASSERT_EQ(page_->SetAllParameters(), WriteResult::Running);
    EXPECT_EQ(RunCommand(), WriteResult::Done);
    // Both the new address and the new serial are checked in the simulated inverter itself, not
    // just on the page.
    EXPECT_EQ(sim_.inverter().SlaveAddress(), 7);
    EXPECT_EQ(link::SerialText(sim_.inverter().SerialBytes()), "210987654321");

    ReadACycle();
    // Control 1182 can show 7 only if the page's reads reach the inverter at its new address.
    EXPECT_EQ(view_.Text(1182), "7");
    EXPECT_EQ(view_.Text(1124), "210987654321");
}

TEST_P(LivePageAgainstSim, ClearEnergyZeroesTheCounters) {
    ASSERT_TRUE(RunUntilLoaded());
    // Precondition: the simulator must start with a non-zero pair at 30021, or clearing it would
    // prove nothing.
    ASSERT_NE(Pair(30021), 0u) << "an inverter with something to clear";
    ASSERT_EQ(page_->StartClearEnergy(), WriteResult::Running);
    EXPECT_EQ(RunCommand(), WriteResult::Done);
    EXPECT_EQ(Pair(30019), 0u);
    EXPECT_EQ(Pair(30021), 0u);
}

// Runs every test above twice, once with protocol type 1 and once with type 2.
INSTANTIATE_TEST_SUITE_P(ProtocolTypes, LivePageAgainstSim, ::testing::Values(1, 2));

}  // namespace
}  // namespace pelorane::params
