// A restart later the same day: the window draws the morning from the history files, the time
// the program was not running as a gap, and the new samples after it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Screenshots.h"
#include "CurveColumns.h"
#include "ShellRig.h"

namespace pelorane::shell::testing {
namespace {

using link::CVirtualClock;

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
        ShellRig morning(link::ModelFamily::SinglePhase, {PortKind::Inverter},
                         CVirtualClock::LocalMoment(2026, 6, 15, 9, 0));
        morning.Connect();
        morning.Monitor(30 * 60'000);
        morning.view().Shutdown();  // as closing the window does: the history file is complete
        CopyHistory(morning.TempPath("hisdata"), kept.path());
    }
    ShellRig rig(link::ModelFamily::SinglePhase, {PortKind::Inverter},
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

}  // namespace
}  // namespace pelorane::shell::testing
