#include <gtest/gtest.h>

#include "ControllerRig.h"

namespace pelorane::controller::testing {
namespace {

using link::ModelFamily;

std::tm Local(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

class HistoryCheck : public ::testing::Test {
protected:
    HistoryCheck()
        : rig(ModelFamily::SinglePhase, Config(), {PortKind::Inverter},
              link::CVirtualClock::LocalMoment(2026, 6, 15, 23, 31)) {
        rig.Connect();
    }
    static sim::SimConfig Config() {
        sim::SimConfig config;
        config.protocolType = 2;
        config.serialNumber = 123456789012ULL;
        config.ratedPower = 2000;
        return config;
    }
    // Runs monitoring until the virtual clock reads the given local time.
    void RunUntil(int hour, int minute, int day = 15) {
        const std::time_t until = link::CVirtualClock::LocalMoment(2026, 6, day, hour, minute);
        while (rig.clock.Now() < until) rig.Tick();
    }

    ControllerRig rig;
};

TEST_F(HistoryCheck, EveryTenMinutesThenOnceMoreAtTheDayChange) {
    RunUntil(23, 59);
    ASSERT_FALSE(rig.ui.history.empty());
    const std::string firstName = rig.ui.history.front().request.outputPath;
    EXPECT_EQ(firstName.substr(firstName.find('/') + 1).substr(0, 30),
              "123456789012,2000,2026-06-15 2");
    for (size_t i = 1; i < rig.ui.history.size(); ++i) {
        const auto& call = rig.ui.history[i];
        EXPECT_EQ(call.request.outputPath, firstName);  // one name for the series
        const double apart = std::difftime(call.sampleTime, rig.ui.history[i - 1].sampleTime);
        EXPECT_GE(apart, 600 - 3);  // 10 minutes of series time, give or take a cycle
        EXPECT_LE(apart, 600 + 10);
        EXPECT_EQ(call.request.fromMinute, 0);
        EXPECT_EQ(call.request.toMinute, 1440);
        EXPECT_EQ(call.request.intervalMinutes, 1);
    }
    const size_t beforeMidnight = rig.ui.history.size();
    EXPECT_FALSE(rig.controller->pollPaused());

    RunUntil(0, 3, 16);
    ASSERT_GT(rig.ui.history.size(), beforeMidnight);
    const auto& dayChange = rig.ui.history[beforeMidnight];
    EXPECT_EQ(dayChange.request.outputPath, firstName);  // the old series, once more
    EXPECT_EQ(Local(dayChange.sampleTime).tm_mday, 16);
    EXPECT_EQ(rig.ui.clearSamples, 1);
    // The next sample starts a new series with a new name.
    EXPECT_EQ(Local(rig.controller->startTime()).tm_mday, 16);
    EXPECT_LT(rig.controller->store().sampleTicks().size(), dayChange.samples);
    RunUntil(0, 15, 16);
    ASSERT_GT(rig.ui.history.size(), beforeMidnight + 1);
    EXPECT_NE(rig.ui.history.back().request.outputPath, firstName);
    EXPECT_NE(rig.ui.history.back().request.outputPath.find(",2026-06-16 00-0"), std::string::npos);
}

TEST_F(HistoryCheck, AFailedWriteAtTheDayChangeKeepsTheDay) {
    RunUntil(23, 58);
    rig.ui.historyFailure = "Cannot write the history file: No space left on device";
    const size_t messagesBefore = rig.ui.messages.size();
    RunUntil(0, 1, 16);
    EXPECT_EQ(rig.ui.clearSamples, 0);  // nothing dropped while the file is not safe
    EXPECT_EQ(rig.ui.messages.size(), messagesBefore + 1);  // said once, tried every cycle
    const auto failed = rig.ui.history.back();
    rig.ui.historyFailure.clear();
    RunUntil(0, 2, 16);
    EXPECT_EQ(rig.ui.clearSamples, 1);
    EXPECT_EQ(rig.ui.history.back().request.outputPath, failed.request.outputPath);
    EXPECT_GT(rig.ui.history.back().samples, failed.samples);
}

TEST_F(HistoryCheck, ClosingWritesWhatTheFileLacks) {
    RunUntil(23, 35);
    rig.controller->FlushHistory();
    ASSERT_EQ(rig.ui.history.size(), 1u);
    EXPECT_EQ(rig.ui.history.back().samples, rig.controller->store().sampleTicks().size());
    rig.controller->FlushHistory();  // nothing new: nothing written
    EXPECT_EQ(rig.ui.history.size(), 1u);
}

TEST_F(HistoryCheck, WaitsWhileAnExportRuns) {
    RunUntil(23, 33);
    const size_t before = rig.ui.history.size();
    rig.controller->SetExportRunning(true);
    RunUntil(23, 50);
    EXPECT_EQ(rig.ui.history.size(), before);
    rig.controller->SetExportRunning(false);
    RunUntil(23, 51);
    EXPECT_EQ(rig.ui.history.size(), before + 1);
}

TEST_F(HistoryCheck, FailedWriteIsShownAndMonitoringGoesOn) {
    rig.ui.historyFailure = "Cannot write the history file hisdata/x.xls: No space left on device";
    RunUntil(23, 45);
    ASSERT_FALSE(rig.ui.history.empty());
    ASSERT_FALSE(rig.ui.messages.empty());
    EXPECT_NE(rig.ui.messages.back().find("No space left on device"), std::string::npos);
    EXPECT_FALSE(rig.controller->pollPaused());
    const size_t failed = rig.ui.history.size();
    rig.ui.historyFailure.clear();
    RunUntil(23, 57);
    EXPECT_GT(rig.ui.history.size(), failed);  // tried again at the next due write
}

}  // namespace
}  // namespace pelorane::controller::testing
