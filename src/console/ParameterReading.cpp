#include "console/ParameterReading.h"

#include "controller/PowerCurveController.h"
#include "params/InvParP1.h"
#include "params/MonitorDlg.h"
#include "params/SinglePhaseTable.h"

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
    page_ = &dialog_->AddPage(std::make_unique<params::CInvParP1>(link_, view_, workbook_, true));
    controller_.SetParameterDialog(dialog_.get());
    page_->Initialise();
    dialog_->Start();
}

bool CParameterReading::Advance() {
    if (!page_ || phase_ == Phase::Done || phase_ == Phase::Failed) return phase_ != Phase::Reading;
    if (page_->stopped()) {
        phase_ = Phase::Failed;  // the page's own time-out message says why
        return true;
    }
    switch (phase_) {
        case Phase::Reading:
            if (!page_->firstCycleDone()) break;
            if (changes_.any()) {
                ApplyChanges();
            } else {
                phase_ = Phase::Done;
            }
            break;
        case Phase::Writing:
            if (page_->result() == WriteResult::Done) {
                updatesAtWrite_ = view_.updates();
                blockAtWrite_ = lastBlock_ = page_->blockIndex();
                wraps_ = 0;
                phase_ = Phase::Rereading;
            } else if (page_->result() != WriteResult::Running) {
                Fail("the write did not end: " + page_->refusal());
            }
            break;
        case Phase::Rereading:
            if (page_->blockIndex() < lastBlock_) ++wraps_;
            lastBlock_ = page_->blockIndex();
            if (ReadAgain()) CheckReadBack();
            break;
        default:
            break;
    }
    return phase_ == Phase::Done || phase_ == Phase::Failed;
}

// As a user would: the standard first (it loads its values), then the single editors.
void CParameterReading::ApplyChanges() {
    if (!changes_.standard.empty() && !page_->ChooseStandard(changes_.standard)) {
        Fail("no such standard in the list: " + changes_.standard);
        return;
    }
    for (const auto& [name, value] : changes_.fields) {
        const std::string field = FieldOf(name);
        if (field.empty() || !page_->SetFieldText(field, value)) {
            Fail("no editor is named " + name);
            return;
        }
        changedFields_.push_back(field);
    }
    const WriteResult result = page_->SetAllParameters();
    if (result == WriteResult::Refused) {
        Fail("nothing was sent: " + page_->refusal());
        return;
    }
    phase_ = Phase::Writing;
}

std::string CParameterReading::FieldOf(const std::string& name) const {
    for (const params::ParameterRow& row : params::p1::Rows()) {
        if (!row.field || row.editor < 0) continue;
        if (name == row.field || name == BareLabel(row.label)) return row.field;
    }
    return {};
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
    const std::map<int, int>& now = view_.updates();
    for (const std::string& field : changedFields_) {
        const params::ParameterRow* row = params::p1::RowOfField(field);
        if (!row || row->display < 0) continue;
        const auto before = updatesAtWrite_.find(row->display);
        const auto after = now.find(row->display);
        if (after == now.end()) return false;
        if (before != updatesAtWrite_.end() && after->second <= before->second) return false;
    }
    return true;
}

// The editors show each value as it went out; the displays what the inverter holds now.
void CParameterReading::CheckReadBack() {
    std::string differing;
    for (const std::string& field : changedFields_) {
        const params::ParameterRow* row = params::p1::RowOfField(field);
        if (!row || row->display < 0) continue;
        if (view_.Text(row->display) != view_.Text(row->editor)) {
            differing += (differing.empty() ? "" : ", ") + field + " (sent " + view_.Text(row->editor) +
                         ", reads " + view_.Text(row->display) + ")";
        }
    }
    if (differing.empty()) {
        phase_ = Phase::Done;
    } else {
        Fail("written values do not read back: " + differing);
    }
}

int CParameterReading::Finish(std::FILE* out, std::FILE* err) {
    if (page_ && page_->firstCycleDone()) {
        for (const std::string& line : view_.SinglePhaseLines()) std::fprintf(out, "%s\n", line.c_str());
        std::fflush(out);
    }
    for (const std::string& prompt : view_.prompts()) std::fprintf(err, "%s\n", prompt.c_str());
    if (!failure_.empty()) std::fprintf(err, "%s\n", failure_.c_str());
    const bool done = phase_ == Phase::Done;
    Close();
    return done ? 0 : 1;
}

void CParameterReading::Close() {
    if (!dialog_) return;
    dialog_->Close();
    controller_.SetParameterDialog(nullptr);
    page_ = nullptr;
    dialog_.reset();
}

}  // namespace pelorane::console
