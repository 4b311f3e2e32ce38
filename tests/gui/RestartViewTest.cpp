// A restart later the same day: the window draws the morning from the history files, the time
// the program was not running as a gap, and the new samples after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CurveColumns.h"
#include "Screenshots.h"
#include "ShellRig.h"

namespace pelorane::shell::testing {
namespace {

using base::CVirtualClock;

// Moves the history files of one run into the folder of the next.
void CopyHistory(const QString& from, const QString& to) {
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << name.toStdString();
    }
}

TEST(PowerView, ARestartRedrawsTheMorning) {
    QTemporaryDir kept;
    {
        ShellRig morning(base::ModelFamily::SinglePhase, {PortKind::Inverter},
                         CVirtualClock::LocalMoment(2026, 6, 15, 9, 0));
        morning.Connect();
        morning.Monitor(30 * 60'000);
        morning.view().Shutdown();  // as closing the window does: the history file is complete
        CopyHistory(morning.TempPath("hisdata"), kept.path());
    }
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter},
                 CVirtualClock::LocalMoment(2026, 6, 15, 10, 0));
    CopyHistory(kept.path(), rig.TempPath("hisdata"));
    rig.Connect();
    rig.Monitor(5 * 60'000);
    // The chart starts with the morning's first sample, taken once the inverter was found.
    EXPECT_NEAR(static_cast<double>(rig.controller().startTime()),
                static_cast<double>(CVirtualClock::LocalMoment(2026, 6, 15, 9, 0)), 30);

    CFlowPane& chart = rig.view().chart();
    chart.SetXRange(0, 70);
    QApplication::processEvents();
    SaveScreenshot(*rig.frame, QStringLiteral("power-view-restart"));
    const CurveColumns columns(chart, 70);
    for (double minute : {5.0, 25.0, 62.0}) EXPECT_TRUE(columns.Drawn(minute)) << minute;
    for (double minute : {40.0, 50.0}) EXPECT_FALSE(columns.Drawn(minute)) << minute;
}

// The morning ends with its last history row; the time until the restart two hours later
// is a gap however few rows the morning had, named on hover.
TEST(PowerView, ARestartTwoHoursLaterLeavesTheGapEmpty) {
    for (const int morningSeconds : {30, 30 * 60}) {
        QTemporaryDir kept;
        {
            ShellRig morning(base::ModelFamily::SinglePhase, {PortKind::Inverter},
                             CVirtualClock::LocalMoment(2026, 6, 15, 9, 0));
            morning.Connect();
            morning.Monitor(static_cast<uint32_t>(morningSeconds) * 1000);
            morning.view().Shutdown();
            CopyHistory(morning.TempPath("hisdata"), kept.path());
        }
        const double restart = morningSeconds / 60.0 + 120;
        ShellRig rig(
            base::ModelFamily::SinglePhase, {PortKind::Inverter},
            CVirtualClock::LocalMoment(2026, 6, 15, 9, 0) + static_cast<std::time_t>(restart * 60));
        CopyHistory(kept.path(), rig.TempPath("hisdata"));
        rig.Connect();
        rig.Monitor(10 * 60'000);

        CFlowPane& chart = rig.view().chart();
        const double span = restart + 10;
        chart.SetXRange(0, span);
        QApplication::processEvents();
        SaveScreenshot(*rig.frame,
                       QStringLiteral("power-view-restart-gap-%1s").arg(morningSeconds));
        const int x = chart.Scale().XOf(static_cast<uint32_t>(restart / 2 * 60000));
        EXPECT_TRUE(chart.GapTextAt(x).contains("the program was not running")) << morningSeconds;
        const CurveColumns columns(chart, span);
        // A morning of one row is one point, on the power axis.
        if (morningSeconds > 60) {
            EXPECT_TRUE(columns.Drawn(morningSeconds / 120.0));
        }
        for (double minute = morningSeconds / 60.0 + 2; minute < restart - 1; minute += 1) {
            EXPECT_FALSE(columns.Drawn(minute)) << morningSeconds << "s morning, minute " << minute;
        }
        EXPECT_TRUE(columns.Drawn(restart + 5)) << morningSeconds;
    }
}

}  // namespace
}  // namespace pelorane::shell::testing
