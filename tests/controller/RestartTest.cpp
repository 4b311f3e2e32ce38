// A restart on the same day: the morning's history files come back into the store before the
// first live sample, so the curve shows the whole day and the next history file holds all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../recording/TempFolder.h"
#include "ControllerRig.h"
#include "recording/HistoryFiles.h"
#include "recording/TodaysHistory.h"

namespace pelorane::controller::testing {
namespace {

using base::CVirtualClock;
using base::ModelFamily;

class Restart : public ::testing::Test {
protected:
    std::unique_ptr<ControllerRig> StartAt(int hour, int minute, uint32_t firstTick) {
        auto rig = std::make_unique<ControllerRig>(
            ModelFamily::SinglePhase, HistoryInverter(), std::vector{PortKind::Inverter},
            CVirtualClock::LocalMoment(2026, 6, 15, hour, minute), firstTick,
            RigHistory{hisdata, &files});
        rig->Connect();
        return rig;
    }
    static void RunUntil(ControllerRig& rig, int hour, int minute) {
        const std::time_t until = CVirtualClock::LocalMoment(2026, 6, 15, hour, minute);
        while (rig.clock.Now() < until) rig.Tick();
    }

    recording::RestoredDay ReadBack(std::time_t now) const {
        return recording::CTodaysHistory::Read(hisdata, "123456789012", ModelFamily::SinglePhase,
                                               now);
    }

    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(hisdata)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    recording::testing::TempFolder folder;
    const std::string hisdata = (folder / "hisdata").string();
    recording::CHistoryFiles files;
};

TEST_F(Restart, TheMorningComesBackIntoTheCurveAndTheNextHistoryFile) {
    size_t morning = 0;
    std::time_t morningStart = 0;
    {
        auto first = StartAt(9, 0, 1000);
        RunUntil(*first, 9, 12);
        ASSERT_EQ(first->controller->FlushHistory(), "");
        morning = first->controller->store().sampleTicks().size();
        morningStart = first->controller->startTime();
    }
    ASSERT_GT(morning, 100u);
    // The history file keeps one sample a minute.
    const size_t rows = ReadBack(CVirtualClock::LocalMoment(2026, 6, 15, 11, 0)).times.size();
    ASSERT_GE(rows, 12u);

    // Another run two hours later, its tick counter started afresh.
    auto second = StartAt(11, 0, 5000);
    RunUntil(*second, 11, 1);
    const auto& store = second->controller->store();
    ASSERT_GT(store.sampleTicks().size(), rows);
    EXPECT_EQ(second->controller->startTime(), morningStart);
    EXPECT_EQ(second->ui.chartStart, morningStart);
    // Every sample is on the curve, the morning first, with the two hours between as a gap
    // (the newest sample is drawn at the end of its cycle).
    const auto& drawn = second->ui.samples;
    ASSERT_GT(drawn.size(), rows);
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i].first, store.sampleTicks()[i]) << i;
    const uint32_t across = store.sampleTicks()[rows] - store.sampleTicks()[rows - 1];
    EXPECT_NEAR(across / 60000.0, 108, 1);
    for (const std::string& message : second->ui.messages) {
        EXPECT_EQ(message.find("read back"), std::string::npos) << message;
    }

    // The series goes on in the morning's file, which now holds the morning and the new rows.
    ASSERT_EQ(second->controller->FlushHistory(), "");
    EXPECT_EQ(FileNames(),
              std::vector<std::string>{second->controller->historyFileName() + ".xls"});
    const recording::RestoredDay day = ReadBack(second->clock.Now());
    EXPECT_TRUE(day.skipped.empty());
    EXPECT_GT(day.times.size(), rows);
    EXPECT_EQ(day.times.front(), morningStart);
    EXPECT_GE(day.times.back(), CVirtualClock::LocalMoment(2026, 6, 15, 11, 0));
}

// A logger restarted again and again on one day: one file for the day, which never loses a
// row it held.
TEST_F(Restart, FiveRestartsWithinAnHourLeaveOneFileHoldingEverySample) {
    std::vector<std::time_t> written;
    for (int run = 0; run < 5; ++run) {
        auto rig = StartAt(9, run * 12, 1000 + 7919 * run);
        RunUntil(*rig, 9, run * 12 + 10);
        ASSERT_EQ(rig->controller->FlushHistory(), "");
        const recording::RestoredDay day = ReadBack(rig->clock.Now());
        ASSERT_TRUE(day.skipped.empty());
        EXPECT_TRUE(
            std::includes(day.times.begin(), day.times.end(), written.begin(), written.end()))
            << "run " << run;
        EXPECT_GT(day.times.size(), written.size());
        written = day.times;
        EXPECT_EQ(FileNames().size(), 1u) << "run " << run;
    }
    EXPECT_GE(written.size(), 50u);
}

// A reconnection keeps the samples the store holds; files are read back only into an empty
// store, so nothing is taken twice.
TEST_F(Restart, AReconnectionDoesNotReadTheFilesAgain) {
    auto rig = StartAt(9, 0, 1000);
    RunUntil(*rig, 9, 12);
    const size_t before = rig->controller->store().sampleTicks().size();
    rig->controller->OnComCommand();
    rig->Connect();
    RunUntil(*rig, 9, 13);
    const auto& ticks = rig->controller->store().sampleTicks();
    EXPECT_GT(ticks.size(), before);
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
}

}  // namespace
}  // namespace pelorane::controller::testing
