// After the link is lost or closed the gauge and the texts still hold the last reading:
// they are greyed and say when it was taken, and the status bar says the link is gone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>

#include "CurveColumns.h"
#include "ParameterDialogRun.h"
#include "Screenshots.h"
#include "ShellRig.h"
#include "shell/CommandRouting.h"
#include "shell/MyPanel.h"
#include "shell/MyTextBox.h"

namespace pelorane::shell::testing {
namespace {

// The virtual day starts at 10:30, so after the fixture's minute of monitoring the stale note's
// time still matches 10:3x.
const std::time_t kMorning = base::CVirtualClock::LocalMoment(2026, 6, 15, 10, 30);

// Pixels of the dial's green-to-cyan bands.
int BandPixels(CMyPanel& gauge) {
    // Counts strongly green, barely red pixels, which only the coloured bands produce; a greyed
    // dial gives 0.
    const QImage image = gauge.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qGreen(p) > 200 && qRed(p) < 60) ++count;
        }
    }
    return count;
}

struct StaleReadings : ::testing::Test {
    // The fixture connects and monitors for 60 s (300 ticks), so each test starts with live
    // readings.
    StaleReadings() : rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning) {
        rig.Connect();
        rig.Monitor(60'000);
        QApplication::processEvents();
    }
    // Stale needs all three widgets greyed and the note shown; Live needs the opposite of each, so
    // a mixed state is neither.
    bool Stale() {
        CPowerCurveView& view = rig.view();
        return view.gauge().stale() && view.powerBox().stale() && view.energyBox().stale() &&
               !view.staleNote().isHidden();
    }
    bool Live() {
        CPowerCurveView& view = rig.view();
        return !view.gauge().stale() && !view.powerBox().stale() && !view.energyBox().stale() &&
               view.staleNote().isHidden();
    }
    void ExpectStaleLook(const QString& shot) {
        QApplication::processEvents();
        EXPECT_TRUE(Stale());
        // The status bar turns to "Dis-connected" while the last values stay in place.
        EXPECT_EQ(rig.frame->connectionText(), "Dis-connected");
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^last reading 10:3\\d:\\d\\d$"))
                        .match(rig.view().staleNote().text())
                        .hasMatch())
            << rig.view().staleNote().text().toStdString();
        EXPECT_EQ(BandPixels(rig.view().gauge()), 0);
        // The state read with the last reading is as old as it.
        EXPECT_TRUE(rig.frame->inverterStatusText().contains(QStringLiteral("Inverting")));
        // The inverting state keeps its text but loses the green colour it has while live.
        EXPECT_FALSE(rig.frame->inverterStatusText().contains(QStringLiteral("#008000")));
        SaveScreenshot(*rig.frame, shot);
    }

    ShellRig rig;
};

TEST_F(StaleReadings, ALostLineGreysTheReadingsUntilTheNextOne) {
    ASSERT_TRUE(Live());
    EXPECT_GT(BandPixels(rig.view().gauge()), 100);
    const QString before = rig.view().powerBox().text();

    // The cable is pulled at the line's own current time; PlugCable below puts it back.
    rig.ports->faults.PullCable(rig.ports->wireClock().TickMs(), 3'600'000);
    ASSERT_TRUE(rig.TickUntil([&] { return rig.frame->connectionText() == "Dis-connected"; }, 100));
    ExpectStaleLook(QStringLiteral("f-stale-link-lost"));
    // The power text is still the reading taken before the loss.
    EXPECT_EQ(rig.view().powerBox().text(), before);

    rig.ports->faults.PlugCable();
    // After the cable is plugged back in, up to 200 ticks for a fresh reading to clear every stale
    // mark.
    ASSERT_TRUE(rig.TickUntil([&] { return Live(); }, 200));
    EXPECT_EQ(rig.frame->connectionText(), "Connected");
    EXPECT_TRUE(rig.TickUntil(
        [&] { return rig.frame->inverterStatusText().contains(QStringLiteral("#008000")); }, 100));
    QApplication::processEvents();
    EXPECT_GT(BandPixels(rig.view().gauge()), 100);
}

TEST_F(StaleReadings, ComClosesTheLinkAndSaysSoAtOnceAndTheDayCanStillBeSaved) {
    // The Com command closes the link without any tick, so the stale look must show at once.
    rig.frame->action(kIdCom)->trigger();
    ExpectStaleLook(QStringLiteral("f-stale-com-closed"));
    EXPECT_TRUE(rig.frame->action(kIdSaveData)->isEnabled());
}

// While the dialog holds the line the window says monitoring is paused, greys the values
// and still says when the line is lost; afterwards the chart leaves the pause empty and
// names it on hover.
TEST_F(StaleReadings, TheParameterDialogPausesMonitoringVisibly) {
    // First sample time, the origin of the chart's minute axis below.
    const uint32_t firstTick = rig.controller().store().sampleTicks().front();
    const uint32_t openedAt = rig.clock.TickMs();
    int ticks = 0;
    bool pausedLook = false;
    bool lostShown = false;
    bool boxWatched = false;
    const bool opened = DriveParameterDialog(
        rig, 3000, [](params_ui::CMonitorWindow& window) { window.reject(); },
        [&](params_ui::CMonitorWindow&) {
            ++ticks;
            // On the 50th call the paused look is checked, with the note from about 10:31 because
            // the dialog opened after roughly a minute of monitoring; then the cable is pulled.
            if (ticks == 50) {
                QApplication::processEvents();
                const QString note = rig.view().pauseNote().text();
                pausedLook = note.startsWith("monitoring paused: parameter dialog (since 10:31:") &&
                             rig.view().pauseNote().isVisible() && rig.view().powerBox().stale() &&
                             rig.view().gauge().stale() && rig.frame->messageText() == note &&
                             rig.frame->connectionText() == "Connected";
                SaveScreenshot(*rig.frame, QStringLiteral("monitoring-paused"));
                rig.ports->faults.PullCable(rig.ports->wireClock().TickMs(), 3'600'000);
            }
            // The dialog tells of its time-outs in boxes, whose own loops hold the ticks;
            // the main window meanwhile says the line is gone, as it does outside the dialog.
            if (ticks > 50 && !lostShown && rig.frame->connectionText() == "Dis-connected") {
                lostShown = true;
                QApplication::processEvents();
                SaveScreenshot(*rig.frame, QStringLiteral("monitoring-paused-line-lost"));
                rig.ports->faults.PlugCable();
            }
            // Keeps a single watcher armed at a time; it clears boxWatched when it closes a box,
            // so the next call arms another.
            if (!boxWatched) {
                boxWatched = true;
                OnNextModal([&boxWatched](QWidget* modal) {
                    auto* box = qobject_cast<QMessageBox*>(modal);
                    // The dialog's own window is modal too; returning false keeps polling for a
                    // message box.
                    if (!box) return false;
                    box->close();
                    boxWatched = false;
                    return true;
                });
            }
            // The run ends only after the loss was shown and more than 700 calls have passed.
            return lostShown && ticks > 700;
        });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(pausedLook);
    EXPECT_TRUE(lostShown);
    const uint32_t closedAt = rig.clock.TickMs();

    // 120 s (600 ticks) after the dialog closes, so the chart gains data after the pause.
    rig.Monitor(120'000);
    QApplication::processEvents();
    EXPECT_TRUE(Live());
    EXPECT_TRUE(rig.view().pauseNote().isHidden());
    EXPECT_EQ(rig.frame->messageText(), "Ready");
    CFlowPane& chart = rig.view().chart();
    // Minutes from the first sample to now; for example, 180'000 ms gives 3.0.
    const double span = (rig.clock.TickMs() - firstTick) / 60000.0;
    chart.SetXRange(0, span);
    QApplication::processEvents();
    SaveScreenshot(*rig.frame, QStringLiteral("monitoring-pause-gap"));
    // Middle of the pause, in minutes from the first sample; the ms sum is halved in integer
    // arithmetic.
    const double middle = ((openedAt + closedAt) / 2 - firstTick) / 60000.0;
    const int x = chart.Scale().XOf(static_cast<uint32_t>(middle * 60000));
    EXPECT_TRUE(chart.GapTextAt(x).contains("monitoring paused: parameter dialog"))
        << chart.GapTextAt(x).toStdString();
    const CurveColumns columns(chart, span);
    // Columns are drawn half a minute in from both ends, and none in the middle of the pause.
    EXPECT_TRUE(columns.Drawn(0.5));
    EXPECT_FALSE(columns.Drawn(middle));
    EXPECT_TRUE(columns.Drawn(span - 0.5));
}

}  // namespace
}  // namespace pelorane::shell::testing
