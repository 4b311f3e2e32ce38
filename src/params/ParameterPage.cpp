#include "params/ParameterPage.h"

namespace pelorane::params {

std::string BareLabel(std::string_view label) {
    while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.remove_suffix(1);
    return std::string(label);
}

std::string RegisterWriteText(bool registerNumbering, int first, size_t words) {
    std::string text = registerNumbering ? "register" : "index";
    if (words > 1) text += registerNumbering ? "s" : "es";
    text += " " + std::to_string(first);
    if (words > 1) text += "-" + std::to_string(first + static_cast<int>(words) - 1);
    return text;
}

std::optional<FieldEntry> CParameterPage::FieldNamed(std::string_view name) const {
    for (FieldEntry& entry : Fields()) {
        if (name == entry.field || name == entry.label) return std::move(entry);
    }
    return std::nullopt;
}

const char* CParameterPage::NotReady() const {
    if (!commandsAllowed_) return "This page may not send commands.";
    if (!editorsLoaded_) return "The page has not finished reading the inverter.";
    if (stopped()) return "The page has stopped after a time-out.";
    if (operation() != kReadCycle || pendingOperation() != kReadCycle) {
        return "A write or command is still running.";
    }
    return nullptr;
}

bool CParameterPage::Refuse(int editor, const std::string& prompt) {
    refusal_ = prompt;
    view_.PromptInvalid(editor, prompt);
    return false;
}

WriteResult CParameterPage::Begin(int operation, int subOperation, int count) {
    if (!RequestOperation(operation, subOperation, count)) return Refused("A write or command is still running.");
    Accepted();
    OperationDone(false);
    return WriteResult::Running;
}

void CParameterPage::OperationDone(bool done) {
    if (done) Finished();
    if (!commandsAllowed_) return;
    for (int control : CommandControls()) view_.SetEnabled(control, done);
}

int CParameterPage::OnTick() {
    const int ticked = CInvComSet::OnTick();
    // A write or command that had not ended when the engine gave up: a request of it, or
    // the read before it, went unanswered.
    if (stopped()) TimedOut();
    return ticked;
}

void CParameterPage::TimedOut() {
    WriteResult running = WriteResult::Running;
    if (result_.compare_exchange_strong(running, WriteResult::TimedOut) && resultSink_) {
        resultSink_(WriteResult::TimedOut);
    }
}

void CParameterPage::Tell(WriteResult result) {
    result_ = result;
    if (resultSink_) resultSink_(result);
}

WriteResult CParameterPage::Refused(const std::string& why) {
    refusal_ = why;
    // A write still running keeps its own result, to be told when it ends.
    if (result_ != WriteResult::Running) result_ = WriteResult::Refused;
    if (resultSink_) resultSink_(WriteResult::Refused);
    return WriteResult::Refused;
}

void CParameterPage::Accepted() {
    refusal_.clear();
    result_ = WriteResult::Running;
}

void CParameterPage::Finished() {
    if (result_ == WriteResult::Running) Tell(WriteResult::Done);
}

}  // namespace pelorane::params
