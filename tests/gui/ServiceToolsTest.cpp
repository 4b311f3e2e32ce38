// The service tools of the settings page against the simulated inverter: pending changes
// marked and counted, the read-back check of a write the inverter alters, the backup
// before the first write, settings files saved and loaded (only what differs is written,
// after the same question as a typed change), and the journal's table.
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
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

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

const std::time_t kNoon = base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0);
const QSize kSmallScreen(1366, 728);

// Single-phase editors and the displays beside them.
constexpr int kVacLowEditor = 1102;
constexpr int kVacLowDisplay = 1088;
constexpr int kVacHighEditor = 1103;
constexpr int kVacHighDisplay = 1090;
constexpr int kWriteButton = 1000;
constexpr int kVacLowRegister = 40202;
constexpr int kWriteEnableRegister = 40011;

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

// A dialog driven with up to 3000 ticks once its editors are loaded, closed by "Cancel".
bool RunSteps(ShellRig& rig, std::vector<DialogStep> steps) {
    return RunDialogSteps(
        rig, 3000, [&] { return PageLogic(rig).editorsLoaded(); },
        [](CMonitorWindow& window) {
            static_cast<QPushButton*>(window.page().control(2))->click();
        },
        std::move(steps));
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
    QStringList closing;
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
                // Closed with the change still pending: the dialog asks first.
                AnswerQuestions({"Close"}, &closing);
                return true;
            },
        });
    EXPECT_TRUE(opened);
    ASSERT_EQ(closing.size(), 1);
    EXPECT_EQ(closing[0], "1 change pending on this page. Close without writing them?");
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
                AnswerQuestions({"Write"});
                static_cast<QPushButton*>(window.page().control(kWriteButton))->click();
                EXPECT_EQ(PageLogic(rig).result(), params::WriteResult::Running)
                    << PageLogic(rig).refusal();
                EXPECT_TRUE(Service(rig).writing());
                return true;
            },
            [&](CMonitorWindow&) { return !Service(rig).writing(); },
            [&](CMonitorWindow& window) {
                CParPageWidget& page = window.page();
                EXPECT_TRUE(
                    Service(rig).statusLabel().text().startsWith("1 setting did not take at "))
                    << Service(rig).statusLabel().text().toStdString();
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
                EXPECT_TRUE(
                    journal->table().item(0, 6)->text().startsWith("1 setting did not take"))
                    << journal->table().item(0, 6)->text().toStdString();
                EXPECT_TRUE(journal->table().item(0, 3)->text().contains("Vac low-voltage(V)"));
                EXPECT_FALSE(journal->table().item(0, 4)->text().isEmpty());
                // The offscreen screen is small; a usual one shows every column.
                journal->resize(1400, 320);
                QApplication::processEvents();
                SaveScreenshot(*journal, QStringLiteral("service-journal"));
                journal->close();
                // The editor still holds what did not take.
                AnswerQuestions({"Close"});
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
    EXPECT_EQ(records[0].changes[0].label, "Vac low-voltage(V)");
    ASSERT_EQ(records[0].mismatches.size(), 1u);
    EXPECT_TRUE(records[0].mismatches[0].starts_with("Vac low-voltage(V): sent 213"))
        << records[0].mismatches[0];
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
    const std::optional<uint16_t> asRead = rig.ports->inverter().ReadRegister(kVacLowRegister);
    QStringList questions;
    const bool opened = RunSteps(
        rig, {
                 [&](CMonitorWindow& window) {
                     Type(window.page(), kVacLowEditor, "213");
                     // The change is confirmed; the write without a backup is not.
                     AnswerQuestions({"Write", "Cancel"}, &questions);
                     static_cast<QPushButton*>(window.page().control(kWriteButton))->click();
                     EXPECT_NE(PageLogic(rig).result(), params::WriteResult::Running);
                     EXPECT_FALSE(Service(rig).writing());
                     EXPECT_EQ(rig.ports->inverter().ReadRegister(kVacLowRegister), asRead);
                     AnswerQuestions({"Write", "Write anyway"}, &questions);
                     static_cast<QPushButton*>(window.page().control(kWriteButton))->click();
                     EXPECT_EQ(PageLogic(rig).result(), params::WriteResult::Running)
                         << PageLogic(rig).refusal();
                     return true;
                 },
                 [&](CMonitorWindow&) { return !Service(rig).writing(); },
             });
    ASSERT_TRUE(opened);
    ASSERT_EQ(questions.size(), 4);
    for (int backupQuestion : {1, 3}) {
        EXPECT_TRUE(questions[backupQuestion].contains("Write the settings without a backup"))
            << questions[backupQuestion].toStdString();
    }
    const std::vector<service::JournalRecord> records = Journal(rig);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].outcome, service::WriteOutcome::Verified);
    EXPECT_TRUE(records[0].note.starts_with("written without a backup")) << records[0].note;
}

// Settings files through the disk: a file loaded back onto the same, unchanged inverter
// writes nothing; one of another serial number with one value edited by hand warns first,
// then shows exactly that change in the question and writes only its register (the serial
// number stays the inverter's); one of the other model family is refused.
TEST(ServiceTools, SettingsFilesAreSavedAndLoadedAsTheWordsThatDiffer) {
    ShellRig rig(TypeTwo(), {PortKind::Inverter}, kNoon);
    rig.Connect();
    const QString saved = rig.TempPath("saved.json");
    const QString otherSerial = rig.TempPath("other-serial.json");
    const QString otherFamily = rig.TempPath("other-family.json");
    std::map<int, uint16_t> before;
    QStringList questions;
    QStringList messages;
    const bool opened = RunSteps(
        rig,
        {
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
                before = rig.ports->inverter().Image(sim::ImagePart::Settings);
                // No question: nothing would be sent.
                EXPECT_TRUE(Service(rig).LoadFile(saved));
                EXPECT_TRUE(Service(rig).statusLabel().text().startsWith("Nothing to write"))
                    << Service(rig).statusLabel().text().toStdString();
                EXPECT_EQ(PageLogic(rig).result(), params::WriteResult::None);
                AnswerQuestions({"Load", "Write"}, &questions);
                EXPECT_TRUE(Service(rig).LoadFile(otherSerial));
                EXPECT_EQ(PageLogic(rig).result(), params::WriteResult::Running)
                    << PageLogic(rig).refusal();
                return true;
            },
            [&](CMonitorWindow&) { return !Service(rig).writing(); },
            [&](CMonitorWindow& window) {
                EXPECT_TRUE(Service(rig).statusLabel().text().startsWith("Written and checked at "))
                    << Service(rig).statusLabel().text().toStdString();
                EXPECT_EQ(std::stod(window.page().Text(kVacLowDisplay)), 213.0);
                return true;
            },
            // The editors show what the inverter holds now: nothing is pending.
            [&](CMonitorWindow& window) {
                EXPECT_EQ(Service(rig).pendingCount(), 0);
                EXPECT_EQ(std::stod(window.page().Text(kVacLowEditor)), 213.0);
                return true;
            },
        });
    ASSERT_TRUE(opened);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("three-phase")) << messages[0].toStdString();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].contains("999999999999")) << questions[0].toStdString();
    EXPECT_TRUE(questions[1].contains("Vac low-voltage(V): ")) << questions[1].toStdString();
    EXPECT_EQ(questions[1].count(" -> "), 1) << questions[1].toStdString();

    // Only the edited value's register changed, and the write-enable key every write carries.
    std::set<int> changed;
    for (const auto& [reg, word] : rig.ports->inverter().Image(sim::ImagePart::Settings)) {
        if (before[reg] != word) changed.insert(reg);
    }
    EXPECT_EQ(changed, (std::set<int>{kWriteEnableRegister, kVacLowRegister}));

    const std::vector<service::JournalRecord> records = Journal(rig);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].outcome, service::WriteOutcome::Saved);
    EXPECT_EQ(records[1].outcome, service::WriteOutcome::Verified);
}

// The three-phase dialog has its tools on "Par. Set": as read nothing is pending there
// (its clock pickers follow the inverter's clock and are no change of a setting), a typed
// limit is.
TEST(ServiceTools, TheThreePhaseSettingsPageMarksItsPendingChanges) {
    sim::SimConfig config;
    config.family = base::ModelFamily::ThreePhase;
    ShellRig rig(config, {PortKind::Inverter}, kNoon);
    rig.Connect();
    enum class Step { Switch, Loaded, Typed, Done } step = Step::Switch;
    QStringList questions;
    const bool opened = DriveParameterDialog(
        rig, 3000,
        [&](CMonitorWindow& window) {
            AnswerQuestions({"Close"}, &questions);
            window.reject();
        },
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
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("1 change pending")) << questions[0].toStdString();
}

}  // namespace
}  // namespace pelorane::shell::testing
