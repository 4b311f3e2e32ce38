/*
 * Runs a register page for a three-phase inverter, with one row table (mp2::Rows) behind its
 * display boxes, editors, switch boxes and standard combo. Incoming words are put together per
 * row, shown in the row's box, and loaded into the editors once, at the end of the first read
 * cycle. Edits are taken into fields_, scheduleTexts_ and switchStates_ by Transfer, which is what
 * each write plan is built from. A button or switch box goes through Prepare, and KeepPlan stores
 * the requests in plan_ under planLock_. ExecuteStep then sends them one index at a time from the
 * poll thread, and Committed or Discarded settles a switch box's state afterwards.
 */
#include "params/MInvP2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/SystemClock.h"
#include "link/RegisterMap.h"
#include "params/ClockWords.h"
#include "params/FieldParsing.h"
#include "params/ScheduleTime.h"
#include "params/StandardSelection.h"
#include "params/WriteEnable.h"
#include "workbook/GridStandards.h"
#include "workbook/ModelWorkbook.h"

namespace pelorane::params {
namespace {

using base::ModelFamily;

// Every scale lookup passes this same numbering argument, together with the three-phase family, so
// display, parsing and writing all scale a register alike.
constexpr int kRegisterNumbering = 2;

// A null workbook, or one with no standard names, falls back to the built-in three-phase list. The
// list is fixed for the life of the page.
std::vector<std::string> StandardListOf(const workbook::ModelWorkbook* workbook) {
    if (workbook && !workbook->standardNames().empty()) return workbook->standardNames();
    return workbook::StandardNamesOf(ModelFamily::ThreePhase);
}

// Prints up to 15 significant digits with trailing zeros dropped, e.g. 0.5 gives "0.5" and 1e20
// gives "1e+20". It is used where a field's value cannot be held in a register word.
std::string PlainNumber(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Rows shown as numbers but without a field name have no entry in fields_ and are excluded here.
bool IsNumber(const ParameterRow& row) {
    return row.show == Show::Number && row.field;
}

// A function-local static, built on first use and kept for the program's life. Now uses it when no
// local clock was set.
const base::Clock& MachineClock() {
    static const base::SystemClock clock;
    return clock;
}

}  // namespace

// Seeds the three state maps from the row defaults, so each switch row has an entry before any
// read. WordAt relies on this with at().
CMInvP2::CMInvP2(ExchangeLink& link, PageView& view, const workbook::ModelWorkbook* workbook,
                 bool commandsAllowed)
    : CParameterPage(link, view, commandsAllowed),
      workbook_(workbook),
      standardNames_(StandardListOf(workbook)) {
    SetBlockCount(mp2::kBlockCount);
    for (const ParameterRow& row : mp2::Rows()) {
        // strtod reads the leading number of the default text; text that does not start with one
        // gives 0.
        if (IsNumber(row)) fields_[row.field] = std::strtod(row.defaultText, nullptr);
        if (row.show == Show::ScheduleTime) scheduleTexts_[row.field] = row.defaultText;
        if (row.show == Show::Check) switchStates_[row.display] = false;
    }
}

// Schedule-time rows get their default even when their type is Text, which the first condition
// skips.
void CMInvP2::InitialiseControls() {
    for (const ParameterRow& row : mp2::Rows()) {
        if (row.editor >= 0 && row.defaultText && row.type != FieldType::Text)
            view().SetText(row.editor, row.defaultText);
        if (row.show == Show::ScheduleTime) view().SetText(row.editor, row.defaultText);
    }
    ShowTime(Now());
    view().SetComboItems(mp2::kStandardCombo, standardNames_);
    view().SelectComboItem(mp2::kStandardCombo, IndexOfStandard(standardName_, standardNames_));
    // Command controls start disabled.
    for (int control : mp2::CommandControls()) view().SetEnabled(control, false);
    OperationDone(false);
    for (int control : mp2::HiddenControls()) view().SetVisible(control, false);
}

// Runs on the poll thread. A read step asks for one block of the cycle, and an index outside the
// block list fails the step rather than reading anything.
bool CMInvP2::ExecuteStep(const Step& step) {
    if (step.operation == kReadCycle) {
        const auto blocks = mp2::ReadBlocks();
        if (step.blockIndex < 0 || step.blockIndex >= static_cast<int>(blocks.size())) return false;
        const mp2::ReadBlock& block = blocks[static_cast<size_t>(step.blockIndex)];
        return link().RequestRead(block.first, block.count);
    }
    // A write sequence sends request writeIndex of its plan; a switch is a one-request plan.
    const int index = step.operation == kWriteSet ? step.writeIndex : 0;
    Request request;
    {
        std::lock_guard lock(planLock_);
        if (index < 0 || index >= static_cast<int>(plan_.size())) return false;
        // The request is copied so the lock is released before the link call, and the UI thread is
        // not held up by a slow send.
        request = plan_[static_cast<size_t>(index)];
    }
    return Send(request);
}

bool CMInvP2::Send(const Request& request) {
    using Kind = Request::Kind;
    // A switch request's state is its first word; a request with no words counts as off.
    const bool on = !request.words.empty() && request.words.front() != 0;
    switch (request.kind) {
        case Kind::Registers:
            return link().RequestWrite(request.first, request.words);
        case Kind::Gfci:
            return link().SetGfciFunction(on);
        case Kind::Iso:
            return link().SetIsoFunction(on);
        // The link's flag says the box is not ticked; it stores the register's sense.
        case Kind::Island:
            return link().SetIslandTest(!on);
    }
    // Reached only for a kind outside the four listed.
    return false;
}

// Register writes are described by their first register and word count; the switch kinds by a
// fixed name.
std::string CMInvP2::RequestText(const Request& request) const {
    using Kind = Request::Kind;
    switch (request.kind) {
        case Kind::Registers:
            return RegisterWriteText(true, request.first, request.words.size());
        case Kind::Gfci:
            return "GFCI switch";
        case Kind::Iso:
            return "ISO switch";
        case Kind::Island:
            return "island test switch";
    }
    return {};
}

// Locks because plan_ is replaced on the UI thread while the poll thread reads it.
std::vector<std::string> CMInvP2::RequestTexts() const {
    std::lock_guard lock(planLock_);
    std::vector<std::string> texts;
    for (const Request& request : plan_) texts.push_back(RequestText(request));
    return texts;
}

std::span<const int> CMInvP2::CommandControls() const {
    return mp2::CommandControls();
}

// Registers without a row return early. Take gathers a row's words by offset from its first
// register, and a row is shown only when Take reports it ready.
void CMInvP2::DecodeWord(int reg, uint16_t value) {
    const ParameterRow* row = mp2::RowOfRegister(reg);
    if (!row) return;  // counted, not shown
    // Set before the row is finished, so if the last register's row is still incomplete, the next
    // completed row triggers the one-time editor load.
    if (reg == mp2::kLastRegisterOfCycle) firstCycleDone_ = true;
    if (!assembly_.Take(reg - row->reg.first, row->reg.words, value)) return;
    const std::string text = Display(*row, reg, value);
    // After the first load, only the display boxes follow the inverter; editors keep what the user
    // typed.
    if (editorsLoaded()) return;
    LoadEditor(*row, text, value);
    if (firstCycleDone_) {
        MarkEditorsLoaded();
        OperationDone(true);
        // Takes every freshly loaded editor into the fields, so a write right after the first
        // cycle sends what was read.
        Transfer();
    }
}

// Shows the value in the row's box; returns the display text for the editor.
std::string CMInvP2::Display(const ParameterRow& row, int reg, uint16_t value) {
    std::string text;
    switch (row.show) {
        case Show::Check:
            // Switch rows have no editor text, so the empty return leaves LoadEditor to store only
            // the state.
            view().SetChecked(row.display, value != 0);
            // The rest of a reply that a write waits for must not enable its box again.
            if (commandsAllowed() && pendingOperation() == kReadCycle)
                view().SetEnabled(row.display, true);
            return {};
        case Show::StandardName:
            text = link::AsciiPairText(assembly_.words());
            break;
        case Show::Clock:
            text = mp2::ClockText(
                {assembly_.word(0), assembly_.word(1), assembly_.word(2), assembly_.word(3)});
            break;
        case Show::ScheduleTime:
            text = mp2::ScheduleTextOf(value);
            break;
        default:
            // Plain numbers are scaled by their register, so the same raw word can read
            // differently in different rows.
            text = link::FormatScaled(
                value, link::ScaleOf(ModelFamily::ThreePhase, kRegisterNumbering, reg));
    }
    view().SetText(row.display, text);
    return text;
}

// Switch, code and name rows fill page state or the combo rather than a text editor. Other rows
// fill their editor only when they have one.
void CMInvP2::LoadEditor(const ParameterRow& row, const std::string& text, uint16_t value) {
    switch (row.show) {
        case Show::Check:
            switchStates_[row.display] = value != 0;
            return;
        case Show::StandardCode:
            standardCode_ = value;
            return;
        case Show::StandardName: {
            // An unlisted name leaves the combo without a selection. ComboText then gives an empty
            // name, and NameWords falls back to the words kept below.
            const int entry = SelectThreePhaseStandard(text, standardNames_);
            view().SelectComboItem(mp2::kStandardCombo, entry);
            // A name the list does not hold is written back as it was read, never as blanks.
            if (entry < 0) {
                unlistedName_ = assembly_.words();
            } else {
                unlistedName_.reset();
            }
            return;
        }
        default:
            if (row.editor >= 0) view().SetText(row.editor, text);
    }
}

// Controls that are neither a button nor a switch box with a write give None.
WriteResult CMInvP2::OnClicked(int control) {
    switch (control) {
        case mp2::kSetAllButton:
            return SetAllParameters();
        case mp2::kClockSetButton:
            return SetClock();
        case mp2::kHiddenSetButton:
            return SetStartAndLanguage();
        default:
            return mp2::SwitchWriteOf(control) ? WriteSwitch(control) : WriteResult::None;
    }
}

WriteResult CMInvP2::OnSelectionChanged(int control) {
    if (control == mp2::kStandardCombo) LoadStandardValues();
    return WriteResult::None;
}

// An empty name comes back when nothing is selected or the selection is past the list.
std::string CMInvP2::ComboText() const {
    const int selected = view().ComboSelection(mp2::kStandardCombo);
    if (selected < 0 || selected >= static_cast<int>(standardNames_.size())) return {};
    return standardNames_[static_cast<size_t>(selected)];
}

// The scale depends only on the row's first register, so multi-word rows use one scale.
float CMInvP2::ScaleOfRow(const ParameterRow& row) const {
    return link::ScaleOf(ModelFamily::ThreePhase, kRegisterNumbering, row.reg.first);
}

PromptField CMInvP2::PromptFieldOf(const ParameterRow& row) const {
    return {SettingAt(row.reg.first).label, link::DecimalsOfScale(ScaleOfRow(row))};
}

// The register word of a field's value; empty when the word cannot hold it.
std::optional<uint16_t> CMInvP2::WordOf(const ParameterRow& row, double value) const {
    const float scale = ScaleOfRow(row);
    return WordOfValue(value, scale, scale < 0);
}

// Editors into fields in their fixed order; stops at the first editor refused, whose
// prompt is shown. Fields taken before it keep their new values.
bool CMInvP2::Transfer() {
    for (int editor : mp2::TransferOrder()) {
        if (editor == mp2::kStandardCombo) {
            standardName_ = ComboText();
        } else if (editor == mp2::kDatePicker) {
            dateText_ = view().Text(editor);
        } else if (editor == mp2::kTimePicker) {
            timeText_ = view().Text(editor);
        } else if (const ParameterRow* row = mp2::RowOfEditor(editor)) {
            // Schedule texts are stored unchecked here; CheckScheduleTimes refuses bad ones only
            // when everything is written.
            if (row->show == Show::ScheduleTime) {
                scheduleTexts_[row->field] = view().Text(editor);
            } else if (!TakeField(*row)) {
                return false;
            }
        }
    }
    return true;
}

// A row whose range depends on another field checks against that field's current value. A bound
// field not yet in fields_ is inserted as 0 by operator[].
bool CMInvP2::TakeField(const ParameterRow& row) {
    std::optional<double> lowerField;
    if (row.range.lowerField) lowerField = fields_[row.range.lowerField];
    const float scale = ScaleOfRow(row);
    // Only Whole ranges are measured as whole words; every other kind is checked as real.
    const RangeKind widthKind =
        row.range.kind == RangeKind::Whole ? RangeKind::Whole : RangeKind::Real;
    const ParsedField parsed = CheckEditorText(row, view().Text(row.editor), PromptFieldOf(row),
                                               lowerField, WordWidth{scale, widthKind});
    // On refusal the field keeps its old value and Refuse shows the prompt at the editor.
    if (!parsed.value) return Refuse(row.editor, parsed.prompt);
    fields_[row.field] = *parsed.value;
    return true;
}

// The five schedule times, in register order; the first that is no time of day is refused.
bool CMInvP2::CheckScheduleTimes() {
    for (const ParameterRow& row : mp2::Rows()) {
        if (row.show != Show::ScheduleTime) continue;
        if (!mp2::ScheduleWordOf(scheduleTexts_[row.field]))
            return Refuse(row.editor, mp2::kTimeFormatInvalid);
    }
    return true;
}

// A number is shown through its register word, so the editor shows the value as it will be sent
// after scaling. When no word can hold it, the raw value is shown so the user sees what was
// refused.
void CMInvP2::FieldToControl(const ParameterRow& row) {
    if (row.show == Show::ScheduleTime) {
        view().SetText(row.editor, scheduleTexts_[row.field]);
        return;
    }
    const auto field = fields_.find(row.field);
    // Rows without a stored field leave their editor untouched.
    if (field == fields_.end()) return;
    const auto word = WordOf(row, field->second);
    view().SetText(row.editor,
                   word ? link::FormatScaled(*word, ScaleOfRow(row)) : PlainNumber(field->second));
}

// Every editor shows its field as it goes out, every switch its remembered state.
void CMInvP2::FieldsToControls() {
    for (const ParameterRow& row : mp2::Rows()) {
        if (row.show == Show::Check) view().SetChecked(row.display, switchStates_[row.display]);
        if (row.editor >= 0 && (IsNumber(row) || row.show == Show::ScheduleTime))
            FieldToControl(row);
    }
    // An empty or unlisted standard name gives no index, so the combo ends up without a selection.
    view().SelectComboItem(mp2::kStandardCombo, IndexOfStandard(standardName_, standardNames_));
}

// With no workbook, or a name not in the list, the loop does no work and only standardName_
// changes.
void CMInvP2::LoadStandardValues() {
    const std::string chosen = ComboText();
    // The values of the standard replace what a refused editor held; the other editors
    // keep what the user typed.
    const bool transferred = Transfer();
    standardName_ = chosen;
    const int standard = IndexOfStandard(standardName_, standardNames_);
    std::vector<const ParameterRow*> changed;
    // The temporary empty vector is bound to a const reference, which keeps it alive for the loop.
    const auto& names = workbook_ ? workbook_->parameterNames() : std::vector<std::string>{};
    for (size_t p = 0; standard >= 0 && p < names.size(); ++p) {
        const ParameterRow* row = mp2::RowOfWorkbookName(names[p]);
        double value = 0;
        // A parameter the workbook lacks keeps its field's value.
        if (!row || workbook_->ParameterDefault(static_cast<int>(p), standard, value) != 0)
            continue;
        if (ApplyStandardValue(*row, value)) changed.push_back(row);
    }
    // After a clean transfer the fields match the editors, so every control can be refreshed.
    // After a refusal, later editors were never taken, and refreshing them all would overwrite
    // typed text with stale fields, so only changed rows are shown.
    if (transferred) {
        FieldsToControls();
        return;
    }
    for (const ParameterRow* row : changed) {
        if (row->show == Show::Check) view().SetChecked(row->display, switchStates_[row->display]);
        if (row->editor >= 0) FieldToControl(*row);
    }
}

// One workbook value into its field; false when the field has no editor or box to show.
bool CMInvP2::ApplyStandardValue(const ParameterRow& row, double value) {
    switch (row.show) {
        case Show::Check:
            switchStates_[row.display] = value != 0;
            return true;
        case Show::StandardCode:
            // The code has no box, so it reports no change. A value outside a word, e.g. 70000,
            // leaves the code as it was.
            if (value >= 0 && value <= 0xFFFF) standardCode_ = static_cast<int>(value);
            return false;
        case Show::ScheduleTime:
            // The workbook gives schedule times in minutes, which are turned into text here.
            scheduleTexts_[row.field] = mp2::ScheduleTextOfMinutes(static_cast<int>(value));
            return true;
        default:
            if (!IsNumber(row)) return false;
            // Modes and codes are whole numbers; the fraction is dropped.
            fields_[row.field] = row.type == FieldType::Int ? std::trunc(value) : value;
            return true;
    }
}

// Empty when the name has no row, the field was never set, or its value does not fit a word.
std::optional<uint16_t> CMInvP2::FieldWord(const char* field) const {
    const ParameterRow* row = mp2::RowOfName(field);
    const auto it = fields_.find(field);
    if (!row || it == fields_.end()) return std::nullopt;
    return WordOf(*row, it->second);
}

// The read-back name is used only while no list entry is chosen; a chosen name always wins.
StandardNameWords CMInvP2::NameWords() const {
    if (standardName_.empty() && unlistedName_) return *unlistedName_;
    return NameToWords(standardName_);
}

// The word "Set All Pars" sends for a register.
std::optional<uint16_t> CMInvP2::WordAt(int reg) const {
    if (reg == kWriteEnableRegister) return kWriteEnableWord;
    const ParameterRow* row = mp2::RowOfRegister(reg);
    if (!row) return std::nullopt;
    switch (row->show) {
        case Show::Check:
            // The constructor gave every switch row an entry, so at() finds this one.
            return switchStates_.at(row->display) ? 1 : 0;
        case Show::StandardCode:
            return static_cast<uint16_t>(standardCode_);
        case Show::StandardName:
            // Each register of the name row takes the word at its offset from the row's first
            // register.
            return NameWords()[static_cast<size_t>(reg - row->reg.first)];
        case Show::ScheduleTime:
            return mp2::ScheduleWordOf(scheduleTexts_.at(row->field));
        default:
            // Rows without a field give no word, and this stops the whole plan.
            return row->field ? FieldWord(row->field) : std::nullopt;
    }
}

// One register request per write-all span. A single missing word drops the whole plan, so a
// partial set is never sent.
std::optional<CMInvP2::Plan> CMInvP2::PlanOfAll() const {
    Plan plan;
    for (const mp2::ReadBlock& span : mp2::WriteAllRequests()) {
        Request request{Request::Kind::Registers, span.first, {}};
        for (int reg = span.first; reg < span.first + span.count; ++reg) {
            const auto word = WordAt(reg);
            if (!word) return std::nullopt;
            request.words.push_back(*word);
        }
        plan.push_back(std::move(request));
    }
    return plan;
}

// Each write names its control; Prepare below picks the plan by the same ids.
WriteResult CMInvP2::SetAllParameters() {
    return SendAtOnce(mp2::kSetAllButton);
}
WriteResult CMInvP2::SetClock() {
    return SendAtOnce(mp2::kClockSetButton);
}
WriteResult CMInvP2::SetStartAndLanguage() {
    return SendAtOnce(mp2::kHiddenSetButton);
}
WriteResult CMInvP2::WriteSwitch(int check) {
    return SendAtOnce(check);
}

// Controls without a write give an empty result.
PlanResult CMInvP2::Prepare(int control) {
    switch (control) {
        case mp2::kSetAllButton:
            return PrepareAll();
        case mp2::kClockSetButton:
            return PrepareClock();
        case mp2::kHiddenSetButton:
            return PrepareStartAndLanguage();
        default:
            return mp2::SwitchWriteOf(control) ? PrepareSwitch(control) : PlanResult{};
    }
}

// The checks run in order, and a refused transfer skips the schedule check. FieldsToControls runs
// only once a plan exists, so the editors then show the values as written.
PlanResult CMInvP2::PrepareAll() {
    if (const char* why = NotReady()) return Refusal(why);
    if (!Transfer() || !CheckScheduleTimes()) return Refusal(refusal());
    auto plan = PlanOfAll();
    if (!plan) return Refusal("A value to write is missing.");
    FieldsToControls();
    return KeepPlan(kWriteSet, mp2::kWriteAllKind, std::move(*plan), "Set All Pars");
}

// Builds the same spans as "Set All Pars" from words the caller supplies. The write-enable
// register always gets its fixed word, whatever the map holds. Any other register not in the map
// refuses the whole write and names that register.
PlanResult CMInvP2::PrepareWords(const std::map<int, uint16_t>& words) {
    if (const char* why = NotReady()) return Refusal(why);
    Plan plan;
    for (const mp2::ReadBlock& span : mp2::WriteAllRequests()) {
        Request request{Request::Kind::Registers, span.first, {}};
        for (int reg = span.first; reg < span.first + span.count; ++reg) {
            const auto word = words.find(reg);
            if (reg == kWriteEnableRegister) {
                request.words.push_back(kWriteEnableWord);
            } else if (word != words.end()) {
                request.words.push_back(word->second);
            } else {
                return Refusal("The inverter has not reported register " + std::to_string(reg) +
                               ".");
            }
        }
        plan.push_back(std::move(request));
    }
    return KeepPlan(kWriteSet, mp2::kWriteAllKind, std::move(plan), "Set All Pars");
}

// The time of the click, unless the user typed another one into the pickers.
PlanResult CMInvP2::PrepareClock() {
    if (const char* why = NotReady()) return Refusal(why);
    if (!Transfer()) return Refusal(refusal());
    // Pickers still showing the page's last texts were not edited, so they are moved to the time
    // of the click and shown.
    if (dateText_ == shownDate_ && timeText_ == shownTime_) {
        const std::tm now = Now();
        dateText_ = mp2::DatePickerText(now);
        timeText_ = mp2::TimePickerText(now);
        ShowTime(now);
    }
    const mp2::ClockWords words = mp2::ClockWordsOf(dateText_, timeText_);
    // A single request starting at register 40301 that carries every clock word.
    Plan plan{{Request::Kind::Registers, 40301, {words.begin(), words.end()}}};
    return KeepPlan(kWriteSet, mp2::kWriteClock, std::move(plan), "Clock Set");
}

// Two one-word requests to separate registers; both words must be valid before either is planned.
PlanResult CMInvP2::PrepareStartAndLanguage() {
    if (const char* why = NotReady()) return Refusal(why);
    if (!Transfer()) return Refusal(refusal());
    const auto start = FieldWord("startTime");
    const auto language = FieldWord("language");
    if (!start || !language) return Refusal("A value to write is missing.");
    Plan plan{{Request::Kind::Registers, 40105, {*start}},
              {Request::Kind::Registers, 40305, {*language}}};
    return KeepPlan(kWriteSet, mp2::kWriteStartAndLanguage, std::move(plan),
                    "Set start time and language");
}

// The user's click has already toggled the box, so its checked state is the state to write.
// Prepare calls this only for boxes with a switch write, so write is set.
PlanResult CMInvP2::PrepareSwitch(int check) {
    const mp2::SwitchWrite* write = mp2::SwitchWriteOf(check);
    const bool on = view().Checked(check);
    if (const char* why = NotReady()) {
        // Nothing goes out: the box shows the state the inverter keeps.
        view().SetChecked(check, !on);
        return Refusal(why);
    }
    using Kind = Request::Kind;
    // A switch not handled by one of the three link functions is written as a plain one-word
    // register request.
    Kind kind = Kind::Registers;
    if (write->operation == mp2::kGfciSwitch) kind = Kind::Gfci;
    if (write->operation == mp2::kIsoSwitch) kind = Kind::Iso;
    if (write->operation == mp2::kIslandSwitch) kind = Kind::Island;
    const ParameterRow* row = mp2::RowOfRegister(write->reg);
    // Gives e.g. "GFCI switch on" when the switch register has no row of its own.
    const std::string label = row ? BareLabel(row->label) : RequestText({kind, write->reg, {}});
    PlanResult kept = KeepPlan(write->operation, write->subOperation,
                               {{kind, write->reg, {static_cast<uint16_t>(on ? 1 : 0)}}},
                               label + (on ? " on" : " off"));
    // Set after KeepPlan, which resets it, so only this switch is settled by Committed or
    // Discarded.
    preparedSwitch_ = check;
    return kept;
}

// Only this thread starts operations and NotReady has found the page reading: no request
// of a plan is being sent, so the plan may be replaced.
PlanResult CMInvP2::KeepPlan(int operation, int subOperation, Plan plan, std::string action) {
    WritePlan described;
    described.action = std::move(action);
    // Descriptions are built before the lock is taken, so the lock covers only the swap.
    for (const Request& request : plan) described.requests.push_back(Describe(request));
    {
        std::lock_guard lock(planLock_);
        plan_ = std::move(plan);
    }
    // Clears any switch from an earlier plan; a switch plan sets it again right after this
    // returns.
    preparedSwitch_ = -1;
    return Keep(operation, subOperation, std::move(described));
}

// The box's state becomes the one "Set All Pars" writes only once the write is committed.
void CMInvP2::Committed() {
    if (preparedSwitch_ >= 0) switchStates_[preparedSwitch_] = view().Checked(preparedSwitch_);
    preparedSwitch_ = -1;
}

void CMInvP2::Discarded() {
    // Flips the box back to its state before the click, since nothing was written.
    if (preparedSwitch_ >= 0) view().SetChecked(preparedSwitch_, !view().Checked(preparedSwitch_));
    preparedSwitch_ = -1;
}

// Each word is listed against its register. The write-enable word is a control word and has -1 in
// place of its register as second entry; words of clock rows are marked as clock words.
PlannedRequest CMInvP2::Describe(const Request& request) const {
    PlannedRequest described{RequestText(request), {}};
    for (size_t i = 0; i < request.words.size(); ++i) {
        const int reg = request.first + static_cast<int>(i);
        const ParameterRow* row = mp2::RowOfRegister(reg);
        WordRole role = WordRole::Setting;
        if (reg == kWriteEnableRegister) role = WordRole::Control;
        if (row && row->show == Show::Clock) role = WordRole::Clock;
        described.words.push_back(
            {reg, reg == kWriteEnableRegister ? -1 : reg, request.words[i], std::nullopt, role});
    }
    return described;
}

// Version rows and registers without a row have no setting. Labels that repeat across groups get
// their group in front, e.g. "Time(ms)" becomes "<group> Time(ms)". rfind at 0 tests for a prefix.
SettingSpan CMInvP2::SettingAt(int readAddress) const {
    const ParameterRow* row = mp2::RowOfRegister(readAddress);
    if (!row || row->show == Show::Version) return {};
    std::string label = BareLabel(row->label);
    if (label == "Time(ms)" || label.rfind("Power factor", 0) == 0 || label == "Enable" ||
        label == "control mode") {
        label = std::string(row->group) + " " + label;
    }
    return {label, row->reg.first, row->reg.words,
            row->show == Show::Clock ? WordRole::Clock : WordRole::Setting};
}

// Registers without a row, or no words at all, are left to the base page. Name and clock rows copy
// as many words as both sides hold; any words not given stay 0.
std::string CMInvP2::TextOfWords(int first, std::span<const uint16_t> words) {
    const ParameterRow* row = mp2::RowOfRegister(first);
    if (!row || words.empty()) return CParameterPage::TextOfWords(first, words);
    switch (row->show) {
        case Show::Check:
            return words[0] != 0 ? "on" : "off";
        case Show::StandardCode:
            return std::to_string(words[0]);
        case Show::ScheduleTime:
            return mp2::ScheduleTextOf(words[0]);
        case Show::StandardName: {
            StandardNameWords name{};
            for (size_t i = 0; i < name.size() && i < words.size(); ++i) name[i] = words[i];
            return link::AsciiPairText(name);
        }
        case Show::Clock: {
            mp2::ClockWords clock{};
            for (size_t i = 0; i < clock.size() && i < words.size(); ++i) clock[i] = words[i];
            return mp2::ClockText(clock);
        }
        default:
            return link::FormatScaled(words[0], ScaleOfRow(*row));
    }
}

ParsedWords CMInvP2::WordsOfText(int first, const std::string& text) {
    const ParameterRow* row = mp2::RowOfRegister(first);
    if (!row) return CParameterPage::WordsOfText(first, text);
    switch (row->show) {
        case Show::Check:
            return SwitchWords(text);
        case Show::StandardCode:
            // Parsed as an unsigned word at scale 1 and labelled as its setting.
            return NumberWords(FieldType::Unsigned, {}, 1, text, SettingAt(row->reg.first).label);
        case Show::ScheduleTime: {
            const auto word = mp2::ScheduleWordOf(text);
            // A text that is no time of day gives no words, only the prompt.
            if (!word) return {{}, mp2::kTimeFormatInvalid};
            return {{*word}, {}};
        }
        case Show::StandardName: {
            const StandardNameWords name = NameToWords(text);
            return {{name.begin(), name.end()}, {}};
        }
        case Show::Number:
            return NumberWords(row->type, row->range, ScaleOfRow(*row), text,
                               SettingAt(row->reg.first).label);
        default:
            return CParameterPage::WordsOfText(first, text);
    }
}

// -1 for a name that has no row.
int CMInvP2::FieldRegister(std::string_view field) {
    const ParameterRow* row = mp2::RowOfName(field);
    return row ? row->reg.first : -1;
}

// A clock set through SetLocalClock wins over the machine's.
std::tm CMInvP2::Now() const {
    return (localClock_ ? *localClock_ : MachineClock()).LocalTime();
}

// Keeps the texts it writes so later comparisons can tell the page's own texts from the user's.
void CMInvP2::ShowTime(const std::tm& time) {
    shownDate_ = mp2::DatePickerText(time);
    shownTime_ = mp2::TimePickerText(time);
    view().SetText(mp2::kDatePicker, shownDate_);
    view().SetText(mp2::kTimePicker, shownTime_);
}

// Replays the stored register image through the same assembly and display path as a read,
// reloading editors from it. Schedule texts are then copied back from their editors. The result of
// Transfer is ignored, so a refused editor leaves the fields taken before it.
void CMInvP2::DiscardEdits() {
    assembly_.Restart();
    for (const auto& [reg, read] : image()) {
        const ParameterRow* row = mp2::RowOfRegister(reg);
        if (!row || !assembly_.Take(reg - row->reg.first, row->reg.words, read.word)) continue;
        LoadEditor(*row, Display(*row, reg, read.word), read.word);
        if (row->show == Show::ScheduleTime) scheduleTexts_[row->field] = view().Text(row->editor);
    }
    Transfer();
    FieldsToControls();
}

// A picker the user has typed into stops the pickers from following the clock.
void CMInvP2::FollowClock() {
    if (view().Text(mp2::kDatePicker) != shownDate_ || view().Text(mp2::kTimePicker) != shownTime_)
        return;
    ShowTime(Now());
}

// Rows without an editor are refused. The standard combo goes through ChooseStandard, so the
// workbook values load as they do when the selection changes.
bool CMInvP2::SetFieldText(std::string_view field, const std::string& text) {
    const ParameterRow* row = mp2::RowOfName(field);
    if (!row || row->editor < 0) return false;
    if (row->editor == mp2::kStandardCombo) return ChooseStandard(text);
    view().SetText(row->editor, text);
    return true;
}

// An unknown name is refused and leaves the combo and fields as they were.
bool CMInvP2::ChooseStandard(std::string_view name) {
    const int index = IndexOfStandard(name, standardNames_);
    if (index < 0) return false;
    view().SelectComboItem(mp2::kStandardCombo, index);
    LoadStandardValues();
    return true;
}

// Every visible row is listed, with switch rows as check entries.
std::vector<DisplayEntry> CMInvP2::Displays() const {
    const auto hidden = mp2::HiddenControls();
    std::vector<DisplayEntry> entries;
    for (const ParameterRow& row : mp2::Rows()) {
        if (std::find(hidden.begin(), hidden.end(), row.display) != hidden.end()) continue;
        const auto kind =
            row.show == Show::Check ? DisplayEntry::Kind::Check : DisplayEntry::Kind::Text;
        entries.push_back({BareLabel(row.label), row.display, kind});
    }
    return entries;
}

// Only rows with both a field and a visible editor are listed, each under its workbook name when
// it has one.
std::vector<FieldEntry> CMInvP2::Fields() const {
    const auto hidden = mp2::HiddenControls();
    std::vector<FieldEntry> entries;
    for (const ParameterRow& row : mp2::Rows()) {
        if (!row.field || row.editor < 0) continue;
        if (std::find(hidden.begin(), hidden.end(), row.editor) != hidden.end()) continue;
        entries.push_back({row.workbookName ? row.workbookName : row.field, BareLabel(row.label),
                           row.display, row.editor});
    }
    return entries;
}

// A box with no entry reads as off.
bool CMInvP2::switchState(int check) const {
    const auto it = switchStates_.find(check);
    return it != switchStates_.end() && it->second;
}

// Lists visible switch boxes that have a switch write, by their setting label.
std::vector<SwitchEntry> CMInvP2::Switches() const {
    const auto hidden = mp2::HiddenControls();
    std::vector<SwitchEntry> switches;
    for (const ParameterRow& row : mp2::Rows()) {
        if (row.show != Show::Check || !mp2::SwitchWriteOf(row.display)) continue;
        if (std::find(hidden.begin(), hidden.end(), row.display) == hidden.end()) {
            switches.push_back({SettingAt(row.reg.first).label, row.display});
        }
    }
    return switches;
}

}  // namespace pelorane::params
