// One table of service jobs, each run through both front ends against identical simulated
// inverters: the console's parameter reading (its controller ticked on its own poll thread,
// as the console program runs it) and the window's dialog (questions answered). Both must
// journal the same outcome, give the same verdict and leave the same register words.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ParameterDialogRun.h"
#include "ShellRig.h"
#include "console/ParameterReading.h"
#include "controller/MessageSink.h"
#include "controller/PowerCurveController.h"
#include "params-ui/MonitorWindow.h"
#include "params-ui/PageService.h"
#include "params-ui/ParPageWidget.h"
#include "params-ui/ParameterSession.h"
#include "params/MonitorDlg.h"
#include "params/ParameterPage.h"
#include "params/SinglePhaseTable.h"
#include "service/ServiceJournal.h"
#include "shell/QtUiQueue.h"

namespace pelorane::shell::testing {
namespace {

using params_ui::CMonitorWindow;
using service::WriteOutcome;

// Both runs start their virtual clocks from this one moment, so anything that depends on the time
// of day is alike in the two front ends.
const std::time_t kNoon = base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0);
// The mismatch row tells the simulator to keep word 2050 in this register after a write, and the
// test then expects its one mismatch to name the Vac low-voltage setting.
constexpr int kVacLowRegister = 40202;
// Bounds every tick loop and dialog run, so a job that never reports done cannot hold the test.
constexpr int kMaxTicks = 3000;

// Typed enters the kTyped values; LoadSaved saves the current settings to a file and loads that
// file back, so nothing differs; ClearEnergy sends the clear-kWh command.
enum class Job { Typed, LoadSaved, ClearEnergy };

// One table row, run unchanged through both front ends.
struct ParityCase {
    const char* name;
    Job job;
    // Register-to-word pairs handed to the simulator, which holds these words after a write
    // instead of the written ones; empty means every write takes.
    std::map<int, uint16_t> keptOnWrite;
    std::optional<WriteOutcome> outcome;  // none: no write is journalled
    // Empty for LoadSaved: there the two front ends word the verdict differently, and the test
    // checks each on its own.
    std::string headline;                 // how the verdict begins
    // The exit status that Finish of the console reading must return for this row.
    int consoleStatus;
};

// The console gets these pairs as its fields; the window finds each editor by the same field name
// and types the same text.
const std::vector<std::pair<std::string, std::string>> kTyped{{"vacLow", "213"},
                                                              {"vacHigh", "275"}};

// clang-format off
const ParityCase kCases[] = {
    {"TypedChange", Job::Typed, {}, WriteOutcome::Verified, "Written and checked", console::kWrittenAndChecked},
    {"InverterKeepsAnotherValue", Job::Typed, {{kVacLowRegister, 2050}}, WriteOutcome::Mismatch,
     "1 setting did not take", console::kNotTaken},
    {"FileOfTheSameInverter", Job::LoadSaved, {}, std::nullopt, "", console::kWrittenAndChecked},
    {"ClearEnergyConfirmed", Job::ClearEnergy, {}, WriteOutcome::Done, "Clear kWh: sent and answered",
     console::kWrittenAndChecked},
};
// clang-format on

// What a front end left behind.
struct Result {
    std::string headline;                        // the verdict as shown, without its time
    std::vector<service::JournalRecord> writes;  // journalled writes and commands
    std::map<int, uint16_t> settings;            // the inverter's settings afterwards
    // The settings before the job, so a row that journals no write can check that the inverter's
    // settings did not change.
    std::map<int, uint16_t> before;
};

// Every row uses protocol type 2; only keptOnWrite varies between rows.
sim::SimConfig ConfigOf(const ParityCase& parity) {
    sim::SimConfig config;
    config.protocolType = 2;
    config.keptOnWrite = parity.keptOnWrite;
    return config;
}

// Reads the service journal in the rig's data folder and drops Saved records, so saving a settings
// file does not count as a write.
std::vector<service::JournalRecord> Writes(ShellRig& rig) {
    const auto file = service::CServiceJournal::InDataFolder(rig.TempPath("data").toStdString());
    std::vector<service::JournalRecord> writes;
    for (service::JournalRecord& record : service::CServiceJournal(file).Read().records) {
        if (record.outcome != WriteOutcome::Saved) writes.push_back(std::move(record));
    }
    return writes;
}

// Collects the texts the console reading would show, instead of showing them; titles are dropped.
struct Messages final : controller::MessageSink {
    void ShowMessage(const std::string&, const std::string& text) override {
        shown.push_back(text);
    }
    std::vector<std::string> shown;
};

// Finish leaves each file positioned after what it wrote, hence the rewind; the file is closed
// here, so each handle may be passed in only once.
std::string FileText(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

// The first printed line that holds `part`.
std::string LineWith(const std::string& text, const std::string& part) {
    // The last line may have no newline: find gives npos, which min turns into text.size(). For
    // "a\nbc" and "c": "a" is skipped, at becomes 2, and "bc" is returned.
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        if (line.find(part) != std::string::npos) return line;
        at = end + 1;
    }
    return {};
}

// The console front end: the options a user would give, the job read to its end.
Result RunConsole(const ParityCase& parity, const std::string& savedFile, int& status) {
    // Unlike the window's rig, this one ticks its controller on a poll thread, as the console
    // program runs it.
    ShellRig rig(ConfigOf(parity), {PortKind::Inverter}, kNoon, nullptr, Ticking::PollThread);
    rig.Connect();
    Result result;
    result.before = rig.ports->inverter().Image(sim::ImagePart::Settings);
    console::ParameterChanges changes;
    if (parity.job == Job::Typed) changes.fields = kTyped;
    if (parity.job == Job::LoadSaved) changes.loadFile = savedFile;
    changes.clearEnergy = parity.job == Job::ClearEnergy;
    // Answers the console's confirmation in advance, as AnswerQuestions does in the window.
    changes.yes = true;
    CQtUiQueue queue;
    Messages messages;
    console::CParameterReading reading(rig.controller(), queue, messages, nullptr, changes,
                                       rig.TempPath("data").toStdString(), rig.clock,
                                       rig.program->catalogue());
    // The par command asks the view to open the parameter dialog; routing that opener to the
    // reading makes the same command start the console job.
    rig.view().SetParameterDialogOpener([&reading] { reading.Open(); });
    rig.controller().OnParCommand();
    ::testing::internal::CaptureStdout();
    // Advance returns true once the job is done; stdout capture starts before the loop, so
    // whatever the reading prints while it runs is kept.
    for (int tick = 0; tick < kMaxTicks && !reading.Advance(); ++tick) rig.Tick();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // Finish prints the rest to the two temporary files and returns the exit status; the verdict
    // is searched in captured stdout followed by the out file.
    status = reading.Finish(out, err);
    const std::string printed = ::testing::internal::GetCapturedStdout() + FileText(out);
    const std::string failed = FileText(err);
    result.headline =
        LineWith(printed, parity.job == Job::LoadSaved ? "nothing to write" : parity.headline);
    // On failure, prints both outputs to show what the console did say.
    EXPECT_FALSE(result.headline.empty()) << printed << failed;
    result.writes = Writes(rig);
    result.settings = rig.ports->inverter().Image(sim::ImagePart::Settings);
    return result;
}

// Page 0 of the dialog is cast to the parameter page whose editors and fields the tests reach.
params::CParameterPage& Page(ShellRig& rig) {
    return static_cast<params::CParameterPage&>(rig.view().parameters()->dialog()->page(0));
}

params_ui::CPageService& Service(ShellRig& rig) {
    return *rig.view().parameters()->service(0);
}

// What the user clicks for the job; the question is answered as it asks.
void StartInWindow(ShellRig& rig, CMonitorWindow& window, const ParityCase& parity,
                   const QString& savedFile) {
    params_ui::CParPageWidget& widgets = window.page();
    switch (parity.job) {
        case Job::Typed:
            // Each field is looked up by name on the page, and the text goes into that field's
            // editor widget in the window.
            for (const auto& [field, value] : kTyped) {
                static_cast<QLineEdit*>(widgets.control(Page(rig).FieldNamed(field)->editor))
                    ->setText(QString::fromStdString(value));
            }
            // The answer is queued before the click, because the question is asked while the click
            // is handled.
            AnswerQuestions({"Write"});
            static_cast<QPushButton*>(widgets.control(params::p1::kSetAllButton))->click();
            break;
        case Job::LoadSaved:
            // The window runs first in the test, so this save also creates the file the console's
            // LoadSaved run loads.
            EXPECT_TRUE(Service(rig).SaveFile(savedFile));
            EXPECT_TRUE(Service(rig).LoadFile(savedFile));
            break;
        case Job::ClearEnergy:
            AnswerQuestions({"Clear kWh"});
            static_cast<QPushButton*>(widgets.control(params::p1::kClearEnergyButton))->click();
            break;
    }
}

// The window front end: the job clicked in the dialog, the verdict read beside the button.
Result RunWindow(const ParityCase& parity, const QString& savedFile) {
    // No poll thread here; the window's controller is ticked by the rig itself.
    ShellRig rig(ConfigOf(parity), {PortKind::Inverter}, kNoon);
    rig.Connect();
    Result result;
    result.before = rig.ports->inverter().Image(sim::ImagePart::Settings);
    // The dialog opens once the page's editors are loaded; then the steps run in turn, each moving
    // on when it returns true, the second one waiting until the service stops writing.
    const bool opened = RunDialogSteps(
        rig, kMaxTicks, [&] { return Page(rig).editorsLoaded(); },
        [](CMonitorWindow& window) {
            static_cast<QPushButton*>(window.page().control(2))->click();
        },
        {
            [&](CMonitorWindow& window) {
                StartInWindow(rig, window, parity, savedFile);
                return true;
            },
            [&](CMonitorWindow&) { return !Service(rig).writing(); },
            [&](CMonitorWindow&) {
                const QString status = Service(rig).statusLabel().text();
                // Cuts the trailing " at <time>" from the status. When " at " is absent,
                // lastIndexOf gives -1 and left(-1) keeps the whole text.
                result.headline =
                    status.left(status.lastIndexOf(QStringLiteral(" at "))).toStdString();
                // LoadSaved keeps the whole status text, and the test only checks how it begins.
                if (parity.job == Job::LoadSaved) result.headline = status.toStdString();
                // What did not take is still in its editor.
                if (parity.outcome == WriteOutcome::Mismatch) AnswerQuestions({"Close"});
                return true;
            },
        });
    EXPECT_TRUE(opened);
    result.writes = Writes(rig);
    result.settings = rig.ports->inverter().Image(sim::ImagePart::Settings);
    return result;
}

// A fixture parameterized by table row.
class FrontEndParity : public ::testing::TestWithParam<ParityCase> {};

TEST_P(FrontEndParity, BothFrontEndsGiveTheSameVerdictJournalAndWords) {
    const ParityCase& parity = GetParam();
    QTemporaryDir files;
    const QString saved = files.filePath(QStringLiteral("saved.json"));
    // The window runs first because its LoadSaved job writes the file the console run then loads.
    const Result window = RunWindow(parity, saved);
    // Starts at -1, so the check below fails if Finish never set the status.
    int status = -1;
    const Result console = RunConsole(parity, saved.toStdString(), status);

    EXPECT_EQ(status, parity.consoleStatus);
    if (parity.job == Job::LoadSaved) {
        // Each says it in its own words.
        EXPECT_TRUE(window.headline.starts_with("Nothing to write")) << window.headline;
        EXPECT_FALSE(console.headline.empty());
    } else {
        EXPECT_TRUE(window.headline.starts_with(parity.headline)) << window.headline;
        EXPECT_EQ(console.headline, window.headline);
    }
    // Rows without an outcome must journal nothing and leave the settings as they were; any other
    // row needs exactly one record with the expected outcome, and ASSERT_EQ ends the test before
    // the indexing below can read past the end.
    for (const Result* run : {&window, &console}) {
        if (!parity.outcome) {
            EXPECT_TRUE(run->writes.empty());
            EXPECT_EQ(run->settings, run->before);
            continue;
        }
        ASSERT_EQ(run->writes.size(), 1u);
        EXPECT_EQ(run->writes[0].outcome, *parity.outcome);
    }
    // Compared field by field rather than as whole records.
    if (parity.outcome) {
        const service::JournalRecord& inWindow = window.writes[0];
        const service::JournalRecord& inConsole = console.writes[0];
        EXPECT_EQ(inConsole.page, inWindow.page);
        EXPECT_EQ(inConsole.action, inWindow.action);
        EXPECT_EQ(inConsole.changes, inWindow.changes);
        EXPECT_EQ(inConsole.mismatches, inWindow.mismatches);
        EXPECT_EQ(inConsole.requestsSent, inWindow.requestsSent);
        EXPECT_EQ(inConsole.requestsNotSent, inWindow.requestsNotSent);
        if (parity.outcome == WriteOutcome::Mismatch) {
            ASSERT_EQ(inWindow.mismatches.size(), 1u);
            // The one mismatch comes from the register kept at 2050, which is shown as the Vac
            // low-voltage setting.
            EXPECT_TRUE(inWindow.mismatches[0].starts_with("Vac low-voltage(V): "))
                << inWindow.mismatches[0];
        }
    }
    // Both simulators start from the same image, so equal settings afterwards mean both jobs left
    // the same register words.
    EXPECT_EQ(console.before, window.before);
    EXPECT_EQ(console.settings, window.settings);
}

// Each instance is named after its row.
INSTANTIATE_TEST_SUITE_P(Jobs, FrontEndParity, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ParityCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelorane::shell::testing
