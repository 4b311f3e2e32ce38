// The inverter's state and faults in the status bar: read every cycle, in colour, and the
// fault texts of a trip beside the state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>

#include "Screenshots.h"
#include "ShellRig.h"
#include "shell/StatusBarTexts.h"

namespace pelorane::shell::testing {
namespace {

const std::time_t kMorning = base::CVirtualClock::LocalMoment(2026, 6, 15, 10, 30);

// Pixels of the status field drawn in the given colour.
int PixelsOf(QWidget& field, int r, int g, int b) {
    // Counts pixels within 40 of the given colour in a grab of the field as drawn.
    const QImage image = field.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += IsColour(image.pixel(x, y), r, g, b, 40);
    }
    return count;
}

// The fault words the simulator reports: the first 32-bit, the second 16-bit.
struct TripCase {
    const char* shot;
    base::ModelFamily family;
    uint32_t fault1;
    uint16_t fault2;
    QString faultText;
};

TEST(InverterState, ATripShowsFaultInRedWithItsFaultTextsAndClearsAgain) {
    const TripCase cases[] = {
        {"f-state-fault-sp", base::ModelFamily::SinglePhase, 1u << 3, 0,
         QStringLiteral("Grid voltage fault")},
        {"f-state-fault-mp", base::ModelFamily::ThreePhase, 0, 0x0001, QStringLiteral("Fan fault")},
    };
    for (const TripCase& c : cases) {
        SCOPED_TRACE(c.shot);
        ShellRig rig(c.family, {PortKind::Inverter}, kMorning);
        auto* field = rig.frame->statusBar()->findChild<QLabel*>(QStringLiteral("inverterStatus"));
        ASSERT_NE(field, nullptr);
        // Before connecting, the field is empty.
        EXPECT_TRUE(rig.frame->inverterStatusText().isEmpty());
        rig.Connect();
        ASSERT_TRUE(rig.TickUntil(
            [&] { return rig.frame->inverterStatusText().contains("Inverting"); }, 300));
        // Processing events lets the label repaint before it is grabbed.
        QApplication::processEvents();
        EXPECT_GT(PixelsOf(*field, 0, 128, 0), 10);

        rig.ports->inverter().SetFaultWords(c.fault1, c.fault2);
        ASSERT_TRUE(rig.TickUntil(
            [&] { return rig.frame->inverterStatusText().contains(c.faultText); }, 300));
        // The state is shown as markup, and Fault is its text.
        EXPECT_TRUE(rig.frame->inverterStatusText().contains(QStringLiteral(">Fault<")));
        QApplication::processEvents();
        EXPECT_GT(PixelsOf(*field, 192, 0, 0), 10);
        // No green left once the trip shows in red.
        EXPECT_EQ(PixelsOf(*field, 0, 128, 0), 0);
        SaveScreenshot(*rig.frame, QString::fromLatin1(c.shot));

        // Clearing both words must take the fault text away again.
        rig.ports->inverter().SetFaultWords(0, 0);
        EXPECT_TRUE(rig.TickUntil(
            [&] { return !rig.frame->inverterStatusText().contains(c.faultText); }, 300));
    }
}

// A trip that raises many faults keeps the status field short; the tooltip lists them all.
TEST(InverterState, ManyFaultsAreCountedBeyondTheFirstTwo) {
    // With four faults, the first two are named and the rest counted as "+2 more"; the tooltip
    // text lists all four, one per line.
    const controller::InverterStatus status{
        "Fault",
        controller::StateTone::Fault,
        {"Grid Volt Fault", "Grid Freq Fault", "PV Over Voltage", "Isolation Fault"}};
    const QString html = InverterStatusHtml(status, false);
    EXPECT_TRUE(html.contains("Grid Volt Fault, Grid Freq Fault (+2 more)")) << html.toStdString();
    EXPECT_FALSE(html.contains("Isolation Fault"));
    EXPECT_EQ(FaultListText(status),
              "Grid Volt Fault\nGrid Freq Fault\nPV Over Voltage\nIsolation Fault");
    const controller::InverterStatus two{
        "Fault", controller::StateTone::Fault, {"Grid Volt Fault", "PV Over Voltage"}};
    // With exactly two faults nothing is counted.
    EXPECT_FALSE(InverterStatusHtml(two, false).contains("more"));
}

}  // namespace
}  // namespace pelorane::shell::testing
