/*
 * Runs one write at a time through a parameter page. Begin backs up the settings given to
 * SettingsRead, appends a write-ahead intent record and commits the page. Advance then polls the
 * page and journals a progress step for each new answer. Once the page reports Done, the word
 * check takes over until the written registers are read back. Every ending goes through Finish,
 * which journals the outcome, splits the request texts into sent and not sent, and clears page_,
 * check_ and phase_. A non-null page_ marks a running write, and record_ carries the intent
 * between calls.
 */
#include "service/WriteSession.h"

#include <unistd.h>

#include <ctime>

#include "base/Clock.h"
#include "params/ParameterPage.h"

namespace pelorane::service {
namespace {

using params::WriteResult;

constexpr const char* kNoFolder =
    "Neither XDG_DATA_HOME nor a home folder is known: there is no place for the settings backup "
    "and the "
    "service journal.";

// Both formats used produce text well inside the 32-character buffer.
std::string TimeText(const std::tm& time, const char* format) {
    char text[32];
    std::strftime(text, sizeof text, format, &time);
    return text;
}

// The setting's label fills both of the first two fields of each FieldChange.
std::vector<FieldChange> ChangesOf(const params::WritePlan& plan) {
    std::vector<FieldChange> changes;
    for (const params::SettingChange& change : plan.changes) {
        changes.push_back({change.label, change.label, change.before, change.after});
    }
    return changes;
}

// Count(1, "setting", "settings") gives "1 setting", and a count of 3 gives "3 settings".
std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// An empty data folder path makes hasFolder_ false; Begin and Saved then use kNoFolder errors in
// place of the backup and journal.
CWriteSession::CWriteSession(const std::filesystem::path& dataFolder, const base::Clock& clock)
    : backup_(dataFolder),
      journal_(CServiceJournal::InDataFolder(dataFolder)),
      hasFolder_(!dataFolder.empty()),
      clock_(clock) {}

std::string CWriteSession::Now() const {
    return TimeText(clock_.LocalTime(), "%Y-%m-%d %H:%M:%S");
}

// Unique in the journal: the time, this process and the writes it began.
std::string CWriteSession::NextId() {
    // written_ is incremented before use, so the first id of a session ends in "-1".
    return TimeText(clock_.LocalTime(), "%Y%m%d-%H%M%S") + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(++written_);
}

WriteStart CWriteSession::Begin(params::CParameterPage& page, const params::WritePlan& plan,
                                WriteTarget target, WriteAllowance allowance) {
    // page_ is set only after a successful commit, so it marks exactly one running write.
    if (page_) return {WriteObstacle::Busy, "A write is still running."};
    std::string backupProblem;
    // Without SettingsRead no backup is attempted and no backup problem is noted.
    if (asRead_) {
        const base::Status backedUp = hasFolder_ ? backup_.BeforeWrite(*asRead_, clock_.LocalTime())
                                                 : base::Status::Error(kNoFolder);
        // A failed backup stops the write unless the allowance accepts it; if accepted, its
        // message goes into the intent's note.
        if (!backedUp.ok() && !allowance.withoutBackup)
            return {WriteObstacle::Backup, backedUp.message()};
        if (!backedUp.ok()) backupProblem = backedUp.message();
    }
    JournalRecord intent = Intent(plan, std::move(target), BackupNote(allowance, backupProblem));
    // journalling_ is set again for every Begin, so a previous write made without a journal does
    // not carry over.
    journalling_ = true;
    const base::Status journalled =
        hasFolder_ ? journal_.Append(intent) : base::Status::Error(kNoFolder);
    if (!journalled.ok()) {
        // If the intent cannot be journalled, the write is refused unless withoutJournal is
        // allowed; if allowed, no later record of this write is appended.
        if (!allowance.withoutJournal) return {WriteObstacle::Journal, journalled.message()};
        journalling_ = false;
    }
    // The commit comes only after the backup and the intent record, so the intent is on record
    // before any request goes out.
    if (page.Commit() != WriteResult::Running) {
        // Nothing went out: the intent is closed at once, so that it never reads as interrupted.
        intent.outcome = WriteOutcome::Stopped;
        intent.note += (intent.note.empty() ? "" : "; ") + ("nothing was sent: " + page.refusal());
        // The intent is appended a second time with the same id and the outcome Stopped.
        if (journalling_) journal_.Append(intent);
        return {WriteObstacle::Busy, "Nothing was sent: " + page.refusal()};
    }
    page_ = &page;
    // The plan is kept as a copy so that answered(), progress and the verdicts can read it on
    // later calls.
    plan_ = plan;
    record_ = std::move(intent);
    check_.emplace(plan_, page);
    phase_ = Phase::Writing;
    // Progress journalling starts again from zero answers.
    journalledAnswers_ = 0;
    return {};
}

std::string CWriteSession::BackupNote(const WriteAllowance& allowance,
                                      const std::string& backupProblem) const {
    // A taken backup is named by its file; otherwise an allowed backup failure is noted; otherwise
    // the note is empty.
    if (backup_.taken()) return "backup " + backup_.file().string();
    if (allowance.withoutBackup && !backupProblem.empty())
        return "written without a backup: " + backupProblem;
    return {};
}

JournalRecord CWriteSession::Intent(const params::WritePlan& plan, WriteTarget target,
                                    std::string note) {
    JournalRecord record;
    record.time = Now();
    record.id = NextId();
    record.inverter = std::move(target.inverter);
    record.page = std::move(target.pageName);
    record.action = plan.action;
    record.changes = ChangesOf(plan);
    record.requestsNotSent = plan.RequestTexts();
    record.outcome = WriteOutcome::Intent;
    // The plan's note comes first, then the backup note, joined by a space; either stands alone
    // when the other is empty.
    record.note = plan.note.empty() ? std::move(note)
                  : note.empty()    ? plan.note
                                    : plan.note + " " + note;
    return record;
}

// Requests answered so far: the page counts them until its write is done.
int CWriteSession::answered() const {
    // Commands count no answers. While checking or once the page is Done, all requests count.
    // While running, the count is the page's writeIndex capped at the number of requests.
    const auto count = static_cast<int>(plan_.requests.size());
    if (!page_ || plan_.command) return 0;
    if (phase_ == Phase::Checking || page_->result() == WriteResult::Done) return count;
    return std::min(page_->writeIndex(), count);
}

std::string CWriteSession::progress() const {
    if (!page_) return {};
    if (phase_ == Phase::Checking) return "Checking";
    const size_t count = plan_.requests.size();
    if (plan_.command) return "Sending " + plan_.action;
    // Shows the request being waited for, so 2 answered of 9 gives "Writing 3 of 9"; the cap keeps
    // all answered at "9 of 9".
    return "Writing " +
           std::to_string(std::min<size_t>(static_cast<size_t>(answered()) + 1, count)) + " of " +
           std::to_string(count);
}

std::optional<WriteVerdict> CWriteSession::Advance() {
    if (!page_) return std::nullopt;
    // The writing phase polls the page's result, and the checking phase polls the word check.
    return phase_ == Phase::Writing ? Written() : Checked();
}

// A progress step for every answer, so that a write killed in the middle still says what went out.
void CWriteSession::JournalAnswered(int answered) {
    // A step is appended only for a count higher than the last one journalled, so repeated polls
    // without a new answer add nothing.
    if (answered <= journalledAnswers_ || !journalling_) return;
    journalledAnswers_ = answered;
    JournalRecord step = record_;
    step.time = Now();
    // The first answered request texts, capped at their number, become the step's sent requests.
    step.requestsSent.assign(
        record_.requestsNotSent.begin(),
        record_.requestsNotSent.begin() +
            std::min<std::ptrdiff_t>(answered,
                                     static_cast<std::ptrdiff_t>(record_.requestsNotSent.size())));
    // A progress step carries only the requests sent; changes and the pending list are dropped.
    step.changes.clear();
    step.requestsNotSent.clear();
    step.outcome = WriteOutcome::Progress;
    journal_.Append(step);
}

std::optional<WriteVerdict> CWriteSession::Written() {
    switch (page_->result()) {
        case WriteResult::Running:
            JournalAnswered(answered());
            return std::nullopt;
        case WriteResult::TimedOut:
            return Stopped(false);
        case WriteResult::Rejected:
            return Refused();
        case WriteResult::Done:
            break;
        // Any other result ends the write as stopped.
        default:
            return Stopped(false);
    }
    // A command has no read-back and ends as Done once it is answered.
    if (plan_.command) return Finish(WriteOutcome::Done, plan_.action + ": sent and answered", {});
    JournalAnswered(static_cast<int>(plan_.requests.size()));
    // The words-read count and the tick taken now mark where readings start to count and where the
    // clock's elapsed time begins.
    check_->WriteEnded(page_->wordsRead(), clock_.TickMs());
    phase_ = Phase::Checking;
    // Checked is called at once, so a check with no words to read finishes in this same call.
    return Checked();
}

std::optional<WriteVerdict> CWriteSession::Checked() {
    // If the page stops answering while checking, the write is reported as written but not
    // checked.
    if (page_->stopped()) return Stopped(true);
    if (!check_->Observe(*page_, clock_.TickMs())) return std::nullopt;
    std::vector<std::string> mismatches = check_->Mismatches(*page_);
    if (mismatches.empty()) return Finish(WriteOutcome::Verified, "Written and checked", {});
    const std::string headline = Count(mismatches.size(), "setting", "settings") + " did not take";
    return Finish(WriteOutcome::Mismatch, headline, std::move(mismatches));
}

WriteVerdict CWriteSession::Stopped(bool whileChecking) {
    const size_t count = plan_.requests.size();
    // While checking, every request was answered; otherwise the answered count is used.
    const size_t done = whileChecking ? count : std::min(static_cast<size_t>(answered()), count);
    std::vector<std::string> lines;
    std::vector<std::string> sent(
        record_.requestsNotSent.begin(),
        record_.requestsNotSent.begin() + static_cast<std::ptrdiff_t>(done));
    for (const std::string& request : sent) lines.push_back("Sent: " + request);
    // The request after the last answered one is the one without an answer, and later ones never
    // went out. For example, with 5 requests and 2 answered: Sent 1–2, No answer 3, Not sent 4–5,
    // and the headline is "Stopped after request 3 of 5".
    if (done < count) lines.push_back("No answer: " + record_.requestsNotSent[done]);
    for (size_t i = done + 1; i < count; ++i)
        lines.push_back("Not sent: " + record_.requestsNotSent[i]);
    if (whileChecking)
        lines.push_back("The inverter stopped answering before the values written were read back.");
    std::string headline = "Stopped after request " + std::to_string(std::min(done + 1, count)) +
                           " of " + std::to_string(count);
    if (whileChecking) headline = "Written, not checked: the inverter stopped answering";
    return Finish(WriteOutcome::Stopped, headline, std::move(lines));
}

// The settings of the refused request by label, and what went out before it and not after.
WriteVerdict CWriteSession::Refused() {
    const size_t count = plan_.requests.size();
    // The refused request is the first one not answered; the minimum with count - 1 keeps the
    // index inside the plan.
    const size_t refused = std::min(static_cast<size_t>(answered()), count - 1);
    const params::PlannedRequest& request = plan_.requests[refused];
    std::vector<std::string> lines{request.text + ": " + params::ExceptionText(page_->rejection())};
    std::string settings;
    for (const params::PlannedWord& word : request.words) {
        // Words that already held the planned value when the plan was made are not named as not
        // taken.
        if (word.role == params::WordRole::Control || word.readAddress < 0 ||
            word.reported == word.word)
            continue;
        const std::string label = page_->SettingAt(word.readAddress).label;
        // Each label is added to the list only once.
        if (!label.empty() && settings.find(label) == std::string::npos) {
            settings += (settings.empty() ? "" : ", ") + label;
        }
    }
    if (!settings.empty()) lines.push_back("Not taken: " + settings);
    for (size_t i = 0; i < refused; ++i) lines.push_back("Sent: " + plan_.requests[i].text);
    for (size_t i = refused + 1; i < count; ++i)
        lines.push_back("Not sent: " + plan_.requests[i].text);
    const std::string headline = "Refused by the inverter at request " +
                                 std::to_string(refused + 1) + " of " + std::to_string(count);
    return Finish(WriteOutcome::Refused, headline, std::move(lines));
}

WriteVerdict CWriteSession::Interrupt(const std::string& why) {
    // With nothing running, a verdict is returned without any journal record.
    if (!page_) return {WriteOutcome::Interrupted, "Nothing was running", {}, {}};
    std::vector<std::string> lines{why};
    // The headline counts the requests answered so far.
    const std::string headline = "Interrupted after request " + std::to_string(answered()) +
                                 " of " + std::to_string(plan_.requests.size());
    return Finish(WriteOutcome::Interrupted, headline, std::move(lines));
}

WriteVerdict CWriteSession::Finish(WriteOutcome outcome, std::string headline,
                                   std::vector<std::string> lines) {
    JournalRecord record = std::move(record_);
    // Until now requestsNotSent holds every request text; Finish splits them here.
    std::vector<std::string> all = std::move(record.requestsNotSent);
    size_t sent = all.size();
    if (outcome == WriteOutcome::Stopped || outcome == WriteOutcome::Interrupted ||
        outcome == WriteOutcome::Refused) {
        // For these outcomes only answered requests count as sent, and the next request is marked
        // and moved to sent. For example, 5 requests with 2 answered and Refused gives three sent,
        // the third ending in "(refused)". While checking, every request counts as sent.
        sent = std::min(static_cast<size_t>(answered()), all.size());
        if (outcome == WriteOutcome::Stopped && sent < all.size()) all[sent++] += " (no answer)";
        if (outcome == WriteOutcome::Refused && sent < all.size()) all[sent++] += " (refused)";
        if (phase_ == Phase::Checking) sent = all.size();
    }
    record.time = Now();
    record.requestsSent.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(sent));
    record.requestsNotSent.assign(all.begin() + static_cast<std::ptrdiff_t>(sent), all.end());
    record.outcome = outcome;
    if (outcome == WriteOutcome::Mismatch) record.mismatches = lines;
    // A refusal journals only its first line, the refused request with the exception text.
    if (outcome == WriteOutcome::Refused) record.mismatches = {lines.front()};
    if (outcome == WriteOutcome::Interrupted)
        record.note += (record.note.empty() ? "" : "; ") + lines.front();
    WriteVerdict verdict{outcome, std::move(headline), std::move(lines), {}};
    // The verdict is returned even when journalling fails, with the message in journalProblem.
    if (journalling_) {
        const base::Status journalled = journal_.Append(record);
        if (!journalled.ok()) verdict.journalProblem = journalled.message();
    }
    // Clearing these makes running() false and lets the next Begin start.
    page_ = nullptr;
    check_.reset();
    phase_ = Phase::Writing;
    return verdict;
}

base::Status CWriteSession::Saved(const std::filesystem::path& file, WriteTarget target) {
    // The save record has no id and is journalled only when a data folder is known.
    if (!hasFolder_) return base::Status::Error(kNoFolder);
    JournalRecord record;
    record.time = Now();
    record.inverter = std::move(target.inverter);
    record.page = std::move(target.pageName);
    record.outcome = WriteOutcome::Saved;
    record.note = "settings saved to " + file.string();
    return journal_.Append(record);
}

}  // namespace pelorane::service
