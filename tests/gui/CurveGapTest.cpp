// An outage in the window: monitoring against the simulated inverter with its cable pulled
// for a while. The curve was drawn straight across, as if the inverter had produced all along.
#include <gtest/gtest.h>

#include <QApplication>

#include "CurveColumns.h"
#include "Screenshots.h"
#include "ShellRig.h"

namespace pelorane::shell::testing {
namespace {

const std::time_t kMorning = base::CVirtualClock::LocalMoment(2026, 6, 15, 10, 30);

TEST(PowerView, APulledCableLeavesAGapInTheCurve) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    rig.Connect();
    rig.Monitor(4 * 60'000);
    CFlowPane& chart = rig.view().chart();
    const size_t beforeOutage = chart.sampleCount();
    rig.ports->faults.PullCable(rig.ports->wireClock().TickMs(), 3'600'000);
    rig.Monitor(3 * 60'000);
    EXPECT_EQ(chart.sampleCount(), beforeOutage);
    rig.ports->faults.PlugCable();
    rig.Monitor(3 * 60'000);
    ASSERT_GT(chart.sampleCount(), beforeOutage + 20);

    chart.SetXRange(0, 10);
    QApplication::processEvents();
    SaveScreenshot(*rig.frame, QStringLiteral("power-view-outage"));
    const CurveColumns columns(chart, 10);
    EXPECT_TRUE(columns.Drawn(2));
    EXPECT_TRUE(columns.Drawn(8.5));
    // The outage from minute 4 to 7, give or take the time the link took to be found lost
    // and to come back.
    for (double minute : {4.5, 5.5, 6.5}) EXPECT_FALSE(columns.Drawn(minute)) << minute;
}

}  // namespace
}  // namespace pelorane::shell::testing
