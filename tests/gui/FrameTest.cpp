// The main window against a simulated inverter: detection, command states, exit, an hour
// of monitoring and an export through the dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest/QTest>

#include "Screenshots.h"
#include "ShellRig.h"
#include "controller/PowerCurveController.h"
#include "shell/AutoComDlg.h"
#include "shell/AxisSetDlg.h"
#include "shell/CommandRouting.h"
#include "shell/ExportSetDlg.h"
#include "shell/FlowPane.h"
#include "shell/MyPanel.h"
#include "shell/MyTextBox.h"
#include "shell/ProgressDlg.h"
#include "shell/SysNoteView.h"

namespace pelorane::shell::testing {
namespace {

// A fixed virtual-clock moment keeps the chart's start at 10:30, which the time span tests and the
// proposed export file name depend on.
const std::time_t kMorning = base::CVirtualClock::LocalMoment(2026, 6, 15, 10, 30);

// UpdateCommands is called before every read, so the enabled state reflects the current page and
// link rather than the state last computed.
bool Enabled(ShellRig& rig, int command) {
    rig.frame->UpdateCommands();
    return rig.frame->action(command)->isEnabled();
}

TEST(MainFrame, WindowWithItsPagesAndPanes) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    EXPECT_EQ(rig.frame->windowTitle(), "Pelorane");
    EXPECT_LE(rig.frame->width(), 1000);
    EXPECT_LE(rig.frame->height(), 700);
    EXPECT_EQ(rig.frame->tabs().tabText(0), "Power view");
    EXPECT_EQ(rig.frame->tabs().tabText(1), "System view");
    // The connection text is compared exactly as the frame sets it before any link is made.
    EXPECT_EQ(rig.frame->connectionText(), "Dis-connected");
    for (const int id : {kIdExit, kIdViewToolbar, kIdViewStatusBar, kIdCom, kIdPar, kIdSaveData,
                         kIdPosition, kIdTracking, kIdXScope, kIdAbout, kIdHelpContents}) {
        ASSERT_NE(rig.frame->action(id), nullptr) << id;
    }
    EXPECT_EQ(rig.frame->action(kIdPosition)->text(), "Postion");
    // Only six of the actions above sit on the toolbar, with icons 85 by 60 pixels.
    EXPECT_EQ(rig.frame->toolbar().actions().size(), 6);
    EXPECT_EQ(rig.frame->toolbar().iconSize(), QSize(85, 60));
}

// The window opens at the form's size and stretches the form with it on a larger screen; on
// a narrow one the status bar's fields give way and keep their whole text in a tooltip.
TEST(MainFrame, TheFormStretchesWithTheWindowAndTheStatusBarGivesWay) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    rig.Connect();
    // Twenty seconds of monitoring give the status bar an identity text long enough to be elided
    // later.
    rig.Monitor(20000);
    const QSize form = rig.frame->size();
    const QRect chart = rig.view().chart().geometry();
    const QRect gauge = rig.view().gauge().geometry();
    // The minimum width must lie below the form's width, or the narrower resize further down could
    // not take effect.
    EXPECT_LT(rig.frame->minimumSize().width(), form.width());

    rig.frame->resize(1366, 728);  // a laptop's screen less its panel, maximised
    QApplication::processEvents();
    SaveScreenshot(*rig.frame, "main-window-1366x768");
    rig.frame->resize(1920, 1040);
    QApplication::processEvents();
    SaveScreenshot(*rig.frame, "main-window-1920x1080");
    // fx is how far the view has stretched past its hinted size. The chart's width and left edge
    // must scale by that same factor within 2 pixels, so the form keeps its proportions.
    const double fx = static_cast<double>(rig.view().width()) / rig.view().sizeHint().width();
    EXPECT_GT(fx, 1.9);
    EXPECT_NEAR(rig.view().chart().width(), chart.width() * fx, 2);
    EXPECT_NEAR(rig.view().chart().x(), chart.x() * fx, 2);
    // The gauge is only required to grow by at least these factors, not to scale exactly by fx.
    EXPECT_GT(rig.view().gauge().width(), gauge.width() * 1.5);
    EXPECT_GT(rig.view().gauge().height(), gauge.height() * 1.2);

    // At 200 pixels narrower than the form, the identity field cannot show its whole text, so it
    // must end in an ellipsis and carry the full text in its tooltip.
    rig.frame->resize(form.width() - 200, form.height());
    QApplication::processEvents();
    const auto* identity = rig.frame->statusBar()->findChild<QLabel*>(QStringLiteral("identity"));
    ASSERT_NE(identity, nullptr);
    EXPECT_TRUE(identity->text().endsWith(QChar(0x2026))) << identity->text().toStdString();
    EXPECT_EQ(identity->toolTip(), rig.frame->identityText());
    EXPECT_TRUE(rig.frame->identityText().startsWith("SN "))
        << rig.frame->identityText().toStdString();
}

TEST(MainFrame, DetectionDialogIsFilledByARealDiscovery) {
    // The four ports become COM1 to COM4 in this order, so only COM4 answers as an inverter.
    ShellRig rig(base::ModelFamily::SinglePhase,
                 {PortKind::Missing, PortKind::Busy, PortKind::Silent, PortKind::Inverter},
                 kMorning);
    rig.Detect();
    // The list keeps its lines until the next search: the outcome of each port, the last
    // one said before the dialog closed.
    const QStringList seen = rig.view().detectDialog().lines();
    SaveScreenshot(rig.view().detectDialog(), "detection-dialog");
    // Two lines per port, a Detecting line and its outcome, make eight. The outcomes sit at the
    // odd indexes 1, 3, 5 and 7.
    ASSERT_EQ(seen.size(), 8);
    EXPECT_TRUE(seen[0].startsWith("Detecting COM1"));
    EXPECT_EQ(seen[1], "COM1: cannot open: no such device");
    EXPECT_EQ(seen[3], "COM2: busy");
    EXPECT_EQ(seen[5], "COM3: no answer");
    EXPECT_TRUE(seen[6].startsWith("Detecting COM4"));
    EXPECT_TRUE(seen[7].startsWith("COM4: found protocol type "));
    // The dialog closes by itself once an inverter is found, and the link stays open.
    EXPECT_FALSE(rig.view().detectDialog().isVisible());
    EXPECT_TRUE(rig.view().linkOpen());
    EXPECT_EQ(rig.frame->connectionText(), "Connected");
}

TEST(MainFrame, ASearchThatFindsNothingSaysWhatToDo) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Missing, PortKind::Silent}, kMorning);
    QStringList seen;
    // The callback returns early until all six lines are in: two per port, the advice and
    // Detecting End. Only then does it take the screenshot and close the dialog with kAbort.
    rig.Detect([&] {
        seen = rig.view().detectDialog().lines();
        if (seen.size() < 6) return;
        SaveScreenshot(rig.view().detectDialog(), "detection-nothing-found");
        rig.view().detectDialog().Close(controller::DetectionDialog::kAbort);
    });
    ASSERT_EQ(seen.size(), 6);
    EXPECT_TRUE(seen[4].startsWith("No inverter found. Check that the inverter is on"));
    EXPECT_EQ(seen[5], "Detecting End");
    EXPECT_FALSE(rig.view().linkOpen());
}

TEST(MainFrame, AbortEndsTheSearch) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Silent, PortKind::Inverter}, kMorning);
    // Abort is clicked in the first callback, while COM1, the silent port, is still being probed.
    // Only its Detecting line is listed, and COM2's inverter is never reached.
    rig.Detect([&] {
        auto* abort = rig.view().detectDialog().findChild<QPushButton*>("abort");
        abort->click();
    });
    EXPECT_FALSE(rig.view().linkOpen());
    EXPECT_EQ(rig.view().detectDialog().lines().size(), 1);
}

TEST(MainFrame, CommandStatesFollowThePageAndTheLink) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    // Before any link, Com and XScope are available, but Par and SaveData are not, since there are
    // no parameters to read and no samples to save.
    EXPECT_TRUE(Enabled(rig, kIdCom));
    EXPECT_FALSE(Enabled(rig, kIdPar));
    EXPECT_FALSE(Enabled(rig, kIdSaveData));
    EXPECT_TRUE(Enabled(rig, kIdXScope));

    rig.Connect();
    EXPECT_TRUE(Enabled(rig, kIdPar));
    EXPECT_TRUE(Enabled(rig, kIdSaveData));
    EXPECT_TRUE(rig.frame->action(kIdTracking)->isChecked());

    // Page 1 is the System view. It disables every Power view command but keeps the
    // application-wide ones.
    rig.frame->tabs().setCurrentIndex(1);
    for (const int id : {kIdCom, kIdPar, kIdSaveData, kIdPosition, kIdTracking, kIdXScope}) {
        EXPECT_FALSE(Enabled(rig, id)) << id;
    }
    for (const int id : {kIdAbout, kIdHelpContents, kIdExit, kIdViewToolbar}) {
        EXPECT_TRUE(Enabled(rig, id)) << id;
    }
    // The Power view goes on monitoring behind the System view.
    const size_t before = rig.view().chart().sampleCount();
    rig.Monitor(20'000);
    EXPECT_GT(rig.view().chart().sampleCount(), before);

    rig.frame->tabs().setCurrentIndex(0);
    // Com toggles the link: triggered while connected, it closes the port instead of starting a
    // search.
    rig.frame->action(kIdCom)->trigger();  // closes the link
    EXPECT_FALSE(rig.view().linkOpen());
    EXPECT_EQ(rig.frame->connectionText(), "Dis-connected");  // said as soon as the port closes
    EXPECT_FALSE(Enabled(rig, kIdPar));
    EXPECT_TRUE(Enabled(rig, kIdSaveData));  // the samples collected so far can still be saved
    EXPECT_TRUE(Enabled(rig, kIdCom));
}

TEST(MainFrame, ExitAsksOnlyWhileALinkIsOpen) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    rig.Connect();
    QString asked;
    // answer registers a one-shot handler for the next message box. It records the box's text and
    // clicks the given button, and returns false for other modals so they are left alone.
    const auto answer = [&asked](QMessageBox::StandardButton button) {
        OnNextModal([&asked, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) return false;
            asked = box->text();
            box->button(button)->click();
            return true;
        });
    };
    answer(QMessageBox::Cancel);
    // Cancel keeps the window open, so close() reports false and the frame stays visible.
    EXPECT_FALSE(rig.frame->close());
    EXPECT_EQ(asked, "Do you confirm to exit the monitor?");
    EXPECT_TRUE(rig.frame->isVisible());

    answer(QMessageBox::Ok);
    EXPECT_TRUE(rig.frame->close());
}

TEST(MainFrame, ClosesWithoutAskingWhenNoLinkIsOpen) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    bool asked = false;
    // Any modal at all counts as asked here; it is closed so the test cannot hang.
    OnNextModal([&asked](QWidget* modal) {
        asked = true;
        modal->close();
        return true;
    });
    EXPECT_TRUE(rig.frame->close());
    // Events are processed so that a confirmation queued by close() would show up before asked is
    // checked.
    QApplication::processEvents();
    EXPECT_FALSE(asked);
}

TEST(PowerView, AnHourOfMonitoring) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    rig.Connect();
    rig.Monitor(60 * 60'000);
    auto& view = rig.view();
    EXPECT_GT(view.chart().sampleCount(), 1000u);
    // Tracking kept the latest sample in sight.
    EXPECT_GT(view.chart().xEnd(), 59.0);
    EXPECT_LT(view.chart().xEnd(), 60.0 * 8 / 7 + 1);
    EXPECT_DOUBLE_EQ(view.chart().yMax(), 3600);  // 3000 W rated, plus a fifth
    EXPECT_TRUE(view.powerBox().text().startsWith("Power  "));
    EXPECT_TRUE(view.energyBox().text().startsWith("Today Energy\t"));
    // The needle angle stays below 90 for this monitoring run.
    EXPECT_LT(view.gauge().needleAngle(), 90);
    // The CO2 figure reaches the System view, which is a page of its own.
    auto& system = static_cast<CSysNoteView&>(rig.frame->systemPage());
    EXPECT_TRUE(system.Co2Text().contains("Kg"));
    view.chart().SetPositionMode(true);
    // QPoint(left + right, 60) / 2 is the middle of the plot horizontally, at y = 30, so the click
    // lands inside the curve area.
    QTest::mouseClick(&view.chart(), Qt::LeftButton, {},
                      QPoint(view.chart().plotRect().left + view.chart().plotRect().right, 60) / 2);
    QApplication::processEvents();
    SaveScreenshot(*rig.frame, "power-view-hour");
    rig.frame->tabs().setCurrentIndex(1);
    QApplication::processEvents();
    SaveScreenshot(*rig.frame, "system-view-hour");
}

// Sets the time span dialog's fields and presses OK when it opens.
void AnswerTimeSpan(int fromHour, int fromMinute, int toHour, int toMinute) {
    // The handler returns false for any other modal, so it waits for the time span dialog.
    OnNextModal([=](QWidget* modal) {
        auto* dialog = qobject_cast<CAxisSetDlg*>(modal);
        if (!dialog) return false;
        dialog->SetTimes(fromHour, fromMinute, toHour, toMinute);
        dialog->accept();
        return true;
    });
}

TEST(PowerView, TimeSpanDialogSetsTheVisibleWindowByClockTime) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    CFlowPane& chart = rig.view().chart();  // started at 10:30
    // Forty-one samples, one a minute from 1 s after the start, each of value 100. Minute m of the
    // chart is 10:30 plus m, so 10:40 to 11:00 maps to minutes 10 to 30.
    for (uint32_t minute = 0; minute <= 40; ++minute) chart.AddSample(1000 + minute * 60'000, 100);

    AnswerTimeSpan(10, 40, 11, 0);
    rig.frame->action(kIdXScope)->trigger();
    EXPECT_DOUBLE_EQ(chart.xStart(), 10);
    EXPECT_DOUBLE_EQ(chart.xEnd(), 30);

    AnswerTimeSpan(10, 0, 9, 59);  // From after To: nothing changes
    rig.frame->action(kIdXScope)->trigger();
    EXPECT_DOUBLE_EQ(chart.xStart(), 10);
    EXPECT_DOUBLE_EQ(chart.xEnd(), 30);

    // 10:00 is minute -30, which is clamped to the first sample at 0, and 10:50 is minute 20.
    AnswerTimeSpan(10, 0, 10, 50);  // From before the first sample starts at the first
    rig.frame->action(kIdXScope)->trigger();
    EXPECT_DOUBLE_EQ(chart.xStart(), 0);
    EXPECT_DOUBLE_EQ(chart.xEnd(), 20);
}

// 08:00..09:00 for a chart started at 10:30 was -150..-90 minutes, a window without a time
// scale (issue 12). OK is refused with a message; the dialog stays open until cancelled.
TEST(PowerView, TimeSpanEndingBeforeTheChartStartsIsRefusedWithAMessage) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    CFlowPane& chart = rig.view().chart();  // started at 10:30
    // The same forty-one samples as in the test above put the chart's start at 10:30.
    for (uint32_t minute = 0; minute <= 40; ++minute) chart.AddSample(1000 + minute * 60'000, 100);
    AnswerTimeSpan(10, 40, 11, 0);
    rig.frame->action(kIdXScope)->trigger();
    // A valid window is set first, so the refused attempts can be shown to leave it unchanged.
    ASSERT_DOUBLE_EQ(chart.xEnd(), 30);

    struct Answer {
        QString message;
        bool stayedOpen = false;
    };
    // From 08:00 to the given time; a refused dialog is cancelled.
    const auto ask = [&](int toHour, int toMinute) {
        Answer answer;
        OnNextModal([&answer, toHour, toMinute](QWidget* modal) {
            auto* dialog = qobject_cast<CAxisSetDlg*>(modal);
            if (!dialog) return false;
            dialog->SetTimes(8, 0, toHour, toMinute);
            dialog->accept();
            // After accept(), a refused dialog stays visible and its result is not Accepted. It is
            // then rejected so the modal call returns and the trigger completes.
            answer.stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
            answer.message = dialog->message();
            if (answer.stayedOpen) {
                if (toHour == 9) SaveScreenshot(*dialog, "time-span-before-start");
                dialog->reject();
            }
            return true;
        });
        rig.frame->action(kIdXScope)->trigger();
        return answer;
    };

    // 08:00 to 09:00 maps to minutes -150 to -90, entirely before the chart starts.
    const Answer before = ask(9, 0);
    EXPECT_TRUE(before.stayedOpen);
    EXPECT_EQ(before.message, "The chart starts at 10:30: choose a To time after 10:30.");
    const Answer atStart = ask(10, 30);  // a window that ends as the chart starts is empty
    EXPECT_TRUE(atStart.stayedOpen);
    EXPECT_FALSE(atStart.message.isEmpty());
    EXPECT_DOUBLE_EQ(chart.xStart(), 10);
    EXPECT_DOUBLE_EQ(chart.xEnd(), 30);

    // One minute after the start is a window: it begins at the first sample.
    const Answer after = ask(10, 31);
    EXPECT_FALSE(after.stayedOpen);
    EXPECT_TRUE(after.message.isEmpty());
    // 08:00 is clamped to the first sample at minute 0, and 10:31 is minute 1.
    EXPECT_DOUBLE_EQ(chart.xStart(), 0);
    EXPECT_DOUBLE_EQ(chart.xEnd(), 1);
}

// What Python's xlrd, a reader that shares no code with ours, finds in the first sheet.
int RowsByXlrd(const QString& path) {
    QProcess python;
    python.start(
        "/usr/bin/python3",
        {"-c", "import sys, xlrd; print(xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).nrows)",
         path});
    // A timeout after 30 s, a missing xlrd or an unreadable file all return -1, which fails the
    // row count check below.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) return -1;
    return python.readAllStandardOutput().trimmed().toInt();
}

TEST(PowerView, ExportThroughTheDialogsWritesAReadableWorkbook) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    rig.Connect();
    rig.Monitor(5 * 60'000);
    const QString chosen = rig.TempPath("export");  // no extension: ".xls" is added

    bool disabledWhileRunning = true;
    // Each handler is registered inside the previous one, so they match the options dialog, the
    // file dialog and the progress dialog in that order. disabledWhileRunning stays true unless
    // the progress handler sees SaveData enabled.
    OnNextModal([&](QWidget* modal) {
        auto* options = qobject_cast<CExportSetDlg*>(modal);
        if (!options) return false;
        EXPECT_EQ(options->windowTitle(), "Data Options for Export");
        EXPECT_EQ(options->choice(), 0);
        // The window 10:30 to 10:40 is what the proposed file name ends with, _1030-1040.xls.
        options->SetTimes(10, 30, 10, 40);
        options->SetChoice(0);
        SaveScreenshot(*options, "export-options");
        OnNextModal([&](QWidget* next) {
            auto* files = qobject_cast<QFileDialog*>(next);
            if (!files) return false;
            // The serial number, the day and the window.
            const QStringList proposed = files->selectedFiles();
            EXPECT_TRUE(!proposed.isEmpty() && proposed.first().endsWith("_1030-1040.xls"))
                << proposed.join(",").toStdString();
            files->selectFile(chosen);
            static_cast<QDialog*>(files)->accept();
            OnNextModal([&](QWidget* last) {
                if (!qobject_cast<CProgressDlg*>(last)) return false;
                disabledWhileRunning = !Enabled(rig, kIdSaveData);
                return true;
            });
            return true;
        });
        options->accept();
        return true;
    });
    ASSERT_TRUE(Enabled(rig, kIdSaveData));
    rig.frame->action(kIdSaveData)->trigger();
    // The test ticks until the export stops running, with 200 as the bound passed to TickUntil.
    rig.TickUntil([&] { return !rig.view().exportRunning(); }, 200);

    EXPECT_TRUE(disabledWhileRunning);
    EXPECT_FALSE(rig.view().progressDialog().isVisible());
    EXPECT_TRUE(Enabled(rig, kIdSaveData));
    ASSERT_TRUE(QFile::exists(chosen + ".xls"));
    // Two header rows and five minutes of samples.
    EXPECT_GT(RowsByXlrd(chosen + ".xls"), 50);
    // The confirmation is a message box found by its object name under the view and closed by hand
    // at the end, not answered through OnNextModal.
    auto* saved = rig.view().findChild<QMessageBox*>("exportSaved");
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->text().startsWith("Saved ")) << saved->text().toStdString();
    EXPECT_TRUE(saved->text().endsWith(" rows to " + chosen + ".xls"))
        << saved->text().toStdString();
    saved->close();
}

TEST(PowerView, ProgressDialogShowsThePercent) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    CProgressDlg& progress = rig.view().progressDialog();
    progress.show();
    progress.ShowPercent(40);
    // 40 percent must read exactly Save Progress is 40%.
    EXPECT_EQ(progress.text(), "Save Progress is 40%");
    SaveScreenshot(progress, "export-progress");
    progress.hide();
}

}  // namespace
}  // namespace pelorane::shell::testing
