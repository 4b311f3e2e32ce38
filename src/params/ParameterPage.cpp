/*
 * Implements the page logic every parameter page shares: first-read progress for the view, the
 * checks that gate writes and commands, and the result of the last one asked for. A write goes
 * Prepare (in a derived page), then Keep, which stores it in prepared_ and lists the settings it
 * changes, then Commit, which rechecks NotReady and starts it through Begin. The engine's
 * OperationDone(true), OperationRefused and OperationAbandoned, and OnTick seeing the page
 * stopped, settle result_ and tell the sink. result_ is atomic because TimedOut runs on the poll
 * thread.
 */
#include "params/ParameterPage.h"

#include <algorithm>
#include <cmath>

#include "link/RegisterMap.h"
#include "params/FieldParsing.h"

namespace pelorane::params {

// Strips every trailing colon and space: "Voltage: " gives "Voltage"; a label made only of them
// gives an empty string.
std::string BareLabel(std::string_view label) {
    while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.remove_suffix(1);
    return std::string(label);
}

// Examples: (true, 40201, 15) gives "registers 40201-40215"; (false, 30, 2) gives "indexes 30-31";
// a count of 0 or 1 gives the singular with no range.
std::string RegisterWriteText(bool registerNumbering, int first, size_t words) {
    std::string text = registerNumbering ? "register" : "index";
    if (words > 1) text += registerNumbering ? "s" : "es";
    text += " " + std::to_string(first);
    if (words > 1) text += "-" + std::to_string(first + static_cast<int>(words) - 1);
    return text;
}

// An exact match on either the field or the label as Fields() has them, so "Voltage" does not find
// a label "Voltage:"; the first match in page order wins.
std::optional<FieldEntry> CParameterPage::FieldNamed(std::string_view name) const {
    for (FieldEntry& entry : Fields()) {
        if (name == entry.field || name == entry.label) return std::move(entry);
    }
    return std::nullopt;
}

void CParameterPage::Initialise() {
    ShowRead(ReadProgress::State::Reading);
    InitialiseControls();
}

// Before the editors load, each block read adds one, capped at the plan. Once they have loaded,
// the count jumps to the plan and the read is ended for good.
void CParameterPage::BlockRead() {
    if (readEnded_) return;
    const int planned = blockCount();
    if (editorsLoaded_) {
        readEnded_ = true;
        requestsRead_ = planned;
        ShowRead(ReadProgress::State::Ended);
        return;
    }
    // A block read once outside the cycle never counts past the plan.
    requestsRead_ = std::min(requestsRead_ + 1, planned);
    ShowRead(ReadProgress::State::Reading);
}

// After the first read has ended, a time-out leaves its progress at Ended.
void CParameterPage::OnTimeOut() {
    if (!readEnded_) ShowRead(ReadProgress::State::Failed);
}

void CParameterPage::ShowRead(ReadProgress::State state) {
    view_.ShowReadProgress({state, requestsRead_, blockCount()});
}

// The checks run in this order, and the first that fails gives the user-facing reason.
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

// The command controls are disabled as soon as the operation is accepted; OperationDone(true)
// enables them again.
WriteResult CParameterPage::Begin(int operation, int subOperation, int count) {
    if (!RequestOperation(operation, subOperation, count))
        return Refused("A write or command is still running.");
    Accepted();
    OperationDone(false);
    return WriteResult::Running;
}

// Finished reports Done only while the result is Running, so a TimedOut or Rejected result already
// told is kept.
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

// OnTick calls this on every tick while the page is stopped; the compare-exchange turns only a
// Running result into TimedOut, so the sink hears it once.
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

// The sink always hears Refused, even when the kept result stays Running.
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

// Codes 1 to 4 are named, so 2 gives "illegal data address (exception 2)"; any other code, 11 say,
// gives "exception 11". Entry 0 is never read.
std::string ExceptionText(uint16_t code) {
    static const char* const kNames[] = {"", "illegal function", "illegal data address",
                                         "illegal data value", "device failure"};
    const std::string number = "exception " + std::to_string(code);
    if (code >= 1 && code <= 4) return std::string(kNames[code]) + " (" + number + ")";
    return number;
}

// The code is stored before Tell, so a sink can already read rejection().
void CParameterPage::OperationRefused(uint16_t code) {
    rejection_ = code;
    Tell(WriteResult::Rejected);
}

// Three checks in turn: the text parses, it lies in the field's range, and it fits a register word
// at the scale. A scale of 0 counts as 1; a negative scale makes the word signed.
ParsedWords CParameterPage::NumberWords(FieldType type, const Range& range, float scale,
                                        const std::string& text, const std::string& name) const {
    const PromptField field{name, link::DecimalsOfScale(scale)};
    const ParsedField parsed = ParseEditorText(type, text, field);
    if (!parsed.value) return {{}, catalogue().Text(parsed.prompt)};
    const double value = *parsed.value;
    if (range.kind != RangeKind::None) {
        const bool whole = range.kind == RangeKind::Whole;
        // A whole range compares truncated values: with 1 to 10, "10.7" becomes 10 and passes.
        const double checked = whole ? std::trunc(value) : value;
        if (checked < (whole ? std::trunc(range.low) : range.low) || checked > range.high) {
            return {{}, catalogue().Text(RangePrompt(range.kind, range.low, range.high, field))};
        }
    }
    const auto word = WordOfValue(value, scale == 0 ? 1 : scale, scale < 0);
    if (!word) {
        return {{},
                catalogue().Text(RangePrompt(RangeKind::Real, WordLow(scale, scale < 0),
                                             WordHigh(scale, scale < 0), field))};
    }
    return {{*word}, {}};
}

// Case matters: "On" or "TRUE" is refused.
ParsedWords SwitchWords(const std::string& text) {
    if (text == "on" || text == "true" || text == "1") return {{1}, {}};
    if (text == "off" || text == "false" || text == "0") return {{0}, {}};
    return {{}, "a switch is on or off"};
}

// The defaults suit a page with no writable settings: no words, no register, no plan and no
// refusal (Prepare sends nothing), and PrepareWords refuses.
ParsedWords CParameterPage::WordsOfText(int, const std::string&) {
    return {{}, "this page does not write it"};
}

int CParameterPage::FieldRegister(std::string_view) {
    return -1;
}

PlanResult CParameterPage::Prepare(int) {
    return {};
}

PlanResult CParameterPage::PrepareWords(const std::map<int, uint16_t>&) {
    return Refusal("This page has no settings to load.");
}

SettingSpan CParameterPage::SettingAt(int) const {
    return {};
}

// The words as space-separated decimals: {3, 500} gives "3 500".
std::string CParameterPage::TextOfWords(int, std::span<const uint16_t> words) {
    std::string text;
    for (uint16_t word : words) text += (text.empty() ? "" : " ") + std::to_string(word);
    return text;
}

// Nothing if the read cycle has never reported that address.
std::optional<uint16_t> CParameterPage::Reported(int readAddress) const {
    const auto found = image().find(readAddress);
    if (found == image().end()) return std::nullopt;
    return found->second.word;
}

// Sets the result to Refused and returns no plan with the same reason.
PlanResult CParameterPage::Refusal(const std::string& why) {
    Refused(why);
    return {std::nullopt, why};
}

namespace {

// The words of one setting that a plan writes, gathered across its requests.
struct SettingWords {
    SettingSpan span;
    std::vector<std::optional<uint16_t>> planned;
};

// Control words and words with no read address are skipped. Words are grouped by their setting's
// first register, in the order they first appear. A register outside any setting becomes a
// one-word setting named "register N". A word whose offset lies outside its span (an address below
// first wraps to a large offset) is dropped.
std::vector<SettingWords> GatherSettings(const WritePlan& plan, const CParameterPage& page) {
    std::vector<SettingWords> settings;
    std::map<int, size_t> byFirst;
    for (const PlannedRequest& request : plan.requests) {
        for (const PlannedWord& word : request.words) {
            if (word.role == WordRole::Control || word.readAddress < 0) continue;
            SettingSpan span = page.SettingAt(word.readAddress);
            if (span.first < 0)
                span = {"register " + std::to_string(word.readAddress), word.readAddress, 1,
                        word.role};
            const auto [at, added] = byFirst.try_emplace(span.first, settings.size());
            if (added)
                settings.push_back(
                    {span, std::vector<std::optional<uint16_t>>(static_cast<size_t>(span.words))});
            const auto offset = static_cast<size_t>(word.readAddress - span.first);
            if (offset < settings[at->second].planned.size())
                settings[at->second].planned[offset] = word.word;
        }
    }
    return settings;
}

}  // namespace

// Each word first gets the value last read at its address. Then each setting is listed as a change
// when a planned word differs from the one read, or always for a clock. Example: reported {1, 2},
// planned {none, 5} gives before "1 2" and after "1 5"; any unread word makes before "not read".
PlanResult CParameterPage::Keep(int operation, int subOperation, WritePlan plan) {
    for (PlannedRequest& request : plan.requests) {
        for (PlannedWord& word : request.words) {
            if (word.readAddress >= 0) word.reported = Reported(word.readAddress);
        }
    }
    for (const SettingWords& setting : GatherSettings(plan, *this)) {
        std::vector<uint16_t> before;
        std::vector<uint16_t> after;
        bool known = true;
        bool differs = setting.span.role == WordRole::Clock;
        for (size_t i = 0; i < setting.planned.size(); ++i) {
            const std::optional<uint16_t> reported =
                Reported(setting.span.first + static_cast<int>(i));
            const std::optional<uint16_t>& planned = setting.planned[i];
            known = known && reported.has_value();
            differs = differs || (planned && reported != planned);
            before.push_back(reported.value_or(0));
            after.push_back(planned ? *planned : reported.value_or(0));
        }
        if (!differs) continue;
        plan.changes.push_back({setting.span.label,
                                known ? TextOfWords(setting.span.first, before) : "not read",
                                TextOfWords(setting.span.first, after)});
    }
    // Replaces any plan kept earlier; the count is the number of requests.
    prepared_ = Kept{operation, subOperation, static_cast<int>(plan.requests.size())};
    return {std::move(plan), {}};
}

// Readiness is checked here and checked again at Commit. Any operation but kSelfTest is labelled
// as the clear energy command.
PlanResult CParameterPage::KeepCommand(int operation, std::string action, std::string note) {
    if (const char* why = NotReady()) return Refusal(why);
    WritePlan plan;
    plan.action = std::move(action);
    plan.requests.push_back(
        {operation == kSelfTest ? "self-test command" : "clear energy command", {}});
    plan.command = true;
    plan.irreversible = true;
    plan.note = std::move(note);
    return Keep(operation, 0, std::move(plan));
}

// The kept plan is taken out before any check, so one Commit uses it up whether or not it starts;
// Discarded runs when it does not.
WriteResult CParameterPage::Commit() {
    if (!prepared_) return Refused("Nothing is prepared to send.");
    const Kept kept = *prepared_;
    prepared_.reset();
    if (const char* why = NotReady()) {
        Discarded();
        return Refused(why);
    }
    const WriteResult started = Begin(kept.operation, kept.subOperation, kept.count);
    if (started == WriteResult::Running) {
        Committed();
    } else {
        Discarded();
    }
    return started;
}

// None only when Prepare gave neither a plan nor a refusal; a refused preparation has already told
// the sink.
WriteResult CParameterPage::SendAtOnce(int control) {
    const PlanResult planned = Prepare(control);
    if (!planned.plan) return planned.refusal.empty() ? WriteResult::None : WriteResult::Refused;
    return Commit();
}

// Without a kept plan, Discarded is not called.
void CParameterPage::Discard() {
    if (!prepared_) return;
    prepared_.reset();
    Discarded();
}

}  // namespace pelorane::params
