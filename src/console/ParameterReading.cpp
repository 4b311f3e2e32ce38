#include "console/ParameterReading.h"

#include "controller/PowerCurveController.h"
#include "params/GridSettingsTable.h"
#include "params/InvParP1.h"
#include "params/MInvP1.h"
#include "params/MInvP2.h"
#include "params/MonitorDlg.h"

namespace pelorane::console {
using params::WriteResult;

CParameterReading::CParameterReading(controller::CPowerCurveController& controller,
                                     base::UiQueue& queue, controller::MessageSink& messages,
                                     const workbook::ModelWorkbook* workbook,
                                     ParameterChanges changes)
    : controller_(controller),
      queue_(queue),
      messages_(messages),
      workbook_(workbook),
      changes_(std::move(changes)),
      link_(controller.link()) {}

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
    } else if (changes_.any()) {
        ApplyChanges();
    } else {
        phase_ = Phase::Done;
    }
}

void CParameterReading::ApplyChanges() {
    WriteResult result = WriteResult::None;
    if (changes_.setClock) {
        if (controller_.link().family() != link::ModelFamily::ThreePhase) {
            Fail("the inverter's pages have no clock");
            return;
        }
        result = writing().page->OnClicked(params::mp2::kClockSetButton);
    } else {
        if (!TypeChanges()) return;
        result = writing().page->SetAllParameters();
    }
    if (result == WriteResult::Refused) {
        Fail("nothing was sent: " + writing().page->refusal());
        return;
    }
    phase_ = Phase::Writing;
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
    failure_ = why;
    phase_ = Phase::Failed;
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
    const CConsolePageView& view = *writing().view;
    std::string differing;
    for (const params::FieldEntry& field : changed_) {
        if (field.display < 0) continue;
        if (view.Text(field.display) != view.Text(field.editor)) {
            differing += (differing.empty() ? "" : ", ") + field.field + " (sent " + view.Text(field.editor) +
                         ", reads " + view.Text(field.display) + ")";
        }
    }
    if (differing.empty()) {
        phase_ = Phase::Done;
    } else {
        Fail("written values do not read back: " + differing);
    }
}

int CParameterReading::Finish(std::FILE* out, std::FILE* err) {
    for (const Sheet& sheet : sheets_) {
        if (!sheet.page->firstCycleDone()) continue;
        if (sheets_.size() > 1) std::fprintf(out, "%s\n", sheet.title);
        for (const std::string& line : sheet.view->Lines(sheet.page->Displays())) {
            std::fprintf(out, "%s\n", line.c_str());
        }
    }
    std::fflush(out);
    for (const Sheet& sheet : sheets_) {
        for (const std::string& prompt : sheet.view->prompts()) std::fprintf(err, "%s\n", prompt.c_str());
    }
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
