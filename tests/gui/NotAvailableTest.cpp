// An inverter that marks its values as not available (all-ones words): the window shows "-"
// in place of the numbers, draws no point for them and goes on with the curve afterwards.
#include <gtest/gtest.h>

#include "Screenshots.h"
#include "ShellRig.h"
#include "shell/FlowPane.h"
#include "shell/MyTextBox.h"

namespace pelorane::shell::testing {
namespace {

TEST(NotAvailable, TheWindowShowsADashAndLeavesAGapInTheCurve) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter},
                 base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.Connect();
    ASSERT_TRUE(rig.view().linkOpen());
    rig.Monitor(2 * 60'000);
    CFlowPane& chart = rig.view().chart();
    const size_t before = chart.sampleCount();
    ASSERT_GT(before, 10u);

    rig.ports->faults.Set(sim::FaultKind::AllOnes);
    rig.Monitor(60'000);
    EXPECT_EQ(rig.view().powerBox().text(), QStringLiteral("Power  - W"));
    EXPECT_TRUE(rig.view().energyBox().text().contains(QStringLiteral("-kWh")))
        << rig.view().energyBox().text().toStdString();
    // At most the sample of the cycle under way when the words turned.
    EXPECT_LE(chart.sampleCount(), before + 1);
    SaveScreenshot(*rig.frame, QStringLiteral("power-view-not-available"));

    rig.ports->faults.Clear();
    rig.Monitor(60'000);
    EXPECT_GT(chart.sampleCount(), before + 10);
    EXPECT_FALSE(rig.view().powerBox().text().contains(QStringLiteral("- W")));
}

}  // namespace
}  // namespace pelorane::shell::testing
