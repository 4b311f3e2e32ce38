// An inverter of the other family: its model word gives it away, the user is told once which
// build fits it, and monitoring goes on.
#include <gtest/gtest.h>

#include <algorithm>

#include "ControllerRig.h"
#include "controller/ModelFamilyCheck.h"

namespace pelorane::controller::testing {
namespace {

using base::ModelFamily;

struct FamilyCase {
    ModelFamily build;
    int protocolType;
    int32_t modelWord;
    std::optional<ModelFamily> foreign;
};

TEST(ForeignFamily, ModelWordsThatCannotBeTheBuildsOwn) {
    const FamilyCase cases[] = {
        // Hundreds of watts: single-phase models end at 5 kW, three-phase ones start at 10 kW.
        {ModelFamily::SinglePhase, 1, 50, std::nullopt},
        {ModelFamily::SinglePhase, 0, 15, std::nullopt},
        {ModelFamily::SinglePhase, 1, 100, ModelFamily::ThreePhase},
        {ModelFamily::SinglePhase, 0, 200, ModelFamily::ThreePhase},
        // Not received yet.
        {ModelFamily::SinglePhase, 1, 0, std::nullopt},
        // A type 2 model code of classes 0 to 4 fits either family.
        {ModelFamily::SinglePhase, 2, 0x0000, std::nullopt},
        {ModelFamily::SinglePhase, 2, 0x8000, std::nullopt},
        // The three-phase build reads model codes with every type; 3.6 to 5 kW are single-phase.
        {ModelFamily::ThreePhase, 2, 0x4123, std::nullopt},
        {ModelFamily::ThreePhase, 2, 0x5000, ModelFamily::SinglePhase},
        {ModelFamily::ThreePhase, 1, 0x8000, ModelFamily::SinglePhase},
        {ModelFamily::ThreePhase, 2, 0x9000, std::nullopt},
    };
    for (const FamilyCase& c : cases) {
        EXPECT_EQ(ForeignFamilyOf(c.build, c.protocolType, c.modelWord), c.foreign)
            << "build " << static_cast<int>(c.build) << ", type " << c.protocolType << ", word 0x"
            << std::hex << c.modelWord;
    }
}

TEST(ForeignFamily, APowerNoSinglePhaseModelHas) {
    EXPECT_EQ(ForeignFamilyByPower(ModelFamily::SinglePhase, 5200), std::nullopt);
    EXPECT_EQ(ForeignFamilyByPower(ModelFamily::SinglePhase, 6500), ModelFamily::ThreePhase);
    EXPECT_EQ(ForeignFamilyByPower(ModelFamily::ThreePhase, 300), std::nullopt);
}

TEST(ForeignFamily, TheMessageNamesTheBuildAndTheLaunchersChoice) {
    const std::string toThreePhase = WrongFamilyText(ModelFamily::ThreePhase);
    EXPECT_NE(toThreePhase.find("Pelorane-mp1"), std::string::npos);
    EXPECT_NE(toThreePhase.find("\"6-20K\""), std::string::npos);
    const std::string toSinglePhase = WrongFamilyText(ModelFamily::SinglePhase);
    EXPECT_NE(toSinglePhase.find("Pelorane-sp2"), std::string::npos);
    EXPECT_NE(toSinglePhase.find("\"1-5K\""), std::string::npos);
}

size_t WrongFamilyMessages(const FakeUi& ui) {
    return static_cast<size_t>(std::count_if(
        ui.messages.begin(), ui.messages.end(),
        [](const std::string& m) { return m.find("Start Pelorane-") != std::string::npos; }));
}

struct RigCase {
    ModelFamily build;
    ModelFamily inverter;
    int protocolType;
    int modelWord;  // as the simulated inverter reports it; -1 its own
    size_t messages;
    int ratedPower = 0;  // of the simulated inverter; 0 the family's usual
};

TEST(WrongFamily, ToldOnceWhileMonitoringGoesOn) {
    const RigCase cases[] = {
        {ModelFamily::SinglePhase, ModelFamily::SinglePhase, 1, -1, 0},
        {ModelFamily::SinglePhase, ModelFamily::SinglePhase, 1, 100, 1},
        {ModelFamily::ThreePhase, ModelFamily::ThreePhase, 2, -1, 0},
        {ModelFamily::ThreePhase, ModelFamily::ThreePhase, 2, 0x8000, 1},
        // A model code that fits either family; the noon power of 10 kW gives it away.
        {ModelFamily::SinglePhase, ModelFamily::SinglePhase, 2, 0x2000, 1, 10000},
        {ModelFamily::SinglePhase, ModelFamily::SinglePhase, 2, 0x2000, 0, 5000},
    };
    for (const RigCase& c : cases) {
        SCOPED_TRACE("build " + std::to_string(static_cast<int>(c.build)) + ", model word " +
                     std::to_string(c.modelWord));
        sim::SimConfig config;
        config.family = c.inverter;
        config.protocolType = c.protocolType;
        config.modelWord = c.modelWord;
        config.ratedPower = c.ratedPower;
        ControllerRig rig(c.build, config, {PortKind::Inverter},
                          base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
        rig.Connect();
        ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= 4; }, 300));
        EXPECT_EQ(WrongFamilyMessages(rig.ui), c.messages);
        EXPECT_TRUE(rig.controller->linkOpen());
        EXPECT_EQ(rig.ui.statusTexts.back(), "Connected");
    }
}

}  // namespace
}  // namespace pelorane::controller::testing
