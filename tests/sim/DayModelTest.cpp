/*
 * Checks the simulated inverter day against a fake clock. Each test builds a CDayModel from a
 * config, a rated power and a FakeClock, moves the clock, and calls Advance before reading Live,
 * so the model only sees time the clock has already passed. The tests cover dark nights and
 * near-rated noon power, and energy counters that grow through the day and restart at midnight.
 * They also cover catching up when the model starts mid-day, the speed factor, the power limit,
 * and clouds fixed by the seed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SimTestSupport.h"
#include "sim/DayModel.h"

namespace pelorane::sim {
namespace {

using testing::FakeClock;
using testing::SimClock;

// Rated power in watts for every model here; the pac bounds are checked against it.
constexpr int kRated = 3000;
// One minute in the milliseconds that FakeClock::Advance takes.
constexpr uint32_t kMinute = 60000;

// Only speed and seed vary between tests; every other SimConfig field keeps its default.
SimConfig Config(double speed = 1, uint32_t seed = 1) {
    SimConfig config;
    config.speed = speed;
    config.seed = seed;
    return config;
}

TEST(DayModel, DarkAtNightNearRatedPowerAtNoon) {
    FakeClock clock = SimClock(0, 0);
    CDayModel model(Config(), kRated, clock);
    double noonPeak = 0;
    // Samples every ten minutes from 00:00: Advance runs before the clock moves, so each sample
    // belongs to the minute in the loop variable. Hours 6 to 17 are not checked for darkness.
    for (int minute = 0; minute < 24 * 60; minute += 10) {
        model.Advance();
        const LiveValues live = model.Live();
        const int hour = minute / 60;
        if (hour < 6 || hour >= 18) {
            EXPECT_EQ(live.pac, 0) << minute;
            EXPECT_EQ(live.state, OperatingState::Waiting) << minute;
        }
        if (hour >= 11 && hour < 13) noonPeak = std::max(noonPeak, live.pac);
        EXPECT_LE(live.pac, kRated);
        clock.Advance(10 * kMinute);
    }
    EXPECT_GT(noonPeak, 0.85 * kRated);
}

TEST(DayModel, EnergyAccumulatesThroughTheDayAndTodayRestartsAtMidnight) {
    FakeClock clock = SimClock(0, 0);
    CDayModel model(Config(), kRated, clock);
    LiveValues previous = model.Live();
    double integral = 0;
    for (int minute = 1; minute < 24 * 60; ++minute) {
        clock.Advance(kMinute);
        model.Advance();
        const LiveValues live = model.Live();
        EXPECT_GE(live.etoday, previous.etoday);
        EXPECT_GE(live.etotal, previous.etotal);
        EXPECT_GE(live.runTodayMin, previous.runTodayMin);
        // Sums pac over each minute in kWh, e.g. 3000 W for one minute adds 3000 / 60 / 1000 =
        // 0.05 kWh; etoday must agree within 2%.
        integral += live.pac / 60 / 1000;
        previous = live;
    }
    EXPECT_NEAR(previous.etoday, integral, 0.02 * integral);
    // A floor of 30% of rated power over 12 hours: 0.3 * 3000 * 12 / 1000 = 10.8 kWh.
    EXPECT_GT(previous.etoday, 0.3 * kRated * 12 / 1000);
    // etotal runs a fixed 1234.5 above etoday all day, so the lifetime counter only ever grows by
    // today's energy.
    EXPECT_NEAR(previous.etotal - previous.etoday, 1234.5, 1e-6);
    EXPECT_GT(previous.runTodayMin, 9 * 60);

    // The loop ended at 23:59; two more minutes put the clock at 00:01 of the next day.
    clock.Advance(2 * kMinute);
    model.Advance();
    EXPECT_LT(model.Live().etoday, 1e-9);
    EXPECT_EQ(model.Live().runTodayMin, 0);
    EXPECT_NEAR(model.Live().etotal, previous.etotal, 1e-9);
}

TEST(DayModel, StartingAtNoonBringsTheMorningsEnergy) {
    FakeClock morning = SimClock(0, 0);
    CDayModel fromMidnight(Config(), kRated, morning);
    // A single Advance after a 12-hour jump must bring in the whole morning, as a model created at
    // noon already does.
    morning.Advance(12 * 60 * kMinute);
    fromMidnight.Advance();
    FakeClock noon = SimClock(12, 0);
    CDayModel fromNoon(Config(), kRated, noon);
    EXPECT_NEAR(fromNoon.Live().etoday, fromMidnight.Live().etoday, 0.01);
    EXPECT_GT(fromNoon.Live().etoday, 5.0);
}

TEST(DayModel, SpeedSixtyRunsAnHourPerMinute) {
    FakeClock clock = SimClock(8, 0);
    CDayModel model(Config(60), kRated, clock);
    // At speed 60, one wall minute is 3600 simulated seconds, so the inverter clock goes from
    // 08:00 to 09:00.
    const double start = model.SimSeconds();
    clock.Advance(kMinute);
    model.Advance();
    EXPECT_NEAR(model.SimSeconds() - start, 3600, 1e-6);
    EXPECT_EQ(model.InverterClock().tm_hour, 9);
}

TEST(DayModel, PowerLimitCapsTheOutput) {
    FakeClock clock = SimClock(12, 0);
    CDayModel model(Config(), kRated, clock);
    // At noon the sun gives more than the cap, so pac is exactly 0.4 * 3000 = 1200 W.
    model.SetPowerLimitPercent(40);
    clock.Advance(kMinute);
    model.Advance();
    EXPECT_NEAR(model.Live().pac, 0.4 * kRated, 1e-6);
}

TEST(DayModel, SeedFixesTheClouds) {
    FakeClock clock = SimClock(6, 0);
    // All three models share one clock: seed 7 must give equal doubles at every step, and seed 8
    // must differ at least once between 06:00 and 18:00.
    CDayModel a(Config(1, 7), kRated, clock);
    CDayModel b(Config(1, 7), kRated, clock);
    CDayModel other(Config(1, 8), kRated, clock);
    bool differs = false;
    for (int i = 0; i < 12 * 6; ++i) {
        clock.Advance(10 * kMinute);
        a.Advance();
        b.Advance();
        other.Advance();
        EXPECT_EQ(a.Live().pac, b.Live().pac);
        differs = differs || a.Live().pac != other.Live().pac;
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace pelorane::sim
