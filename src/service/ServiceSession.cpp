/*
 * Carries one write sequence into the journal. WriteStarted builds a JournalRecord and keeps it in
 * running_. WriteChecked or WriteStopped completes that record and passes it to Finish, which
 * appends it and clears running_. BeforeWrite asks the backup only once settings have been read.
 * Saved appends a record of its own at once, apart from any running write. The note comes from the
 * backup's state at WriteStarted, so BeforeWrite or WriteWithoutBackup must come first for the
 * note to name the backup or the reason.
 */
#include "service/ServiceSession.h"

#include "params/ParameterPage.h"

namespace pelorane::service {

recording::Status CServiceSession::BeforeWrite(const std::tm& localTime) {
    if (!asRead_) return recording::Status::Ok();
    return backup_.BeforeWrite(*asRead_, localTime);
}

void CServiceSession::WriteStarted(const params::CParameterPage& page, const params::PageView& view,
                                   std::string pageName, DeviceIdentity inverter, std::string localTime) {
    JournalRecord record;
    record.time = std::move(localTime);
    record.inverter = std::move(inverter);
    record.page = std::move(pageName);
    // The changes are computed once, when the write starts, from the editors against the displays.
    for (const FieldDifference& d : CReadBackCheck::Differences(page, view)) {
        record.changes.push_back({d.field, d.label, d.inverter, d.editor});
    }
    record.requestsNotSent = page.RequestTexts();
    // Once a backup has been taken, its file is named even if a reason for writing without one was
    // given.
    if (backup_.taken()) {
        record.note = "backup " + backup_.file().string();
    } else if (!withoutBackup_.empty()) {
        record.note = "written without a backup: " + withoutBackup_;
    }
    running_ = std::move(record);
}

recording::Status CServiceSession::WriteChecked(const std::vector<FieldDifference>& mismatches) {
    // With no write running nothing is appended, so a second check or stop after Finish adds no
    // second record.
    if (!running_) return recording::Status::Ok();
    // A checked write sent every request, so the list kept as not sent at the start becomes the
    // sent list.
    running_->requestsSent = std::move(running_->requestsNotSent);
    running_->requestsNotSent.clear();
    running_->mismatches = CReadBackCheck::MismatchTexts(mismatches);
    return Finish(mismatches.empty() ? WriteOutcome::Verified : WriteOutcome::Mismatch);
}

recording::Status CServiceSession::WriteStopped(const WriteProgress& progress) {
    if (!running_) return recording::Status::Ok();
    // A stop replaces both lists with the progress: the answered requests, the one still waiting
    // marked "(no answer)", and the rest as not sent.
    running_->requestsSent = progress.answered;
    if (!progress.unanswered.empty()) running_->requestsSent.push_back(progress.unanswered + " (no answer)");
    running_->requestsNotSent = progress.notSent;
    return Finish(WriteOutcome::Stopped);
}

recording::Status CServiceSession::Saved(const std::filesystem::path& file, DeviceIdentity inverter,
                                         std::string pageName, std::string localTime) {
    JournalRecord record;
    record.time = std::move(localTime);
    record.inverter = std::move(inverter);
    record.page = std::move(pageName);
    record.outcome = WriteOutcome::Saved;
    record.note = "settings saved to " + file.string();
    return journal_.Append(record);
}

recording::Status CServiceSession::Finish(WriteOutcome outcome) {
    running_->outcome = outcome;
    // running_ is cleared even when the append fails, so a record that failed is not tried again.
    // The status carries the journal's message.
    const recording::Status appended = journal_.Append(*running_);
    running_.reset();
    return appended;
}

}  // namespace pelorane::service
