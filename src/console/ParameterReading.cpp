#include "console/ParameterReading.h"

#include <ctime>

#include "controller/PowerCurveController.h"
#include "params/GridSettingsTable.h"
#include "params/InvParP1.h"
#include "params/MInvP1.h"
#include "params/MInvP2.h"
#include "params/MonitorDlg.h"
#include "service/PageIdentity.h"

namespace pelorane::console {
using params::WriteResult;
namespace {

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string TimeText(const std::tm& time) {
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &time);
    return text;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text.empty() ? "none" : text;
}

}  // namespace

CParameterReading::CParameterReading(controller::CPowerCurveController& controller,
                                     base::UiQueue& queue, controller::MessageSink& messages,
                                     const workbook::ModelWorkbook* workbook,
                                     ParameterChanges changes, const std::filesystem::path& dataFolder)
    : controller_(controller),
      queue_(queue),
      messages_(messages),
      workbook_(workbook),
      changes_(std::move(changes)),
      link_(controller.link()),
      session_(dataFolder) {}

CParameterReading::~CParameterReading() { Close(); }

void CParameterReading::Open() {
    if (dialog_) return;
    dialog_ = std::make_unique<params::CMonitorDlg>(link_, queue_, messages_);
    AddPages();
    controller_.SetParameterDialog(dialog_.get());
    for (Sheet& sheet : sheets_) sheet.page->Initialise();
    dialog_->Start();
}

void CParameterReading::AddPages() {
    if (controller_.link().family() == link::ModelFamily::SinglePhase) {
        auto view = std::make_unique<CConsolePageView>();
        auto page = std::make_unique<params::CInvParP1>(link_, *view, workbook_, true);
        AddPage("", std::move(view), std::move(page));
        return;
    }
    auto liveView = std::make_unique<CConsolePageView>();
    auto live = std::make_unique<params::CMInvP1>(link_, *liveView, true);
    AddPage("[Read Par.]", std::move(liveView), std::move(live));
    auto settingsView = std::make_unique<CConsolePageView>();
    auto settings = std::make_unique<params::CMInvP2>(link_, *settingsView, workbook_, true);
    AddPage("[Par. Set]", std::move(settingsView), std::move(settings));
}

void CParameterReading::AddPage(const char* title, std::unique_ptr<CConsolePageView> view,
                                std::unique_ptr<params::CParameterPage> page) {
    params::CParameterPage& added = dialog_->AddPage(std::move(page));
    sheets_.push_back({title, std::move(view), &added});
}

bool CParameterReading::Advance() {
    if (!dialog_ || phase_ == Phase::Done || phase_ == Phase::Failed) return phase_ != Phase::Reading;
    if (sheets_[reading_].page->stopped()) {
        if (phase_ == Phase::Writing) WriteStopped();
        phase_ = Phase::Failed;  // the page's own time-out message says why
        return true;
    }
    switch (phase_) {
        case Phase::Reading:
            if (sheets_[reading_].page->firstCycleDone()) ReadNextPage();
            break;
        case Phase::Writing:
            if (writing().page->result() == WriteResult::Done) {
                updatesAtWrite_ = writing().view->updates();
                KeepReadFields();
                blockAtWrite_ = lastBlock_ = writing().page->blockIndex();
                wraps_ = 0;
                phase_ = Phase::Rereading;
            } else if (writing().page->result() != WriteResult::Running) {
                Fail("the write did not end: " + writing().page->refusal());
            }
            break;
        case Phase::Rereading:
            if (writing().page->blockIndex() < lastBlock_) ++wraps_;
            lastBlock_ = writing().page->blockIndex();
            if (ReadAgain()) CheckReadBack();
            break;
        default:
            break;
    }
    return phase_ == Phase::Done || phase_ == Phase::Failed;
}

// The next tab takes the link over once the page read now is idle again.
void CParameterReading::ReadNextPage() {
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
    session_.SettingsRead(Snapshot());
    WriteResult result = WriteResult::None;
    if (changes_.setClock) {
        if (controller_.link().family() != link::ModelFamily::ThreePhase) {
            Fail("the inverter's pages have no clock");
            return;
        }
        if (!BackUp()) return;
        result = writing().page->OnClicked(params::mp2::kClockSetButton);
    } else {
        const bool typed = changes_.loadFile.empty() ? TypeChanges() : LoadSettings();
        if (!typed || !BackUp()) return;
        result = writing().page->SetAllParameters();
    }
    if (result == WriteResult::Refused) {
        Fail("nothing was sent: " + writing().page->refusal());
        return;
    }
    session_.WriteStarted(*writing().page, *writing().view, PageName(), Identity(), TimeText(LocalNow()));
    phase_ = Phase::Writing;
}

// No backup, no write, unless the command line chose to write without it.
bool CParameterReading::BackUp() {
    const recording::Status backedUp = session_.BeforeWrite(LocalNow());
    if (backedUp.ok()) {
        done_.push_back("Settings as read backed up to " + session_.backup().file().string());
        return true;
    }
    if (!changes_.withoutBackup) {
        Fail(backedUp.message() + " Nothing was written (--write-without-backup writes anyway).");
        return false;
    }
    notes_.push_back(backedUp.message() + " Written without a backup.");
    session_.WriteWithoutBackup(backedUp.message());
    return true;
}

// The file's values into the editors as typing would put them; what does not fit this
// inverter is said, another model family refused.
bool CParameterReading::LoadSettings() {
    const service::SnapshotLoad loaded = service::CSettingsSnapshot::Load(changes_.loadFile);
    if (!loaded.snapshot) {
        Fail(loaded.error);
        return false;
    }
    const service::IdentityVerdict verdict = loaded.snapshot->Check(Identity());
    if (!verdict.refusal.empty()) {
        Fail(changes_.loadFile + ": " + verdict.refusal);
        return false;
    }
    notes_.insert(notes_.end(), verdict.warnings.begin(), verdict.warnings.end());
    const service::ApplyReport report = loaded.snapshot->ApplyTo(*writing().page, *writing().view);
    notes_.insert(notes_.end(), report.warnings.begin(), report.warnings.end());
    for (const std::string& name : report.fieldsSet) {
        if (const std::optional<params::FieldEntry> field = writing().page->FieldNamed(name)) changed_.push_back(*field);
    }
    return true;
}

void CParameterReading::SaveSettings() {
    const service::CSettingsSnapshot snapshot = Snapshot();
    const recording::Status saved = snapshot.Save(changes_.saveFile);
    if (!saved.ok()) {
        Fail(saved.message());
        return;
    }
    done_.push_back("Settings saved to " + changes_.saveFile);
    phase_ = Phase::Done;
    Journalled(session_.Saved(changes_.saveFile, snapshot.identity(), PageName(), snapshot.localTime()));
}

// The time-out stopped the write: the journal names the requests that went out and those
// that did not.
void CParameterReading::WriteStopped() {
    const service::WriteProgress progress = service::CReadBackCheck::Progress(*writing().page);
    std::string sent = Joined(progress.answered);
    if (!progress.unanswered.empty()) sent += "; no answer to " + progress.unanswered;
    notes_.push_back("The write stopped: sent " + sent + "; not sent " + Joined(progress.notSent) + ".");
    Journalled(session_.WriteStopped(progress));
}

// A record the journal could not take fails the run: the proof of the service is missing.
void CParameterReading::Journalled(const recording::Status& status) {
    if (status.ok()) {
        done_.push_back("Service journal: " + session_.journal().file().string());
    } else {
        Fail(status.message());
    }
}

// The tab's title without its brackets, as the window names the page; the single-phase sheet
// has no title of its own and is the window's "Read Par." tab.
std::string CParameterReading::PageName() const {
    std::string name;
    for (const char* c = writing().title; *c != '\0'; ++c) {
        if (*c != '[' && *c != ']') name += *c;
    }
    return name.empty() ? "Read Par." : name;
}

service::DeviceIdentity CParameterReading::Identity() const {
    std::vector<service::ShownPage> pages;
    for (const Sheet& sheet : sheets_) pages.push_back({sheet.page, sheet.view.get()});
    return service::IdentityOfPages(pages, controller_.link().family(), link_.protocolType());
}

service::CSettingsSnapshot CParameterReading::Snapshot() const {
    return service::CSettingsSnapshot::Capture(*writing().page, *writing().view, Identity(), TimeText(LocalNow()));
}

// As a user would: the standard first (it loads its values), then the single editors.
bool CParameterReading::TypeChanges() {
    params::CParameterPage& page = *writing().page;
    if (!changes_.standard.empty() && !page.ChooseStandard(changes_.standard)) {
        Fail("no such standard in the list: " + changes_.standard);
        return false;
    }
    for (const auto& [name, value] : changes_.fields) {
        const std::optional<params::FieldEntry> field = page.FieldNamed(name);
        if (!field || !page.SetFieldText(field->field, value)) {
            Fail("no editor is named " + name);
            return false;
        }
        changed_.push_back(*field);
    }
    return true;
}

void CParameterReading::Fail(const std::string& why) {
    failure_ += (failure_.empty() ? "" : "\n") + why;
    phase_ = Phase::Failed;
}

// A display the read cycle never filled (a register this protocol type does not read)
// cannot show whether its value was taken.
void CParameterReading::KeepReadFields() {
    std::erase_if(changed_, [this](const params::FieldEntry& field) {
        return field.display < 0 || !updatesAtWrite_.contains(field.display);
    });
}

// The read cycle went once round since the write ended, and the display of every changed
// value was filled again.
bool CParameterReading::ReadAgain() const {
    const bool roundDone = wraps_ >= 2 || (wraps_ == 1 && lastBlock_ > blockAtWrite_);
    if (!roundDone) return false;
    const std::map<int, int>& now = writing().view->updates();
    for (const params::FieldEntry& field : changed_) {
        if (field.display < 0) continue;
        const auto before = updatesAtWrite_.find(field.display);
        const auto after = now.find(field.display);
        if (after == now.end()) return false;
        if (before != updatesAtWrite_.end() && after->second <= before->second) return false;
    }
    return true;
}

// The editors show each value as it went out; the displays what the inverter holds now.
void CParameterReading::CheckReadBack() {
    std::vector<std::string> fields;
    for (const params::FieldEntry& field : changed_) fields.push_back(field.field);
    const std::vector<service::FieldDifference> differing =
        fields.empty() ? std::vector<service::FieldDifference>{}
                       : service::CReadBackCheck::Differences(*writing().page, *writing().view, fields);
    if (differing.empty()) {
        phase_ = Phase::Done;
    } else {
        Fail("written values do not read back: " + Joined(service::CReadBackCheck::MismatchTexts(differing)));
    }
    Journalled(session_.WriteChecked(differing));
}

int CParameterReading::Finish(std::FILE* out, std::FILE* err) {
    for (const Sheet& sheet : sheets_) {
        if (!sheet.page->firstCycleDone()) continue;
        if (sheets_.size() > 1) std::fprintf(out, "%s\n", sheet.title);
        for (const std::string& line : sheet.view->Lines(sheet.page->Displays())) {
            std::fprintf(out, "%s\n", line.c_str());
        }
    }
    for (const std::string& line : done_) std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
    for (const Sheet& sheet : sheets_) {
        for (const std::string& prompt : sheet.view->prompts()) std::fprintf(err, "%s\n", prompt.c_str());
    }
    for (const std::string& note : notes_) std::fprintf(err, "%s\n", note.c_str());
    if (!failure_.empty()) std::fprintf(err, "%s\n", failure_.c_str());
    const bool done = phase_ == Phase::Done;
    Close();
    return done ? 0 : 1;
}

void CParameterReading::Close() {
    if (!dialog_) return;
    dialog_->Close();
    controller_.SetParameterDialog(nullptr);
    // The pages went with the dialog; the views they drew on go after them.
    dialog_.reset();
    sheets_.clear();
}

}  // namespace pelorane::console
