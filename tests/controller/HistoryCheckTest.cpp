#include <gtest/gtest.h>

#include "ControllerRig.h"

namespace pelorane::controller::testing {
namespace {

using base::ModelFamily;

std::tm Local(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

class HistoryCheck : public ::testing::Test {
protected:
    HistoryCheck()
        : rig(ModelFamily::SinglePhase, HistoryInverter(), {PortKind::Inverter},
              base::CVirtualClock::LocalMoment(2026, 6, 15, 23, 31)) {
        rig.Connect();
    }
    // Runs monitoring until the virtual clock reads the given local time.
    void RunUntil(int hour, int minute, int day = 15) {
        const std::time_t until = base::CVirtualClock::LocalMoment(2026, 6, day, hour, minute);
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

// A full disk over midnight: the old day is kept apart and written again after growing
// pauses, the new day starts its own series meanwhile, and no day's samples go into the
// other's file.
TEST_F(HistoryCheck, AFailedWriteAtTheDayChangeKeepsTheDayApart) {
    RunUntil(23, 58);
    rig.ui.historyFailure = "Cannot write the history file: No space left on device";
    const size_t messagesBefore = rig.ui.messages.size();
    const size_t callsBefore = rig.ui.history.size();
    RunUntil(0, 20, 16);
    const std::string oldDay = rig.ui.history[callsBefore].request.outputPath;
    std::vector<FakeUi::HistoryCall> oldDayCalls;
    for (size_t i = callsBefore; i < rig.ui.history.size(); ++i) {
        if (rig.ui.history[i].request.outputPath == oldDay)
            oldDayCalls.push_back(rig.ui.history[i]);
    }
    // Tried at midnight, then after 1, 2, 4 and 8 minutes: not at every cycle.
    EXPECT_GE(oldDayCalls.size(), 4u);
    EXPECT_LE(oldDayCalls.size(), 6u);
    for (const auto& call : oldDayCalls) EXPECT_EQ(call.samples, oldDayCalls.front().samples);
    EXPECT_EQ(rig.controller->unsavedHistoryDays(), 1u);
    EXPECT_EQ(rig.ui.clearSamples, 1);
    EXPECT_EQ(Local(rig.controller->startTime()).tm_mday, 16);
    EXPECT_NE(rig.ui.historyStatus.find("No space left"), std::string::npos);
    EXPECT_EQ(rig.ui.messages.size(), messagesBefore + 1);  // said once

    rig.ui.historyFailure.clear();
    RunUntil(0, 45, 16);
    EXPECT_EQ(rig.controller->unsavedHistoryDays(), 0u);
    EXPECT_TRUE(rig.ui.history.back().written);
    EXPECT_TRUE(rig.ui.historyStatus.empty());
    bool oldDaySaved = false;
    for (size_t i = callsBefore; i < rig.ui.history.size(); ++i) {
        const auto& call = rig.ui.history[i];
        if (call.request.outputPath == oldDay && call.written) {
            oldDaySaved = true;
            EXPECT_EQ(call.samples, oldDayCalls.front().samples);
        }
    }
    EXPECT_TRUE(oldDaySaved);
}

// A restart within the minute gives the new series the same name as a file that is there
// already: it gets a name of its own instead of replacing that file.
TEST_F(HistoryCheck, ANewSeriesNeverReplacesAFileItDidNotWrite) {
    RunUntil(23, 32);
    std::tm start = Local(rig.controller->startTime());
    char started[32];
    std::strftime(started, sizeof started, "%Y-%m-%d %H-%M", &start);
    const std::string taken = std::string("hisdata/123456789012,2000,") + started;
    rig.ui.existingFiles.insert(taken);
    RunUntil(23, 45);
    ASSERT_FALSE(rig.ui.history.empty());
    EXPECT_EQ(rig.ui.history.front().request.outputPath, taken + " (2)");
}

TEST_F(HistoryCheck, ClosingWritesWhatTheFileLacks) {
    RunUntil(23, 35);
    rig.controller->FlushHistory();
    ASSERT_EQ(rig.ui.history.size(), 1u);
    EXPECT_EQ(rig.ui.history.back().samples, rig.controller->store().sampleTicks().size());
    rig.controller->FlushHistory();  // nothing new: nothing written
    EXPECT_EQ(rig.ui.history.size(), 1u);
    // At exit a posted message would never be seen: the caller gets the failure.
    rig.ui.historyFailure = "No space left on device";
    RunUntil(23, 36);
    EXPECT_EQ(rig.controller->FlushHistory(), "No space left on device");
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
