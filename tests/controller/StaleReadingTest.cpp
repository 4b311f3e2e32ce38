// Values on display once the link has gone: the view is told they are stale, with the time
// of the last reading, and the day collected so far can still be saved.
#include <gtest/gtest.h>

#include <algorithm>

#include "ControllerRig.h"

namespace pelorane::controller::testing {
namespace {

using base::ModelFamily;

struct StaleReadings : ::testing::Test {
    StaleReadings()
        : rig(ModelFamily::SinglePhase, Config(), {PortKind::Inverter},
              base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0)) {}
    static sim::SimConfig Config() {
        sim::SimConfig config;
        config.protocolType = 2;
        return config;
    }
    void MonitorCycles(size_t count) {
        rig.Connect();
        ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= count; }, 200));
    }

    ControllerRig rig;
};

bool SameSecond(const std::tm& a, const std::tm& b) {
    return a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

TEST_F(StaleReadings, ComSaysDisconnectedAtOnceWithTheTimeOfTheLastReading) {
    MonitorCycles(2);
    const std::tm last = rig.ui.cycles.back().time;
    rig.controller->OnComCommand();
    EXPECT_EQ(rig.ui.statusTexts.back(), "Dis-connected");
    ASSERT_EQ(rig.ui.staleSince.size(), 1u);
    EXPECT_TRUE(SameSecond(rig.ui.staleSince.back(), last));
    // The lost-link reports that follow a closed port say it no second time.
    for (int i = 0; i < 30; ++i) rig.Tick();
    EXPECT_EQ(rig.ui.staleSince.size(), 1u);
    EXPECT_EQ(std::count(rig.ui.statusTexts.begin(), rig.ui.statusTexts.end(), "Dis-connected"), 1);
}

TEST_F(StaleReadings, ALostLineMarksTheReadingsStaleAndTheNextOneIsShownAsUsual) {
    MonitorCycles(1);
    rig.ports->faults.PullCable(rig.ports->wireClock().TickMs(), 60'000);
    ASSERT_TRUE(rig.TickUntil([&] { return !rig.ui.staleSince.empty(); }, 100));
    EXPECT_EQ(rig.ui.statusTexts.back(), "Dis-connected");
    EXPECT_TRUE(SameSecond(rig.ui.staleSince.back(), rig.ui.cycles.back().time));

    rig.ports->faults.PlugCable();
    const size_t cycles = rig.ui.cycles.size();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() > cycles; }, 200));
    EXPECT_EQ(rig.ui.statusTexts.back(), "Connected");
    EXPECT_EQ(rig.ui.staleSince.size(), 1u);
}

TEST_F(StaleReadings, NothingIsMarkedStaleBeforeAnyReadingWasShown) {
    rig.Connect();
    rig.controller->OnComCommand();
    EXPECT_EQ(rig.ui.statusTexts.back(), "Dis-connected");
    EXPECT_TRUE(rig.ui.staleSince.empty());
    EXPECT_FALSE(rig.controller->SaveCommandEnabled());  // no sample to save
}

TEST_F(StaleReadings, ACollectedDayCanBeSavedAfterTheLinkIsClosed) {
    MonitorCycles(2);
    rig.controller->OnComCommand();
    EXPECT_TRUE(rig.controller->SaveCommandEnabled());
    rig.controller->SetExportRunning(true);
    EXPECT_FALSE(rig.controller->SaveCommandEnabled());
}

}  // namespace
}  // namespace pelorane::controller::testing
