#include <gtest/gtest.h>

#include <algorithm>

#include "ControllerRig.h"
#include "link/RegisterMap.h"

namespace pelorane::controller::testing {
namespace {

using base::ModelFamily;
using store::FloatSeries;

constexpr uint32_t kTwoTo31 = 0x8000'0000u;

std::string FamilyName(ModelFamily family) {
    return family == ModelFamily::SinglePhase ? "SinglePhase" : "ThreePhase";
}

sim::SimConfig TypeConfig(int type) {
    sim::SimConfig config;
    config.protocolType = type;
    return config;
}

std::time_t Noon() {
    return base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0);
}

// Every series of the cycle has one element per sample, and the values are where their
// registers put them: a word counted into the wrong register shows as an absurd voltage.
// (Three-phase units on the index protocols report frequency and voltage unscaled.)
void ExpectAlignedPlausibleStore(const store::CTestResult& store, int protocolType) {
    const size_t samples = store.sampleTicks().size();
    ASSERT_GT(samples, 0u);
    for (auto series : {FloatSeries::Pac, FloatSeries::Etoday, FloatSeries::Etotal}) {
        EXPECT_EQ(store.SeriesLength(series), samples);
    }
    for (float watts : store.Series(FloatSeries::Pac)) {
        EXPECT_GE(watts, 0.0f);
        EXPECT_LT(watts, 30000.0f);
    }
    if (store.family() == ModelFamily::ThreePhase && protocolType != 2) return;
    for (float hertz : store.Series(FloatSeries::Fr)) {
        EXPECT_GT(hertz, 45.0f);
        EXPECT_LT(hertz, 65.0f);
    }
    for (float volts : store.Series(FloatSeries::Vac1)) {
        EXPECT_GT(volts, 150.0f);
        EXPECT_LT(volts, 300.0f);
    }
}

struct WrapCase {
    ModelFamily family;
    int type;
    uint32_t firstTick;
};

class TickWrap : public ::testing::TestWithParam<WrapCase> {};

// The 32-bit millisecond tick wraps after 49.7 days, and its top bit flips at 24.9: neither
// may stop discovery, monitoring or the recovery after a long outage.
TEST_P(TickWrap, DiscoveryMonitoringAndAnOutageAcrossTheWrap) {
    const WrapCase& c = GetParam();
    ControllerRig rig(c.family, TypeConfig(c.type), {PortKind::Silent, PortKind::Inverter}, Noon(),
                      c.firstTick);
    rig.Connect();
    ASSERT_TRUE(rig.controller->linkOpen());
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= 3; }, 200));

    rig.ports->faults.PullCable(rig.ports->wireClock().TickMs(), 600'000);
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.statusTexts.back() == "Dis-connected"; }, 100));
    // Nearly 25 days without a reply: the top bit of the tick flips while nothing answers.
    rig.clock.Advance(kTwoTo31 + 10'000);
    for (int i = 0; i < 30; ++i) rig.Tick();
    rig.ports->faults.PlugCable();
    const size_t cycles = rig.ui.cycles.size();
    EXPECT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() > cycles + 2; }, 200));
    EXPECT_EQ(rig.ui.statusTexts.back(), "Connected");
    ExpectAlignedPlausibleStore(rig.controller->store(), rig.controller->link().protocolType());
}

INSTANTIATE_TEST_SUITE_P(StartsNearTheWrap, TickWrap,
                         ::testing::Values(WrapCase{ModelFamily::SinglePhase, 2, kTwoTo31 - 3000},
                                           WrapCase{ModelFamily::SinglePhase, 0, kTwoTo31 - 3000},
                                           WrapCase{ModelFamily::ThreePhase, 2, 0u - 3000u},
                                           WrapCase{ModelFamily::SinglePhase, 1, 0u - 3000u}),
                         [](const auto& info) {
                             return FamilyName(info.param.family) + "Type" +
                                    std::to_string(info.param.type) + "At" +
                                    std::to_string(info.param.firstTick);
                         });

struct IdentCase {
    ModelFamily family;
    int type;
};

class OneLostReply : public ::testing::TestWithParam<IdentCase> {};

// The reply after the probe (serial number; firmware for type 0) is lost once: it is asked
// again, and monitoring starts with the inverter's real serial number.
TEST_P(OneLostReply, DuringIdentificationIsAskedAgain) {
    const IdentCase& c = GetParam();
    ControllerRig rig(c.family, TypeConfig(c.type), {PortKind::Inverter}, Noon());
    rig.ports->faults.Set(sim::FaultKind::NoReply, 1, 1);  // the probe is answered, not the next
    rig.Connect();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= 2; }, 300));
    EXPECT_EQ(link::SerialText(rig.controller->link().serialNumber()), "123456789012");
    if (c.type == 0) {
        EXPECT_FALSE(rig.controller->link().firmwareText().empty());
    }
    ExpectAlignedPlausibleStore(rig.controller->store(), rig.controller->link().protocolType());
}

INSTANTIATE_TEST_SUITE_P(AllSchemes, OneLostReply,
                         ::testing::Values(IdentCase{ModelFamily::SinglePhase, 0},
                                           IdentCase{ModelFamily::SinglePhase, 1},
                                           IdentCase{ModelFamily::SinglePhase, 2},
                                           IdentCase{ModelFamily::ThreePhase, 1},
                                           IdentCase{ModelFamily::ThreePhase, 2}),
                         [](const auto& info) {
                             return FamilyName(info.param.family) + "Type" +
                                    std::to_string(info.param.type);
                         });

class LateReply : public ::testing::TestWithParam<IdentCase> {};

// A reply that comes after its request was sent again is followed by the reply to the
// repeat: only one of them is taken, and the cycle goes on in step.
TEST_P(LateReply, IsNeverCountedTwice) {
    const IdentCase& c = GetParam();
    ControllerRig rig(c.family, TypeConfig(c.type), {PortKind::Inverter}, Noon());
    rig.Connect();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= 1; }, 100));
    for (int round = 0; round < 4; ++round) {
        rig.ports->faults.Set(sim::FaultKind::Late, 1);
        const size_t cycles = rig.ui.cycles.size();
        ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() > cycles + 1; }, 200))
            << "round " << round << ", step " << rig.controller->pollStep();
    }
    EXPECT_GT(rig.controller->link().repliesDropped(), 0u);
    const int step = rig.controller->pollStep();
    EXPECT_LE(step, 5);
    ExpectAlignedPlausibleStore(rig.controller->store(), rig.controller->link().protocolType());
}

INSTANTIATE_TEST_SUITE_P(AllSchemes, LateReply,
                         ::testing::Values(IdentCase{ModelFamily::SinglePhase, 1},
                                           IdentCase{ModelFamily::SinglePhase, 2},
                                           IdentCase{ModelFamily::ThreePhase, 2}),
                         [](const auto& info) {
                             return FamilyName(info.param.family) + "Type" +
                                    std::to_string(info.param.type);
                         });

struct ReplugCase {
    const char* name;
    const char* comesBackAs;  // null: the same device path
};

class AdapterPulled : public ::testing::TestWithParam<ReplugCase> {};

// The USB adapter is pulled while the port is open: the line is closed, reopened at a
// slow pace while the device is gone, and monitoring resumes when it is back.
TEST_P(AdapterPulled, ClosesReopensAndResumes) {
    ControllerRig rig(ModelFamily::SinglePhase, TypeConfig(2), {PortKind::Inverter}, Noon());
    rig.Connect();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= 1; }, 100));
    rig.ports->simLine().HangUp();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.controller->recovering(); }, 30));
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.statusTexts.back() == "Dis-connected"; }, 10));
    EXPECT_FALSE(rig.ports->simLine().EngineOpen());

    for (int i = 0; i < 150; ++i) rig.Tick();  // half a minute without the adapter
    EXPECT_TRUE(rig.controller->recovering());
    if (GetParam().comesBackAs) rig.ports->RenameInverterDevice(GetParam().comesBackAs);
    rig.ports->simLine().SetPresent(true);
    const size_t cycles = rig.ui.cycles.size();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() > cycles + 1; }, 200));
    EXPECT_EQ(rig.ui.statusTexts.back(), "Connected");
    EXPECT_FALSE(rig.controller->recovering());
    EXPECT_EQ(rig.controller->reopenCount(), 1);
    ExpectAlignedPlausibleStore(rig.controller->store(), rig.controller->link().protocolType());
}

INSTANTIATE_TEST_SUITE_P(Replug, AdapterPulled,
                         ::testing::Values(ReplugCase{"SamePath", nullptr},
                                           ReplugCase{"OtherPath", "/dev/ttyUSB1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// "Com..." during recovery closes the link for good: nothing is reopened behind the user.
TEST(AdapterPulledThenCom, StaysClosed) {
    ControllerRig rig(ModelFamily::SinglePhase, TypeConfig(2), {PortKind::Inverter}, Noon());
    rig.Connect();
    rig.ports->simLine().HangUp();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.controller->recovering(); }, 30));
    rig.controller->OnComCommand();
    rig.ports->simLine().SetPresent(true);
    for (int i = 0; i < 100; ++i) rig.Tick();
    EXPECT_FALSE(rig.ports->simLine().EngineOpen());
    EXPECT_FALSE(rig.controller->recovering());
}

}  // namespace
}  // namespace pelorane::controller::testing
