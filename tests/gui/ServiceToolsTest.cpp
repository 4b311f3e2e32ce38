// The service tools of the settings page against the simulated inverter: pending changes
// marked and counted, the read-back check of a write the inverter alters, the backup
// before the first write, settings files saved and loaded, and the journal's table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ParameterDialogRun.h"
#include "Screenshots.h"
#include "ShellRig.h"
#include "params-ui/JournalDialog.h"
#include "params-ui/MonitorWindow.h"
#include "params-ui/PageService.h"
#include "params-ui/ParPageWidget.h"
#include "params-ui/ParameterSession.h"
#include "params/InvParP1.h"
#include "params/MonitorDlg.h"
#include "params/ParameterPage.h"

namespace pelorane::shell::testing {
namespace {

using params_ui::CMonitorWindow;
using params_ui::CPageService;
using params_ui::CParPageWidget;
using Mark = params_ui::CParPageWidget::Mark;

const std::time_t kNoon = link::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0);
const QSize kSmallScreen(1366, 728);

// Single-phase editors and the displays beside them.
constexpr int kVacLowEditor = 1102;
constexpr int kVacLowDisplay = 1088;
constexpr int kVacHighEditor = 1103;
constexpr int kVacHighDisplay = 1090;
constexpr int kWriteButton = 1000;
constexpr int kVacLowRegister = 40202;

params::CInvParP1& PageLogic(ShellRig& rig) {
    return static_cast<params::CInvParP1&>(rig.view().parameters()->dialog()->page(0));
}

CPageService& Service(ShellRig& rig) {
    return *rig.view().parameters()->service();
}

void Type(CParPageWidget& page, int editor, const QString& text) {
    static_cast<QLineEdit*>(page.control(editor))->setText(text);
}

// The messages the page shows without waiting, newest last; each is closed once read.
QStringList TakeMessages(CParPageWidget& page) {
    QStringList texts;
    for (QMessageBox* box : page.findChildren<QMessageBox*>()) {
        if (!box->isVisible()) continue;
        texts << box->text();
        box->close();
    }
    return texts;
}

// A dialog driven with up to 3000 ticks once its editors are loaded, closed by "Cancel";
// one step a tick, each until it returns true. A question the page asks runs its own loop,
// in which the ticks go on but the steps wait.
bool RunSteps(ShellRig& rig, std::vector<std::function<bool(CMonitorWindow&)>> steps) {
    size_t step = 0;
    bool inStep = false;
    const bool opened = DriveParameterDialog(
        rig, 3000,
        [](CMonitorWindow& window) {
            static_cast<QPushButton*>(window.page().control(2))->click();
        },
        [&](CMonitorWindow& window) {
            if (inStep || !PageLogic(rig).editorsLoaded()) return false;
            inStep = true;
            if (steps[step](window)) ++step;
            inStep = false;
            return step == steps.size();
        });
    EXPECT_EQ(step, steps.size()) << "stuck at step " << step;
    return opened;
}

sim::SimConfig TypeTwo() {
    sim::SimConfig config;
    config.protocolType = 2;
    return config;
}

std::vector<service::JournalRecord> Journal(ShellRig& rig) {
    const auto file = service::CServiceJournal::InDataFolder(rig.TempPath("data").toStdString());
    return service::CServiceJournal(file).Read().records;
}

TEST(ServiceTools, PendingChangesAreMarkedWithTheInvertersValueAndCounted) {
    ShellRig rig(TypeTwo(), {PortKind::Inverter}, kNoon);
    rig.Connect();
    const QColor plain = QLineEdit().palette().color(QPalette::Base);
    const bool opened = RunSteps(
        rig,
        {
            [&](CMonitorWindow& window) {
                // As read, nothing waits to be written.
                EXPECT_EQ(Service(rig).pendingCount(), 0);
                EXPECT_EQ(Service(rig).pendingLabel().text(), "No changes pending");
                Type(window.page(), kVacLowEditor, "213");
                Type(window.page(), kVacHighEditor, "275");
                return true;
            },
            [&](CMonitorWindow& window) {
                CParPageWidget& page = window.page();
                EXPECT_EQ(Service(rig).pendingLabel().text(), "2 changes pending");
                for (const auto& [editor, display] : {std::pair{kVacLowEditor, kVacLowDisplay},
                                                      std::pair{kVacHighEditor, kVacHighDisplay}}) {
                    EXPECT_EQ(page.mark(editor), Mark::Pending) << editor;
                    EXPECT_EQ(page.control(editor)->toolTip(),
                              "inverter: " + QString::fromStdString(page.Text(display)));
                    EXPECT_NE(page.control(editor)->palette().color(QPalette::Base), plain);
                }
                EXPECT_EQ(page.mark(1101), Mark::None);
                window.FitTo(kSmallScreen);
                QApplication::processEvents();
                SaveScreenshot(window, QStringLiteral("service-pending-changes"));
                // Typed back to what the inverter holds: no longer pending.
                Type(page, kVacHighEditor, QString::fromStdString(page.Text(kVacHighDisplay)));
                return true;
            },
            [&](CMonitorWindow& window) {
                EXPECT_EQ(Service(rig).pendingLabel().text(), "1 change pending");
                EXPECT_EQ(window.page().mark(kVacHighEditor), Mark::None);
                EXPECT_TRUE(window.page().control(kVacHighEditor)->toolTip().isEmpty());
                EXPECT_EQ(window.page().control(kVacHighEditor)->palette().color(QPalette::Base),
                          plain);
                return true;
            },
        });
    EXPECT_TRUE(opened);
}

// The inverter acknowledges the new low-voltage limit but keeps another value: once the
// register has been read again, the editor is marked, one message names the field, and the
// journal holds the write with its mismatch, after the backup of the settings as read.
TEST(ServiceTools, AWriteTheInverterAltersIsAMismatchOnItsField) {
    sim::SimConfig config = TypeTwo();
    config.keptOnWrite[kVacLowRegister] = 2050;
    ShellRig rig(config, {PortKind::Inverter}, kNoon);
    rig.Connect();
    QStringList messages;
    const bool opened = RunSteps(
        rig,
        {
            [&](CMonitorWindow& window) {
                Type(window.page(), kVacLowEditor, "213");
                static_cast<QPushButton*>(window.page().control(kWriteButton))->click();
                EXPECT_EQ(PageLogic(rig).result(), params::WriteResult::Running)
                    << PageLogic(rig).refusal();
                EXPECT_TRUE(Service(rig).checking());
                return true;
            },
            [&](CMonitorWindow&) { return !Service(rig).checking(); },
            [&](CMonitorWindow& window) {
                CParPageWidget& page = window.page();
                for (QMessageBox* box : page.findChildren<QMessageBox*>()) {
                    SaveScreenshot(*box, QStringLiteral("service-read-back-message"));
                }
                messages = TakeMessages(page);
                EXPECT_EQ(page.mark(kVacLowEditor), Mark::Mismatch);
                EXPECT_EQ(page.control(kVacLowEditor)->toolTip(),
                          "inverter: " + QString::fromStdString(page.Text(kVacLowDisplay)));
                for (int editor : {1100, 1101, kVacHighEditor})
                    EXPECT_EQ(page.mark(editor), Mark::None) << editor;
                window.FitTo(kSmallScreen);
                QApplication::processEvents();
                SaveScreenshot(window, QStringLiteral("service-read-back-mismatch"));
                params_ui::CJournalDialog* journal = Service(rig).ShowJournal();
                EXPECT_NE(journal, nullptr);
                if (!journal) return true;
                QApplication::processEvents();
                EXPECT_EQ(journal->table().rowCount(), 1);
                EXPECT_TRUE(journal->table().item(0, 6)->text().startsWith("mismatch"))
                    << journal->table().item(0, 6)->text().toStdString();
                EXPECT_TRUE(journal->table().item(0, 3)->text().contains("Vac low-voltage(V)"));
                EXPECT_FALSE(journal->table().item(0, 4)->text().isEmpty());
                // The offscreen screen is small; a usual one shows every column.
                journal->resize(1400, 320);
                QApplication::processEvents();
                SaveScreenshot(*journal, QStringLiteral("service-journal"));
                journal->close();
                return true;
            },
        });
    ASSERT_TRUE(opened);
    ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
    EXPECT_TRUE(messages[0].contains("Vac low-voltage(V): sent 213")) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("Vac high-voltage")) << messages[0].toStdString();

    const std::vector<service::JournalRecord> records = Journal(rig);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].outcome, service::WriteOutcome::Mismatch);
    ASSERT_EQ(records[0].changes.size(), 1u);
    EXPECT_EQ(records[0].changes[0].field, "vacLow");
    EXPECT_TRUE(records[0].note.starts_with("backup ")) << records[0].note;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(
                                rig.TempPath("data/settings-backup").toStdString()),
                            std::filesystem::directory_iterator{}),
              1);
}

// A backup that cannot be written stops the write until the user chooses to write
// without it; the journal says so.
TEST(ServiceTools, ABackupThatCannotBeWrittenAsksBeforeWriting) {
    ShellRig rig(TypeTwo(), {PortKind::Inverter}, kNoon);
    rig.Connect();
    // A file where the backup folder should be.
    std::filesystem::create_directories(rig.TempPath("data").toStdString());
    std::ofstream(rig.TempPath("data/settings-backup").toStdString()) << "x";
    QStringList questions;
    auto answer = [&](const QString& button) {
        OnNextModal([&questions, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) return false;
            questions << box->text();
            for (QAbstractButton* choice : box->buttons()) {
                if (choice->text() == button) choice->click();
            }
            return true;
        });
    };
    const bool opened = RunSteps(
        rig, {
                 [&](CMonitorWindow& window) {
                     Type(window.page(), kVacLowEditor, "213");
                     answer("Cancel");
                     static_cast<QPushButton*>(window.page().control(kWriteButton))->click();
                     EXPECT_NE(PageLogic(rig).result(), params::WriteResult::Running);
                     EXPECT_FALSE(Service(rig).checking());
                     answer("Write anyway");
                     static_cast<QPushButton*>(window.page().control(kWriteButton))->click();
                     EXPECT_EQ(PageLogic(rig).result(), params::WriteResult::Running)
                         << PageLogic(rig).refusal();
                     return true;
                 },
                 [&](CMonitorWindow&) { return !Service(rig).checking(); },
             });
    ASSERT_TRUE(opened);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].contains("Write the settings without a backup"))
        << questions[0].toStdString();
    const std::vector<service::JournalRecord> records = Journal(rig);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].outcome, service::WriteOutcome::Verified);
    EXPECT_TRUE(records[0].note.starts_with("written without a backup")) << records[0].note;
}

// A saved file loaded back after a change of another serial number warns first and
// fills the editors (pending, nothing sent); one of the other model family is refused.
TEST(ServiceTools, SettingsFilesAreSavedAndLoadedThroughTheEditors) {
    ShellRig rig(TypeTwo(), {PortKind::Inverter}, kNoon);
    rig.Connect();
    const QString saved = rig.TempPath("saved.json");
    const QString otherSerial = rig.TempPath("other-serial.json");
    const QString otherFamily = rig.TempPath("other-family.json");
    QStringList questions;
    QStringList messages;
    const bool opened =
        RunSteps(rig, {
                          [&](CMonitorWindow& window) {
                              EXPECT_TRUE(Service(rig).SaveFile(saved));
                              std::ifstream in(saved.toStdString());
                              nlohmann::json file = nlohmann::json::parse(in);
                              for (nlohmann::json& field : file["fields"]) {
                                  if (field["field"] == "vacLow") field["value"] = "213";
                              }
                              file["inverter"]["serialNumber"] = "999999999999";
                              std::ofstream(otherSerial.toStdString()) << file.dump();
                              file["inverter"]["family"] = "three-phase";
                              std::ofstream(otherFamily.toStdString()) << file.dump();

                              EXPECT_FALSE(Service(rig).LoadFile(otherFamily));
                              messages = TakeMessages(window.page());
                              OnNextModal([&questions](QWidget* modal) {
                                  auto* box = qobject_cast<QMessageBox*>(modal);
                                  if (!box) return false;
                                  questions << box->text();
                                  for (QAbstractButton* choice : box->buttons()) {
                                      if (choice->text() == "Load") choice->click();
                                  }
                                  return true;
                              });
                              EXPECT_TRUE(Service(rig).LoadFile(otherSerial));
                              EXPECT_EQ(window.page().Text(kVacLowEditor), "213");
                              EXPECT_EQ(PageLogic(rig).result(), params::WriteResult::None);
                              return true;
                          },
                          [&](CMonitorWindow& window) {
                              EXPECT_EQ(window.page().mark(kVacLowEditor), Mark::Pending);
                              EXPECT_EQ(Service(rig).pendingCount(), 1);
                              return true;
                          },
                      });
    ASSERT_TRUE(opened);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("three-phase")) << messages[0].toStdString();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("999999999999")) << questions[0].toStdString();
    const std::vector<service::JournalRecord> records = Journal(rig);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].outcome, service::WriteOutcome::Saved);
}

// The three-phase dialog has its tools on "Par. Set": as read nothing is pending there
// (its clock pickers follow the inverter's clock and are no change of a setting), a typed
// limit is.
TEST(ServiceTools, TheThreePhaseSettingsPageMarksItsPendingChanges) {
    sim::SimConfig config;
    config.family = link::ModelFamily::ThreePhase;
    ShellRig rig(config, {PortKind::Inverter}, kNoon);
    rig.Connect();
    enum class Step { Switch, Loaded, Typed, Done } step = Step::Switch;
    const bool opened = DriveParameterDialog(
        rig, 3000, [](CMonitorWindow& window) { window.reject(); },
        [&](CMonitorWindow& window) {
            auto& settings =
                static_cast<params::CParameterPage&>(rig.view().parameters()->dialog()->page(1));
            CPageService* service = rig.view().parameters()->service();
            switch (step) {
                case Step::Switch:
                    window.tabs().setCurrentIndex(1);
                    step = Step::Loaded;
                    return false;
                case Step::Loaded:
                    if (!settings.editorsLoaded()) return false;
                    EXPECT_EQ(service->pendingCount(), 0);
                    Type(window.page(1), 1100,
                         QString::number(std::stod(window.page(1).Text(1086)) + 1));
                    step = Step::Typed;
                    return false;
                case Step::Typed:
                    EXPECT_EQ(window.page(1).mark(1100), Mark::Pending);
                    EXPECT_EQ(service->pendingLabel().text(), "1 change pending");
                    EXPECT_EQ(window.page(1).control(1100)->toolTip(),
                              "inverter: " + QString::fromStdString(window.page(1).Text(1086)));
                    window.FitTo(kSmallScreen);
                    QApplication::processEvents();
                    SaveScreenshot(window, QStringLiteral("service-three-phase-pending"));
                    step = Step::Done;
                    return true;
                case Step::Done:
                    break;
            }
            return true;
        });
    EXPECT_TRUE(opened);
    EXPECT_EQ(step, Step::Done);
}

}  // namespace
}  // namespace pelorane::shell::testing
