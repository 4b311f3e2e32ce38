// A write as the technician sees it in the window, against the simulated inverter: the
// question listing the changes (default "Cancel"), the progress beside the write button
// and then the verdict with its time, the question before the energy counters are
// cleared, a write stopped by silence with the page coming back by itself, and the
// three-phase clock set to the time of the click after the dialog was open for minutes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <cstdlib>
#include <ctime>

#include "ParameterDialogRun.h"
#include "Screenshots.h"
#include "ShellRig.h"
#include "params-ui/MonitorWindow.h"
#include "params-ui/PageService.h"
#include "params-ui/ParPageWidget.h"
#include "params-ui/ParameterSession.h"
#include "params/GridSettingsTable.h"
#include "params/MonitorDlg.h"
#include "params/ParameterPage.h"
#include "params/SinglePhaseTable.h"
#include "service/ServiceJournal.h"

namespace pelorane::shell::testing {
namespace {

using params_ui::CMonitorWindow;
using params_ui::CPageService;
using params_ui::CParPageWidget;

const std::time_t kNoon = base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0);
// A 1366 x 768 screen less a panel of 40 pixels.
const QSize kSmallScreen(1366, 728);

constexpr int kVacLowEditor = 1102;
constexpr int kVacHighEditor = 1103;
constexpr int kTodayEnergy = 1074;
constexpr int kCancelButton = 2;

params::CParameterPage& Page(ShellRig& rig, int tab = 0) {
    return static_cast<params::CParameterPage&>(rig.view().parameters()->dialog()->page(tab));
}

CPageService& Service(ShellRig& rig, int tab = 0) {
    return *rig.view().parameters()->service(tab);
}

QString Status(ShellRig& rig, int tab = 0) {
    return Service(rig, tab).statusLabel().text();
}

void Type(CParPageWidget& page, int editor, const QString& text) {
    static_cast<QLineEdit*>(page.control(editor))->setText(text);
}

void Click(CParPageWidget& page, int control) {
    static_cast<QAbstractButton*>(page.control(control))->click();
}

std::vector<service::JournalRecord> Journal(ShellRig& rig) {
    const auto file = service::CServiceJournal::InDataFolder(rig.TempPath("data").toStdString());
    return service::CServiceJournal(file).Read().records;
}

// The single-phase dialog closed by "Cancel", its steps once the editors are loaded.
bool RunSinglePhase(ShellRig& rig, std::vector<DialogStep> steps) {
    return RunDialogSteps(
        rig, 3000, [&] { return Page(rig).editorsLoaded(); },
        [](CMonitorWindow& window) { Click(window.page(), kCancelButton); }, std::move(steps));
}

sim::SimConfig SinglePhase() {
    sim::SimConfig config;
    config.protocolType = 2;
    return config;
}

// The status label sits beside the write button, whole and clear of it.
void ExpectBesideTheButton(CParPageWidget& page, int button, const QLabel& status) {
    const QWidget* write = page.control(button);
    const QRect buttonArea(write->mapTo(&page, QPoint()), write->size());
    const QRect statusArea(status.mapTo(&page, QPoint()), status.size());
    EXPECT_TRUE(status.isVisible());
    EXPECT_FALSE(statusArea.intersects(buttonArea)) << status.text().toStdString();
    EXPECT_GE(status.width(), status.sizeHint().width()) << status.text().toStdString();
    EXPECT_LE(std::abs(statusArea.center().y() - buttonArea.center().y()), buttonArea.height() / 2);
}

// Closes the message the dialog shows once the inverter stopped answering; its text goes to
// `texts`.
void CloseTimeOutMessage(QStringList& texts) {
    OnNextModal([&texts](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || box->objectName() == QLatin1String("writeQuestion")) return false;
        texts << box->text();
        box->accept();
        return true;
    });
}

// The visible messages of the page that were not waited for; each is closed once read.
QStringList TakeMessages(CParPageWidget& page) {
    QStringList texts;
    for (QMessageBox* box : page.findChildren<QMessageBox*>()) {
        if (!box->isVisible()) continue;
        texts << box->text();
        box->close();
    }
    return texts;
}

// Two typed limits: the question lists both with the inverter's value and the new one and
// defaults to "Cancel"; once answered, the status beside the write button counts the
// requests as they are answered, then gives the verdict with its time.
TEST(WriteFlow, TheQuestionListsTheChangesThenProgressAndVerdictShowBesideTheButton) {
    ShellRig rig(SinglePhase(), {PortKind::Inverter}, kNoon);
    rig.Connect();
    QStringList asked;
    QString defaultButton;
    QString progress;
    size_t requests = 0;
    const bool opened = RunSinglePhase(
        rig,
        {
            [&](CMonitorWindow& window) {
                window.FitTo(kSmallScreen);
                Type(window.page(), kVacLowEditor, "213");
                Type(window.page(), kVacHighEditor, "275");
                AnswerQuestions({"Write"}, &asked, [&](QMessageBox& box) {
                    defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
                    SaveScreenshot(box, QStringLiteral("write-question"));
                });
                Click(window.page(), params::p1::kSetAllButton);
                EXPECT_EQ(Page(rig).result(), params::WriteResult::Running) << Page(rig).refusal();
                requests = Page(rig).RequestTexts().size();
                return true;
            },
            [&](CMonitorWindow& window) {
                // The steps hold the ticks: the write waits after its second answer while the
                // label catches up, which it does on a timer of its own.
                for (int tick = 0; tick < 50 && Page(rig).writeIndex() < 2; ++tick) rig.Tick();
                progress = QStringLiteral("Writing 3 of %1").arg(requests);
                EXPECT_TRUE(QTest::qWaitFor([&] { return Status(rig) == progress; }, 2000))
                    << Status(rig).toStdString();
                QApplication::processEvents();
                ExpectBesideTheButton(window.page(), params::p1::kSetAllButton,
                                      Service(rig).statusLabel());
                SaveScreenshot(window, QStringLiteral("write-progress"));
                return true;
            },
            [&](CMonitorWindow&) { return !Service(rig).writing(); },
            [&](CMonitorWindow& window) {
                EXPECT_TRUE(Status(rig).startsWith("Written and checked at 12:"))
                    << Status(rig).toStdString();
                EXPECT_EQ(Service(rig).pendingLabel().text(), "No changes pending");
                EXPECT_TRUE(window.page().control(params::p1::kSetAllButton)->isEnabled());
                ExpectBesideTheButton(window.page(), params::p1::kSetAllButton,
                                      Service(rig).statusLabel());
                SaveScreenshot(window, QStringLiteral("write-verdict"));
                return true;
            },
        });
    ASSERT_TRUE(opened);
    EXPECT_GE(requests, 3u);
    EXPECT_EQ(defaultButton, "Cancel");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("Vac low-voltage(V): ")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("-> 213")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("Vac high-voltage(V): ")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("-> 275")) << asked[0].toStdString();
    EXPECT_EQ(asked[0].count(" -> "), 2) << asked[0].toStdString();
}

// "Clear kWh" asks first, says it cannot be undone and defaults to "Cancel"; cancelled,
// nothing goes out: today's energy keeps growing and nothing is journalled.
TEST(WriteFlow, ClearingTheEnergyAsksFirstAndCancelSendsNothing) {
    ShellRig rig(SinglePhase(), {PortKind::Inverter}, kNoon);
    rig.Connect();
    rig.Monitor(60'000);
    QStringList asked;
    QString defaultButton;
    double before = 0;
    int ticks = 0;
    const bool opened = RunSinglePhase(
        rig, {
                 [&](CMonitorWindow& window) {
                     before = std::stod(window.page().Text(kTodayEnergy));
                     AnswerQuestions({"Cancel"}, &asked, [&](QMessageBox& box) {
                         defaultButton =
                             box.defaultButton() ? box.defaultButton()->text() : QString();
                         SaveScreenshot(box, QStringLiteral("clear-energy-question"));
                     });
                     Click(window.page(), params::p1::kClearEnergyButton);
                     EXPECT_EQ(Page(rig).result(), params::WriteResult::None);
                     EXPECT_FALSE(Service(rig).writing());
                     return true;
                 },
                 // A whole read cycle later, the inverter's counter as read again.
                 [&](CMonitorWindow&) { return ++ticks > 40; },
                 [&](CMonitorWindow& window) {
                     EXPECT_GE(std::stod(window.page().Text(kTodayEnergy)), before);
                     EXPECT_TRUE(Status(rig).isEmpty()) << Status(rig).toStdString();
                     return true;
                 },
             });
    ASSERT_TRUE(opened);
    EXPECT_GT(before, 0.0);
    EXPECT_EQ(defaultButton, "Cancel");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Clear kWh?")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("cannot be undone")) << asked[0].toStdString();
    EXPECT_TRUE(Journal(rig).empty());
}

// The inverter falls silent after the first request of a write: the verdict says where it
// stopped and which requests went out, and once the inverter answers again the page reads
// on and its buttons come back without anyone touching it.
// The time-out is a real message box: the poll thread and the line's threads run as in the
// program while it is up.
TEST(WriteFlow, AWriteStoppedBySilenceIsNamedAndThePageComesBackByItself) {
    ShellRig rig(SinglePhase(), {PortKind::Inverter}, kNoon, nullptr, Ticking::PollThread);
    rig.Connect();
    QStringList timeOuts;
    QStringList messages;
    std::unique_ptr<QSignalSpy> reads;
    const bool opened = RunSinglePhase(
        rig, {
                 [&](CMonitorWindow& window) {
                     window.FitTo(kSmallScreen);
                     Type(window.page(), kVacLowEditor, "213");
                     AnswerQuestions({"Write"});
                     Click(window.page(), params::p1::kSetAllButton);
                     EXPECT_EQ(Page(rig).result(), params::WriteResult::Running)
                         << Page(rig).refusal();
                     return true;
                 },
                 [&](CMonitorWindow&) {
                     if (Page(rig).writeIndex() < 1) return false;
                     CloseTimeOutMessage(timeOuts);
                     rig.ports->faults.IgnoreFrom(0);
                     return true;
                 },
                 [&](CMonitorWindow&) { return !Service(rig).writing(); },
                 [&](CMonitorWindow& window) {
                     EXPECT_TRUE(Status(rig).startsWith("Stopped after request 2 of "))
                         << Status(rig).toStdString();
                     messages = TakeMessages(window.page());
                     QApplication::processEvents();
                     SaveScreenshot(window, QStringLiteral("write-stopped"));
                     rig.ports->faults.StopIgnoring();
                     reads = std::make_unique<QSignalSpy>(&window.page(), &CParPageWidget::textSet);
                     return true;
                 },
                 [&](CMonitorWindow& window) {
                     return reads->count() > 20 &&
                            window.page().control(params::p1::kSetAllButton)->isEnabled();
                 },
                 [&](CMonitorWindow& window) {
                     EXPECT_FALSE(Page(rig).stopped());
                     QApplication::processEvents();
                     SaveScreenshot(window, QStringLiteral("page-back-after-time-out"));
                     // What did not go out is still in its editor.
                     AnswerQuestions({"Close"});
                     return true;
                 },
             });
    ASSERT_TRUE(opened);
    ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
    EXPECT_TRUE(messages[0].startsWith("Stopped after request 2 of ")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("Sent: registers ")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("No answer: registers ")) << messages[0].toStdString();
    EXPECT_EQ(timeOuts.size(), 1);
    const std::vector<service::JournalRecord> records = Journal(rig);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].outcome, service::WriteOutcome::Stopped);
    EXPECT_EQ(records[0].requestsSent.size(), 2u);
}

// The dialog has been open for minutes when "Set" is clicked: the inverter's clock gets the
// time of the click, and the check finds it there.
TEST(WriteFlow, TheThreePhaseClockIsSetToTheTimeOfTheClick) {
    sim::SimConfig config;
    config.family = base::ModelFamily::ThreePhase;
    ShellRig rig(config, {PortKind::Inverter}, kNoon);
    rig.Connect();
    QStringList asked;
    std::time_t clicked = 0;
    std::time_t inverter = 0;
    std::time_t now = 0;
    const bool opened = RunDialogSteps(
        rig, 3000, [] { return true; },
        [](CMonitorWindow& window) {
            AnswerQuestions({"Close"});
            window.reject();
        },
        {
            [&](CMonitorWindow& window) {
                window.tabs().setCurrentIndex(1);
                return true;
            },
            [&](CMonitorWindow& window) {
                if (!Page(rig, 1).editorsLoaded()) return false;
                rig.clock.Advance(3 * 60 * 1000);
                AnswerQuestions({"Write"}, &asked);
                clicked = rig.clock.Now();
                Click(window.page(1), params::mp2::kClockSetButton);
                EXPECT_EQ(Page(rig, 1).result(), params::WriteResult::Running)
                    << Page(rig, 1).refusal();
                return true;
            },
            [&](CMonitorWindow&) { return !Service(rig, 1).writing(); },
            [&](CMonitorWindow&) {
                std::tm time = rig.ports->inverter().InverterClock();
                inverter = std::mktime(&time);
                now = rig.clock.Now();
                EXPECT_TRUE(Status(rig, 1).startsWith("Written and checked at "))
                    << Status(rig, 1).toStdString();
                return true;
            },
        });
    ASSERT_TRUE(opened);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Clock Set")) << asked[0].toStdString();
    EXPECT_LE(std::llabs(static_cast<long long>(inverter - now)), 2);
    EXPECT_LE(std::llabs(static_cast<long long>(inverter - clicked)), 30);
}

}  // namespace
}  // namespace pelorane::shell::testing
