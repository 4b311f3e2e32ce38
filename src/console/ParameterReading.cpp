/*
 * Runs a parameter job without windows as a small state machine that the queue pump moves on. Open
 * builds the dialog and pairs each family page with the console view it draws on, and Advance then
 * reads the pages one tab at a time. After the last page the job saves a settings snapshot, or
 * plans changes and sends them through the write session, or simply ends, and a running write is
 * polled until it gives a verdict. Every failure goes through Fail, which records the reason and
 * the exit status and ends the job. Finish prints what was read and what failed, then closes the
 * dialog.
 */
#include "console/ParameterReading.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "base/Clock.h"
#include "controller/PowerCurveController.h"
#include "params/FamilyPages.h"
#include "params/GridSettingsTable.h"
#include "params/MonitorDlg.h"
#include "params/SinglePhaseTable.h"
#include "params/ThreePhaseLiveTable.h"
#include "service/PageIdentity.h"

namespace pelorane::console {
using params::WriteResult;
namespace {

// 32 bytes hold the 19 characters of "YYYY-MM-DD HH:MM:SS" plus the terminator.
std::string TimeText(const std::tm& time) {
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &time);
    return text;
}

// Works byte by byte, and the cast to unsigned char keeps std::tolower defined for bytes above
// 127; it lets switch names match whatever their case.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Flushes after each line so progress appears at once, even when standard output is a pipe.
void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Mismatches and refusals become kNotTaken, stops and interruptions become kStopped, and any other
// outcome counts as written and checked.
int StatusOf(service::WriteOutcome outcome) {
    switch (outcome) {
        case service::WriteOutcome::Mismatch:
        case service::WriteOutcome::Refused:
            return kNotTaken;
        case service::WriteOutcome::Stopped:
        case service::WriteOutcome::Interrupted:
            return kStopped;
        default:
            return kWrittenAndChecked;
    }
}

}  // namespace

CParameterReading::CParameterReading(controller::CPowerCurveController& controller,
                                     base::UiQueue& queue, controller::MessageSink& messages,
                                     const workbook::ModelWorkbook* workbook,
                                     ParameterChanges changes,
                                     const std::filesystem::path& dataFolder,
                                     const base::Clock& clock,
                                     const base::MessageCatalogue& catalogue)
    : controller_(controller),
      queue_(queue),
      messages_(messages),
      workbook_(workbook),
      changes_(std::move(changes)),
      clock_(clock),
      catalogue_(catalogue),
      link_(controller.link()),
      session_(dataFolder, clock) {}

CParameterReading::~CParameterReading() {
    Close();
}

// The dialog_ guard makes a repeated call do nothing. The dialog is given to the controller before
// the pages initialise and the dialog starts.
void CParameterReading::Open() {
    if (dialog_) return;
    dialog_ = std::make_unique<params::CMonitorDlg>(link_, queue_, messages_);
    AddPages();
    controller_.SetParameterDialog(dialog_.get());
    for (Sheet& sheet : sheets_) sheet.page->Initialise();
    dialog_->Start();
}

void CParameterReading::AddPages() {
    // The factory appends one new view each time it is called, and views[tab] is taken to belong
    // to pages[tab], so the loop below relies on both having the same order and size.
    std::vector<std::unique_ptr<CConsolePageView>> views;
    std::vector<params::FamilyPage> pages = params::MakeFamilyPages(
        controller_.link().family(), link_,
        [&](size_t) -> params::PageView& {
            return *views.emplace_back(std::make_unique<CConsolePageView>(catalogue_));
        },
        workbook_, clock_);
    for (size_t tab = 0; tab < pages.size(); ++tab) {
        // The dialog takes the page; the sheet keeps only a pointer to it, together with the view
        // it owns.
        params::CParameterPage& page = dialog_->AddPage(std::move(pages[tab].page));
        sheets_.push_back({pages[tab].name, std::move(views[tab]), &page});
    }
}

// Without a dialog, or once the job has ended, the result is true unless the phase is still
// Reading, so a call before Open answers false.
bool CParameterReading::Advance() {
    if (!dialog_ || phase_ == Phase::Done || phase_ == Phase::Failed)
        return phase_ != Phase::Reading;
    // While writing, each call polls the session once: a verdict concludes the job, and otherwise
    // the progress is printed only when its text changed, so the same line is never printed twice
    // in a row.
    if (phase_ == Phase::Writing) {
        const std::optional<service::WriteVerdict> verdict = session_.Advance();
        if (verdict) {
            Conclude(*verdict);
        } else if (session_.progress() != progress_) {
            progress_ = session_.progress();
            Print(progress_);
        }
    } else if (sheets_[reading_].page->stopped()) {
        Fail({}, kNotRead);  // the page's own time-out message says why
    } else if (sheets_[reading_].page->firstCycleDone()) {
        ReadNextPage();
    }
    return phase_ == Phase::Done || phase_ == Phase::Failed;
}

// The next tab takes the link over once the page read now is idle again.
void CParameterReading::ReadNextPage() {
    // After the last tab a save file comes before any changes: when both are given, only the save
    // runs.
    if (reading_ + 1 < sheets_.size()) {
        dialog_->SelectTab(static_cast<int>(++reading_));
    } else if (!changes_.saveFile.empty()) {
        SaveSettings();
    } else if (changes_.any()) {
        ApplyChanges();
    } else {
        phase_ = Phase::Done;
    }
}

void CParameterReading::ApplyChanges() {
    // The settings just read are handed to the session before any plan is made.
    session_.SettingsRead(Snapshot());
    Sheet& sheet = SheetOfJob();
    const params::PlanResult planned = PlanJob(sheet);
    // A plan that cannot be made refuses the job with its reason, and nothing is sent.
    if (!planned.plan) {
        Refuse(planned.refusal);
        return;
    }
    const params::WritePlan& plan = *planned.plan;
    // An empty plan discards the page's pending edits and still ends as done, with status 0.
    if (!plan.sendsSomething()) {
        sheet.page->Discard();
        Print(plan.action + ": nothing to write, the inverter already holds these settings.");
        phase_ = Phase::Done;
        return;
    }
    Print(plan.action + ":");
    for (const std::string& line : params::ChangeLines(plan)) Print("  " + line);
    if (!plan.note.empty()) Print("  " + plan.note);
    // The plan is printed before the confirmation check, so a plan that is refused still shows
    // what it would have written.
    if (!MayGo(plan)) {
        sheet.page->Discard();
        return;
    }
    Send(sheet, plan);
}

// Commands act on the page that has their buttons; everything else on the settings page.
CParameterReading::Sheet& CParameterReading::SheetOfJob() {
    // Clearing energy and the self test use the first sheet; every other job uses the last sheet,
    // the one writing() returns.
    return changes_.clearEnergy || changes_.selfTest ? sheets_.front() : writing();
}

// Only one kind of job is planned, in this order: clear energy, self test, clock, switch, settings
// file, then the typed standard and fields. For example, with both a switch and a load file given,
// only the switch is planned.
params::PlanResult CParameterReading::PlanJob(Sheet& sheet) {
    params::CParameterPage& page = *sheet.page;
    const bool single = controller_.link().family() == base::ModelFamily::SinglePhase;
    if (changes_.clearEnergy)
        return page.Prepare(single ? int{params::p1::kClearEnergyButton}
                                   : int{params::mp1::kClearEnergyButton});
    if (changes_.selfTest)
        return page.Prepare(single ? int{params::p1::kAutoTestButton}
                                   : int{params::mp1::kSelfTestButton});
    if (changes_.setClock) {
        // A single-phase family gets a refusal for the clock instead of a plan.
        if (single) return {std::nullopt, "the inverter's pages have no clock"};
        return page.Prepare(params::mp2::kClockSetButton);
    }
    if (!changes_.switches.empty()) return PlanSwitch(sheet);
    if (!changes_.loadFile.empty()) return PlanLoad(sheet);
    return PlanTyped(sheet);
}

// As a user would: the standard first (it loads its values), then the single editors.
params::PlanResult CParameterReading::PlanTyped(Sheet& sheet) {
    params::CParameterPage& page = *sheet.page;
    // An unknown standard stops planning before any field is set.
    if (!changes_.standard.empty() && !page.ChooseStandard(changes_.standard)) {
        return {std::nullopt, "no such standard in the list: " + changes_.standard};
    }
    // Fields are set in the order given, and the first one that cannot be set ends planning with a
    // refusal.
    for (const auto& [name, value] : changes_.fields) {
        const std::optional<params::FieldEntry> field = page.FieldNamed(name);
        if (!field || !page.SetFieldText(field->field, value))
            return {std::nullopt, "no editor is named " + name};
    }
    const bool single = controller_.link().family() == base::ModelFamily::SinglePhase;
    return page.Prepare(single ? int{params::p1::kSetAllButton} : int{params::mp2::kSetAllButton});
}

params::PlanResult CParameterReading::PlanLoad(Sheet& sheet) {
    const service::SnapshotLoad loaded = service::CSettingsSnapshot::Load(changes_.loadFile);
    if (!loaded.snapshot) return {std::nullopt, loaded.error};
    // The file is checked against the identity of the pages that were read. A refusal always stops
    // the job; warnings stop it unless force is set, and then they are kept as notes for standard
    // error.
    const service::IdentityVerdict verdict = loaded.snapshot->Check(Identity());
    if (!verdict.refusal.empty()) return {std::nullopt, changes_.loadFile + ": " + verdict.refusal};
    if (!verdict.warnings.empty() && !changes_.force) {
        std::string why = changes_.loadFile + ":";
        for (const std::string& warning : verdict.warnings) why += " " + warning;
        return {std::nullopt, why + " Nothing was sent (--force loads it anyway)."};
    }
    notes_.insert(notes_.end(), verdict.warnings.begin(), verdict.warnings.end());
    // The file's words are mapped onto this sheet's page, and any notes from that mapping also go
    // to standard error.
    const service::LoadedWords words = loaded.snapshot->WordsFor(*sheet.page);
    if (!words.refusal.empty()) return {std::nullopt, words.refusal};
    notes_.insert(notes_.end(), words.notes.begin(), words.notes.end());
    return sheet.page->PrepareWords(words.words);
}

// The box is set to the state asked for, as a click would leave it.
params::PlanResult CParameterReading::PlanSwitch(Sheet& sheet) {
    // More than one switch is refused before any name is looked up.
    if (changes_.switches.size() > 1)
        return {std::nullopt, "--set-switch writes one switch at a time"};
    const auto& [name, on] = changes_.switches.front();
    std::string names;
    for (const params::SwitchEntry& entry : sheet.page->Switches()) {
        // Names match case-insensitively. When none matches, the collected names list every switch
        // of the page in the refusal.
        if (Lower(entry.name) == Lower(name)) {
            sheet.view->SetChecked(entry.control, on);
            return sheet.page->Prepare(entry.control);
        }
        names += (names.empty() ? "" : ", ") + entry.name;
    }
    return {std::nullopt, "no switch is named " + name + "; the switches are " + names};
}

bool CParameterReading::MayGo(const params::WritePlan& plan) {
    // Confirmation is needed only for a plan marked irreversible or for a switch change, and yes
    // gives it; a reversible typed change goes at once.
    if (!plan.irreversible && changes_.switches.empty()) return true;
    if (changes_.yes) return true;
    Refuse(plan.action +
           (plan.irreversible ? " cannot be undone" : " switches the inverter's behaviour") +
           ": add --yes to send it.");
    return false;
}

void CParameterReading::Send(Sheet& sheet, const params::WritePlan& plan) {
    // The session begins with the sheet's name and the identity of all pages. Each obstacle
    // refuses the job, and the backup and journal refusals name the option that would let the
    // write go ahead.
    const service::WriteStart start =
        session_.Begin(*sheet.page, plan, {sheet.name, Identity()},
                       {changes_.withoutBackup, changes_.withoutJournal});
    switch (start.obstacle) {
        case service::WriteObstacle::None:
            break;
        case service::WriteObstacle::Backup:
            Refuse(start.message + " Nothing was written (--write-without-backup writes anyway).");
            return;
        case service::WriteObstacle::Journal:
            Refuse(start.message + " Nothing was written (--write-without-journal writes anyway).");
            return;
        case service::WriteObstacle::Busy:
            Refuse(start.message);
            return;
    }
    // The note is added only when no backup was taken and writing without one was asked for; a
    // backup that was taken has its file printed instead.
    if (!session_.backup().taken() && changes_.withoutBackup)
        notes_.push_back("Written without a backup.");
    if (session_.backup().taken())
        Print("Settings as read backed up to " + session_.backup().file().string());
    // From here on, Advance polls the session until it returns a verdict.
    phase_ = Phase::Writing;
}

void CParameterReading::Conclude(const service::WriteVerdict& verdict) {
    // The headline is always printed. On success the verdict's lines go to standard output;
    // otherwise they are joined to the headline in the failure text.
    Print(verdict.headline);
    status_ = StatusOf(verdict.outcome);
    std::string lines;
    for (const std::string& line : verdict.lines) lines += "\n  " + line;
    if (status_ == kWrittenAndChecked) {
        for (const std::string& line : verdict.lines) Print("  " + line);
        phase_ = Phase::Done;
    } else {
        Fail(verdict.headline + lines, status_);
    }
    // A journal problem becomes a note for standard error; otherwise the journal's file is
    // printed.
    if (verdict.journalProblem.empty()) {
        Print("Service journal: " + session_.journal().file().string());
    } else {
        notes_.push_back(verdict.journalProblem);
    }
}

void CParameterReading::Interrupt(const std::string& why) {
    // Without a running write the job simply fails as stopped; a running write is interrupted
    // through the session, so its verdict and any journal problem are kept.
    if (!session_.running()) {
        Fail(why, kStopped);
        return;
    }
    const service::WriteVerdict verdict = session_.Interrupt(why);
    Fail(verdict.headline + ": " + why, kStopped);
    if (!verdict.journalProblem.empty()) notes_.push_back(verdict.journalProblem);
}

void CParameterReading::SaveSettings() {
    const service::CSettingsSnapshot snapshot = Snapshot();
    // Only the last sheet is captured. A save that fails ends the job with kRefused.
    const base::Status saved = snapshot.Save(changes_.saveFile);
    if (!saved.ok()) {
        Fail(saved.message(), kRefused);
        return;
    }
    Print("Settings saved to " + changes_.saveFile);
    // The phase is set to Done before the journal record, so Journalled can still turn the job
    // into a failure.
    phase_ = Phase::Done;
    Journalled(session_.Saved(changes_.saveFile, {writing().name, snapshot.identity()}));
}

// A record the journal could not take fails the run: the proof of the service is missing.
void CParameterReading::Journalled(const base::Status& status) {
    if (status.ok()) {
        Print("Service journal: " + session_.journal().file().string());
    } else {
        // This overrides the Done phase that SaveSettings set just before.
        Fail(status.message(), kRefused);
    }
}

service::DeviceIdentity CParameterReading::Identity() const {
    std::vector<service::ShownPage> pages;
    // Built from the page and view of every sheet, with the family and protocol type taken from
    // the link.
    for (const Sheet& sheet : sheets_) pages.push_back({sheet.page, sheet.view.get()});
    return service::IdentityOfPages(pages, controller_.link().family(), link_.protocolType());
}

service::CSettingsSnapshot CParameterReading::Snapshot() {
    // Captures only the sheet that writing() returns, stamped with the clock's local time.
    return service::CSettingsSnapshot::Capture(*writing().page, *writing().view, Identity(),
                                               TimeText(clock_.LocalTime()));
}

void CParameterReading::Refuse(const std::string& why) {
    Fail(catalogue_.Text({base::MessageId::NothingSent, {why}}), kRefused);
}

void CParameterReading::Fail(const std::string& why, int status) {
    // Reasons build up one per line. An empty reason keeps the earlier text unchanged, and the
    // status becomes the one given last.
    if (!why.empty()) failure_ += (failure_.empty() ? "" : "\n") + why;
    status_ = status;
    phase_ = Phase::Failed;
}

int CParameterReading::Finish(std::FILE* out, std::FILE* err) {
    for (const Sheet& sheet : sheets_) {
        // Only pages that finished a cycle are printed. For example, a job that failed while
        // reading the second of two tabs prints "[" plus the first tab's name plus "]", then that
        // tab's lines.
        if (!sheet.page->firstCycleDone()) continue;
        if (sheets_.size() > 1) std::fprintf(out, "[%s]\n", sheet.name);
        for (const std::string& line : sheet.view->Lines(sheet.page->Displays())) {
            std::fprintf(out, "%s\n", line.c_str());
        }
    }
    std::fflush(out);
    for (const Sheet& sheet : sheets_) {
        for (const std::string& prompt : sheet.view->prompts())
            std::fprintf(err, "%s\n", prompt.c_str());
    }
    for (const std::string& note : notes_) std::fprintf(err, "%s\n", note.c_str());
    if (!failure_.empty()) std::fprintf(err, "%s\n", failure_.c_str());
    // A job that reached Done returns 0 whatever status_ holds; otherwise the status set last is
    // returned.
    const int status = phase_ == Phase::Done ? kWrittenAndChecked : status_;
    // Closing comes after printing because the views and pages go away with the dialog.
    Close();
    return status;
}

void CParameterReading::Close() {
    // Without a dialog this does nothing, so Finish followed by the destructor closes only once.
    if (!dialog_) return;
    dialog_->Close();
    // The controller drops its pointer before the dialog is destroyed.
    controller_.SetParameterDialog(nullptr);
    // The pages went with the dialog; the views they drew on go after them.
    dialog_.reset();
    sheets_.clear();
}

}  // namespace pelorane::console
