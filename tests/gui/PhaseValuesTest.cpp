// The three-phase build shows each phase's voltage, current and frequency beside the gauge;
// the single-phase build has no such box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>

#include "Screenshots.h"
#include "ShellRig.h"
#include "shell/CommandRouting.h"
#include "shell/MyTextBox.h"

namespace pelorane::shell::testing {
namespace {

// Both tests start the rig's virtual clock at this same local moment, so their runs begin alike.
const std::time_t kMorning = base::CVirtualClock::LocalMoment(2026, 6, 15, 10, 30);

TEST(PhaseValues, ThreePhaseBuildShowsEachPhaseAndGreysThemWhenTheLinkCloses) {
    ShellRig rig(base::ModelFamily::ThreePhase, {PortKind::Inverter}, kMorning);
    rig.Connect();
    // The box is read only after this stretch of monitoring, so the phase values have had time to
    // arrive.
    rig.Monitor(20'000);
    // Lets queued updates reach the widgets before the box is read.
    QApplication::processEvents();
    CMyTextBox& box = rig.view().phaseBox();
    ASSERT_TRUE(box.isVisible());
    const QStringList lines = box.text().split('\n');
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Each line must look like "L1\t230.4 V  5.1 A  50.01 Hz": one decimal for volts and amps,
        // two digits and two decimals for hertz, two spaces between values.
        EXPECT_TRUE(
            QRegularExpression(
                QStringLiteral("^L%1\\t\\d+\\.\\d V  \\d+\\.\\d A  \\d\\d\\.\\d\\d Hz$").arg(i + 1))
                .match(lines[i])
                .hasMatch())
            << lines[i].toStdString();
    }
    SaveScreenshot(*rig.frame, QStringLiteral("f-phases-mp"));
    // Triggering the kIdCom action closes the link, after which the box must report itself stale.
    rig.frame->action(kIdCom)->trigger();
    EXPECT_TRUE(box.stale());
    SaveScreenshot(*rig.frame, QStringLiteral("f-phases-mp-closed"));
}

TEST(PhaseValues, SinglePhaseBuildHasNoPhaseBox) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    rig.Connect();
    rig.Monitor(20'000);
    // The single-phase view still has a phase box, but it must stay hidden.
    EXPECT_FALSE(rig.view().phaseBox().isVisible());
}

}  // namespace
}  // namespace pelorane::shell::testing
