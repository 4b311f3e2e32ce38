/*
 * Drives the single-phase parameter page. It maps read-cycle words onto parameter rows, fills the
 * editors once from the first full cycle, turns edited text into fields, and turns fields into
 * write plans for the exchange engine. The constructor builds placements_, which maps each
 * register (protocol type 2) or index (other types) to its row and to the word's position within a
 * value of several words; DecodeWord feeds each word through assembly_ until a value is whole. On
 * the user interface thread, command handlers check the editors with Transfer, build a plan and
 * store it in plan_ under planLock_ through KeepPlan. ExecuteStep, on the poll thread, takes the
 * request at the step's write index from that same plan. Committed and Discarded settle the
 * write-enable and check box state after a prepared plan is accepted or dropped.
 */
#include "params/InvParP1.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "link/RegisterMap.h"
#include "link/StatusTexts.h"
#include "params/FieldParsing.h"
#include "params/SinglePhaseTable.h"
#include "params/StandardNameCodec.h"
#include "params/StandardSelection.h"
#include "params/WriteEnable.h"
#include "workbook/GridStandards.h"
#include "workbook/ModelWorkbook.h"

namespace pelorane::params {
namespace {

using base::ModelFamily;

// Index of the word that ends a read cycle in the index numbering; NoteCycleEnd sets
// firstCycleDone_ when it is taken.
constexpr int kLastIndexOfCycle = 3;
// Registers that end a cycle in protocol type 2 numbering: 40507 ends it for every model, and
// 41109 also ends it once the model text has marked a large model.
constexpr int kLastRegisterOfCycle = 40507;
constexpr int kLastRegisterOfLargeModel = 41109;

// The largest value twelve decimal digits hold; PrepareAll refuses a serial above it.
constexpr uint64_t kLargestSerial = 999999999999ULL;
constexpr const char* kSerialInvalid = "Serial No. input invalid!";
// A text of this length is a product code, which CompleteSerial decodes into a serial of
// kSerialLength digits.
constexpr int kProductCodeLength = 10;
constexpr int kSerialLength = 12;

// Uses the workbook's standard names when it has any; a null workbook or an empty list falls back
// to the built-in names of the single-phase family.
std::vector<std::string> StandardListOf(const workbook::ModelWorkbook* workbook) {
    if (workbook && !workbook->standardNames().empty()) return workbook->standardNames();
    return workbook::StandardNamesOf(ModelFamily::SinglePhase);
}

// Decimal text without leading zeros, so a value below 100000000000 comes out shorter than
// kSerialLength, which SelectSite checks.
std::string Digits(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    return text;
}

std::string PlainNumber(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// The combo entry of a serial number's site digit (1 to 4), -1 for none.
int SiteEntryOf(const std::string& serial) {
    // For "3…" the entry is 2; an empty text or a first character outside '1' to '4' gives -1.
    if (serial.empty() || serial[0] < '1' || serial[0] > '4') return -1;
    return serial[0] - '1';
}

}  // namespace

// protocolType_ is read from the link once, here; every later choice between the index and
// register numberings rests on it.
CInvParP1::CInvParP1(ExchangeLink& link, PageView& view, const workbook::ModelWorkbook* workbook,
                     bool commandsAllowed)
    : CParameterPage(link, view, commandsAllowed),
      workbook_(workbook),
      standardNames_(StandardListOf(workbook)),
      protocolType_(link.protocolType()),
      display_(view, link, commandsAllowed) {
    SetBlockCount(p1::BlockCount(protocolType_));
    for (const ParameterRow& row : p1::Rows()) {
        // Protocol types other than 2 place rows by index. Type 2 places them by Modbus register
        // and also places the row's alsoRead register as a single word.
        if (protocolType_ != 2) {
            Place(row.index.first, row, row.index.words);
        } else {
            Place(row.reg.first, row, row.reg.words);
            Place(row.alsoRead, row, 1);
        }
        // Numeric default texts seed fields_, so a plan can be built before the inverter reports
        // anything; text rows keep no field value.
        if (row.field && row.defaultText && row.type != FieldType::Text) {
            fields_[row.field] = std::strtod(row.defaultText, nullptr);
        }
    }
}

void CInvParP1::Place(int reg, const ParameterRow& row, int words) {
    // A negative register means the row has none in this numbering. A later row placed at the same
    // register replaces an earlier one.
    if (reg < 0) return;
    // Example: a two-word row at 40100 places position 0 at 40100 and position 1 at 40101, each
    // carrying the count 2.
    for (int i = 0; i < words; ++i) placements_[reg + i] = {&row, i, words};
}

// Shows the defaults, selects AS4777, and disables the command controls and the site combo before
// the first read. SendNow then sends that read without the idle wait.
void CInvParP1::InitialiseControls() {
    for (const ParameterRow& row : p1::Rows()) {
        if (row.editor >= 0 && row.defaultText && row.type != FieldType::Text) {
            view().SetText(row.editor, row.defaultText);
        }
    }
    view().SetComboItems(p1::kStandardCombo, standardNames_);
    view().SelectComboItem(p1::kStandardCombo, IndexOfStandard("AS4777", standardNames_));
    for (int control : p1::CommandControls()) view().SetEnabled(control, false);
    view().SetEnabled(p1::kSiteCombo, false);
    OperationDone(false);
    for (int control : p1::HiddenControls(protocolType_)) view().SetVisible(control, false);
    for (int control : p1::DisabledEditors(protocolType_)) view().SetEnabled(control, false);
    view().SetDefaultButton(p1::kCompletionButton);
    // Protocol types 1 and 2 are Modbus; only for them is the slave address editor enabled.
    const bool modbus = protocolType_ == 1 || protocolType_ == 2;
    view().SetChecked(p1::kModbusCheck, modbus);
    view().SetEnabled(p1::kAddressEditor, modbus);
    SendNow();
}

// Runs on the poll thread with the engine locked. A false return means nothing went out, and the
// engine waits that out like a silent reply.
bool CInvParP1::ExecuteStep(const Step& step) {
    switch (step.operation) {
        case kReadCycle: {
            // The block depends on the firmware text and on largeModel_, which DecodeWord sets
            // from the model row, so the blocks read change once a large model is known.
            const p1::ReadBlock block =
                p1::ReadBlockOf(protocolType_, step.blockIndex, link().firmwareText(), largeModel_);
            return link().RequestRead(block.first, block.count);
        }
        case kWriteSet: {
            p1::WriteRequest request;
            {
                // planLock_ guards plan_ against KeepPlan on the user interface thread. The
                // request is copied out so that the send runs without the lock. An index outside
                // the plan sends nothing.
                std::lock_guard lock(planLock_);
                if (step.writeIndex < 0 || step.writeIndex >= static_cast<int>(plan_.size()))
                    return false;
                request = plan_[static_cast<size_t>(step.writeIndex)];
            }
            // When the send fails, the slave address is left as it was.
            if (!Send(request)) return false;
            // The inverter takes the new address with this request: it answers there.
            if (request.slaveAddressAfter) link().SetSlaveAddress(*request.slaveAddressAfter);
            return true;
        }
        case kClearEnergy:
            return link().RequestClearEnergy();
        case kSelfTest:
            return link().RequestSelfTest();
        // Any other operation sends nothing.
        default:
            return false;
    }
}

// Hands one planned request to the link builder of its kind; a kind not listed sends nothing.
bool CInvParP1::Send(const p1::WriteRequest& request) {
    using Kind = p1::WriteRequest::Kind;
    switch (request.kind) {
        case Kind::Registers:
            return link().RequestWrite(request.first, request.words);
        case Kind::Serial:
            return link().WriteSerialNumber(request.serial);
        case Kind::Gfci:
            return link().SetGfciFunction(request.flag);
        case Kind::Iso:
            return link().SetIsoFunction(request.flag);
        case Kind::Island:
            return link().SetIslandTest(request.flag);
    }
    return false;
}

// Gives one text per planned request, in plan order. It is built under planLock_, so a plan being
// replaced is never read halfway.
std::vector<std::string> CInvParP1::RequestTexts() const {
    std::lock_guard lock(planLock_);
    std::vector<std::string> texts;
    for (const p1::WriteRequest& request : plan_) texts.push_back(registers_.RequestText(request));
    return texts;
}

std::span<const int> CInvParP1::CommandControls() const {
    return p1::CommandControls();
}

void CInvParP1::DecodeWord(int reg, uint16_t value) {
    // For protocol type 2, registers that are read but not edited are kept in lastRead_; PlanOfAll
    // hands them to WriteAllPlan as lastRead.
    if (protocolType_ == 2 && p1::IsUneditedCoveredRegister(reg)) lastRead_[reg] = value;
    const auto found = placements_.find(reg);
    if (found == placements_.end()) return;  // counted, not shown
    const Placement& placement = found->second;
    // Take collects the word at its position and reports complete only once the value's last word
    // has arrived. NoteCycleEnd runs for every placed word, whole value or not.
    const bool complete = assembly_.Take(placement.position, placement.words, value);
    NoteCycleEnd(reg);
    if (!complete) return;

    const ParameterRow& row = *placement.row;
    const uint32_t whole = assembly_.Value(placement.words);
    const std::string text = display_.Present(row, reg, assembly_, placement.words);
    // The model row also sets largeModel_, which changes the next read blocks and which register
    // ends a cycle.
    if (row.show == Show::Model) {
        modelText_ = text;
        largeModel_ = p1::IsLargeModel(text);
    }
    // Editors are filled only until they have been loaded once; later cycles still update the
    // model text but leave what the user typed alone.
    if (editorsLoaded()) return;
    LoadEditor(row, text, whole);
    // Once the end of the first cycle has been seen, the editors count as loaded and the operation
    // is reported done. The editors are then transferred, so fields start as the inverter reported
    // them.
    if (firstCycleDone_) {
        MarkEditorsLoaded();
        OperationDone(true);
        Transfer();
    }
}

// Replays the stored read image through a restarted assembly to put every editor back to the
// inverter's last values, then transfers them into fields. The map gives ascending addresses, so
// the words of a value arrive in turn.
void CInvParP1::DiscardEdits() {
    assembly_.Restart();
    for (const auto& [reg, read] : image()) {
        const auto found = placements_.find(reg);
        if (found == placements_.end()) continue;
        const Placement& placement = found->second;
        if (!assembly_.Take(placement.position, placement.words, read.word)) continue;
        const ParameterRow& row = *placement.row;
        const uint32_t whole = assembly_.Value(placement.words);
        LoadEditor(row, display_.Present(row, reg, assembly_, placement.words), whole);
    }
    Transfer();
}

void CInvParP1::NoteCycleEnd(int reg) {
    if (protocolType_ != 2) {
        if (reg == kLastIndexOfCycle) firstCycleDone_ = true;
    } else if (reg == kLastRegisterOfCycle || (reg == kLastRegisterOfLargeModel && largeModel_)) {
        firstCycleDone_ = true;
    }
}

// The standard code is kept twice. lastStandardCode_ is handed to the name match of the standard
// name row, and standardCode_ is what a write-all sends.
void CInvParP1::LoadEditor(const ParameterRow& row, const std::string& text, uint32_t value) {
    if (row.show == Show::StandardCode) {
        lastStandardCode_ = static_cast<int>(value);
        standardCode_ = static_cast<int>(value);
    } else if (row.show == Show::StandardName) {
        if (auto entry = SelectSinglePhaseStandard(text, lastStandardCode_)) {
            view().SelectComboItem(p1::kStandardCombo, *entry);
            // A listed name drops any unlisted words kept from an earlier read.
            unlistedName_.reset();
        } else {
            // A name the list does not hold is written back as it was read, not replaced
            // by whatever entry the combo box showed before: no entry is shown chosen.
            view().SelectComboItem(p1::kStandardCombo, -1);
            unlistedName_ = assembly_.words();
        }
    } else if (row.editor >= 0) {
        view().SetText(row.editor, text);
    }
    // The serial editor's text is also parsed as a decimal number into serialValue_; text without
    // leading digits gives 0.
    if (row.editor == p1::kSerialEditor) serialValue_ = std::strtoull(text.c_str(), nullptr, 10);
    // Editors that only small models have are disabled once the model is large; nothing here
    // enables them again.
    if (row.show == Show::Model && largeModel_) {
        for (int editor : p1::SmallModelEditors()) view().SetEnabled(editor, false);
    }
}

// Defaults and serial completion change only editors and send nothing, so they return
// WriteResult::None.
WriteResult CInvParP1::OnClicked(int control) {
    switch (control) {
        case p1::kSetAllButton:
            return SetAllParameters();
        case p1::kAutoTestButton:
            return StartSelfTest();
        case p1::kClearEnergyButton:
            return StartClearEnergy();
        case p1::kDefaultsButton:
            LoadDefaults();
            return WriteResult::None;
        case p1::kCompletionButton:
            CompleteSerial();
            return WriteResult::None;
        case p1::kGfciCheck:
        case p1::kIsoCheck:
        case p1::kIslandCheck:
            return WriteSwitch(control);
        default:
            return WriteResult::None;
    }
}

WriteResult CInvParP1::OnSelectionChanged(int control) {
    if (control == p1::kStandardCombo) LoadStandardValues();
    if (control == p1::kSiteCombo) SelectSite();
    return WriteResult::None;
}

// The register word of a field's value in this numbering; empty when the field has no
// register here or the word cannot hold the value.
std::optional<uint16_t> CInvParP1::WordOf(const ParameterRow& row, double value) const {
    // The sign of the scale tells WordOfValue whether the word is signed.
    const auto scale = registers_.FieldScale(row);
    if (!scale) return std::nullopt;
    return WordOfValue(value, *scale, *scale < 0);
}

// Releases whose registers end at index 140 take no address in "Set all pars".
bool CInvParP1::SendsAddress() {
    // Protocol type 2 always sends the address; other types send it only when
    // HasUnscaledRegister23 is false for the firmware text.
    return protocolType_ == 2 || !link::HasUnscaledRegister23(link().firmwareText());
}

std::string CInvParP1::ComboText() const {
    const int selected = view().ComboSelection(p1::kStandardCombo);
    // No selection (-1), or an index past the list, gives an empty name; PlanOfAll then sends the
    // unlisted words read, if any were kept.
    if (selected < 0 || selected >= static_cast<int>(standardNames_.size())) return {};
    return standardNames_[static_cast<size_t>(selected)];
}

// Editors into fields in their fixed order; stops at the first editor refused, whose
// prompt is shown. Fields taken before it keep their new values.
bool CInvParP1::Transfer() {
    for (int editor : p1::TransferOrder()) {
        if (editor == p1::kStandardCombo) {
            // The standard is taken as its combo text and is never refused.
            standardName_ = ComboText();
        } else if (editor == p1::kSerialEditor) {
            if (!TakeSerial()) return false;
        } else if (editor != p1::kAddressEditor || SendsAddress()) {
            // An address these releases do not take may be empty: they never read it.
            if (!TakeField(*p1::RowOfEditor(editor))) return false;
        }
    }
    return true;
}

// A range with a lower-bound field is checked against that field as it stands, which an earlier
// row of the transfer may just have updated. With a register scale, the value must also fit its
// word: Int and Unsigned rows as Whole, others as Real.
bool CInvParP1::TakeField(const ParameterRow& row) {
    std::optional<double> lowerField;
    if (row.range.kind != RangeKind::None && row.range.lowerField)
        lowerField = fields_[row.range.lowerField];
    std::optional<WordWidth> width;
    if (const auto scale = registers_.FieldScale(row)) {
        const bool whole = row.type == FieldType::Int || row.type == FieldType::Unsigned;
        width = WordWidth{*scale, whole ? RangeKind::Whole : RangeKind::Real};
    }
    const ParsedField parsed = CheckEditorText(row, view().Text(row.editor),
                                               registers_.PromptFieldOf(row), lowerField, width);
    if (!parsed.value) return Refuse(row.editor, parsed.prompt);
    fields_[row.field] = *parsed.value;
    return true;
}

// A product code of 10 characters becomes a serial number at the serial completion.
bool CInvParP1::TakeSerial() {
    const std::string text = view().Text(p1::kSerialEditor);
    // A 10-character text is a product code left for CompleteSerial; serialValue_ is not changed
    // here.
    if (text.size() == kProductCodeLength) return true;
    const auto value = ParseSerialText(text);
    // Refused text gets the prompt an unsigned field of the serial row would give.
    if (!value)
        return Refuse(p1::kSerialEditor,
                      ParseEditorText(FieldType::Unsigned, {},
                                      registers_.PromptFieldOf(*p1::RowOfEditor(p1::kSerialEditor)))
                          .prompt);
    serialValue_ = *value;
    return true;
}

// The value goes through its register word and back, so the editor shows it as the word will hold
// it. When there is no word, or the formatted text is empty, the plain number is shown instead.
void CInvParP1::FieldToControl(const ParameterRow& row) {
    const auto field = fields_.find(row.field);
    if (field == fields_.end()) return;
    const double value = field->second;
    std::string text;
    if (const auto word = WordOf(row, value))
        text = link::FormatScaled(*word, *registers_.FieldScale(row));
    view().SetText(row.editor, text.empty() ? PlainNumber(value) : text);
}

// Every editor shows its field as it goes out.
void CInvParP1::FieldsToControls() {
    for (const ParameterRow& row : p1::Rows()) {
        const bool numeric = row.type == FieldType::Real || row.type == FieldType::SignedReal ||
                             row.type == FieldType::Unsigned || row.type == FieldType::Int;
        if (row.editor >= 0 && numeric) FieldToControl(row);
    }
    view().SelectComboItem(p1::kStandardCombo, IndexOfStandard(standardName_, standardNames_));
    ShowSerial();
}

void CInvParP1::ShowSerial() {
    // Before the editors have loaded, the serial editor keeps its text.
    if (editorsLoaded()) view().SetText(p1::kSerialEditor, Digits(serialValue_));
}

// Resets every numeric field to its default and the standard to AS4777, keeps the serial number,
// and leaves standardCode_ unchanged.
void CInvParP1::LoadDefaults() {
    const uint64_t serial = serialValue_;
    for (const ParameterRow& row : p1::Rows()) {
        if (row.field && row.defaultText && row.type != FieldType::Text) {
            fields_[row.field] = std::strtod(row.defaultText, nullptr);
        }
    }
    standardName_ = "AS4777";
    serialValue_ = serial;
    FieldsToControls();
}

void CInvParP1::LoadStandardValues() {
    const std::string chosen = ComboText();
    // The values of the standard replace what a refused editor held; the other editors
    // keep what the user typed.
    const bool transferred = Transfer();
    standardName_ = chosen;
    // The combo's index within standardNames_ picks the workbook column; a nonzero return of
    // ParameterDefault means the workbook has no value.
    const int standard = IndexOfStandard(standardName_, standardNames_);
    std::vector<const ParameterRow*> changed;
    const auto parameters = p1::StandardParameters();
    // Without a workbook no field changes, though the standard name still does.
    for (size_t p = 0; workbook_ && p < parameters.size(); ++p) {
        const p1::StandardParameter& parameter = parameters[p];
        double value = 0;
        // A parameter the workbook lacks keeps its field's value.
        if (!parameter.field ||
            workbook_->ParameterDefault(static_cast<int>(p), standard, value) != 0)
            continue;
        // Whole parameters drop their fraction toward zero: 2.7 becomes 2 and -2.7 becomes -2.
        if (parameter.whole) value = std::trunc(value);
        // The standard code has no editor. It goes to standardCode_ only when it fits a 16-bit
        // word, and is ignored otherwise.
        if (std::string_view(parameter.field) == "standardCode") {
            if (value >= 0 && value <= 0xFFFF) standardCode_ = static_cast<int>(value);
            continue;
        }
        fields_[parameter.field] = value;
        changed.push_back(p1::RowOfField(parameter.field));
    }
    // If every editor transferred, all editors are redrawn from fields. Otherwise only rows the
    // standard set are redrawn, so editors after the refused one keep their untransferred text.
    if (transferred) {
        FieldsToControls();
        return;
    }
    for (const ParameterRow* row : changed) {
        if (row && row->editor >= 0) FieldToControl(*row);
    }
}

bool CInvParP1::CompleteSerial() {
    std::string text = view().Text(p1::kSerialEditor);
    // Text that is not a product code is taken as a serial: the site combo is disabled and shows
    // the site its first digit gives.
    if (text.size() != kProductCodeLength) {
        view().SetEnabled(p1::kSiteCombo, false);
        view().SelectComboItem(p1::kSiteCombo, SiteEntryOf(text));
        return true;
    }
    // Without a workbook, the code is decoded with a lookup that finds nothing.
    const workbook::ProductCodeResult decoded =
        workbook_ ? workbook_->DecodeProductCode(text)
                  : workbook::DecodeProductCode(text, [](std::string_view, int) {
                        return workbook::ModelWorkbook::kNotFound;
                    });
    // A code that did not become a serial number is never sent as one.
    if (!decoded.ok()) return Refuse(p1::kSerialEditor, decoded.error);
    // Codes of the 2010 scheme take the site digit from the site combo: siteIndex_ 2 writes '3'.
    // The combo stays enabled for them, while 2011 codes show the site their own first digit
    // carries.
    if (decoded.schemeYear == 2010) text[0] = static_cast<char>('1' + siteIndex_);
    const auto value = ParseSerialText(text);
    // The decoded text must be 12 characters that parse as a number.
    if (!value || text.size() != kSerialLength) return Refuse(p1::kSerialEditor, kSerialInvalid);
    serialValue_ = *value;
    // Only the serial editor: the others keep what the user typed.
    view().SetText(p1::kSerialEditor, text);
    view().SetEnabled(p1::kSiteCombo, decoded.schemeYear == 2010);
    if (decoded.schemeYear == 2011) view().SelectComboItem(p1::kSiteCombo, SiteEntryOf(text));
    return true;
}

// Writes the chosen site into the first digit of a 12-digit serial: entry 1 turns 312345678901
// into 212345678901. Another length or no selection leaves the serial alone, but siteIndex_ still
// records the choice for the next product code.
void CInvParP1::SelectSite() {
    siteIndex_ = view().ComboSelection(p1::kSiteCombo);
    std::string text = Digits(serialValue_);
    if (text.size() != kSerialLength || siteIndex_ < 0 || siteIndex_ > 3) return;
    text[0] = static_cast<char>('1' + siteIndex_);
    serialValue_ = std::strtoull(text.c_str(), nullptr, 10);
    view().SetText(p1::kSerialEditor, text);
}

// Fields with no word in this numbering are left out of input.words; WriteAllPlan decides whether
// a plan can still be built.
std::optional<p1::WritePlan> CInvParP1::PlanOfAll() {
    p1::WriteAllInput input;
    input.protocolType = protocolType_;
    input.shortCalibration = !SendsAddress();
    input.largeModel = largeModel_;
    for (const ParameterRow& row : p1::Rows()) {
        if (!row.field) continue;
        const auto field = fields_.find(row.field);
        if (field == fields_.end()) continue;
        if (const auto word = WordOf(row, field->second)) input.words[row.field] = *word;
    }
    // Goes out as 16 bits; both places that set standardCode_ give values from a 16-bit word or
    // range.
    input.words["standardCode"] = static_cast<uint16_t>(standardCode_);
    // An empty combo name with unlisted words kept sends the name back as it was read; otherwise
    // the selected text is encoded.
    const bool unlisted = standardName_.empty() && unlistedName_;
    input.name = unlisted ? *unlistedName_ : NameToWords(standardName_);
    input.islandTicked = view().Checked(p1::kIslandCheck);
    input.serial = serialValue_;
    input.lastRead = lastRead_;
    return p1::WriteAllPlan(input);
}

// Each button and switch goes through SendAtOnce with its control id; Prepare maps that id to the
// plan it builds.
WriteResult CInvParP1::SetAllParameters() {
    return SendAtOnce(p1::kSetAllButton);
}
WriteResult CInvParP1::WriteSwitch(int control) {
    return SendAtOnce(control);
}
WriteResult CInvParP1::StartSelfTest() {
    return SendAtOnce(p1::kAutoTestButton);
}
WriteResult CInvParP1::StartClearEnergy() {
    return SendAtOnce(p1::kClearEnergyButton);
}

// An unknown control gives an empty result.
PlanResult CInvParP1::Prepare(int control) {
    switch (control) {
        case p1::kSetAllButton:
            return PrepareAll();
        case p1::kAutoTestButton:
            return PrepareCommand(kSelfTest);
        case p1::kClearEnergyButton:
            return PrepareCommand(kClearEnergy);
        case p1::kGfciCheck:
        case p1::kIsoCheck:
        case p1::kIslandCheck:
            return PrepareSwitch(control);
        default:
            return {};
    }
}

// The order matters. NotReady is checked first, then Transfer fills fields from editors, then
// CompleteSerial turns a product code into the serial. Either failure reports the refusal already
// set, and FieldsToControls then shows each value as it goes out.
PlanResult CInvParP1::PrepareAll() {
    if (const char* why = NotReady()) return Refusal(why);
    if (!Transfer() || !CompleteSerial()) return Refusal(refusal());
    if (serialValue_ > kLargestSerial) {
        Refuse(p1::kSerialEditor, kSerialInvalid);
        return Refusal(kSerialInvalid);
    }
    auto plan = PlanOfAll();
    if (!plan) return Refusal("A value to write is missing.");
    FieldsToControls();
    return KeepPlan(kWriteSet, kWriteAll, std::move(*plan), "Set all pars");
}

PlanResult CInvParP1::PrepareWords(const std::map<int, uint16_t>& words) {
    if (const char* why = NotReady()) return Refusal(why);
    const std::optional<p1::WriteAllInput> input = InputOfWords(words);
    std::optional<p1::WritePlan> plan = input ? p1::WriteAllPlan(*input) : std::nullopt;
    if (!plan) return Refusal("The inverter has not reported every setting the write carries.");
    // The requests as "Set all pars" builds them, but every word as given: a switch word
    // other than 0 or 1, or a protocol type word, stays what the inverter holds. Only the
    // write-enable key is the key.
    for (p1::WriteRequest& request : *plan) {
        if (request.kind != p1::WriteRequest::Kind::Registers) continue;
        for (size_t i = 0; i < request.words.size(); ++i) {
            const int address = request.first + static_cast<int>(i);
            // Plan addresses are write addresses, while the given words are keyed by read address,
            // so each is mapped before the lookup.
            const auto given = words.find(registers_.ReadAddressOf(address));
            const bool key = protocolType_ == 2 && address == kWriteEnableRegister;
            if (given != words.end() && !key) request.words[i] = given->second;
        }
    }
    return KeepPlan(kWriteSet, kWriteAll, std::move(*plan), "Set all pars");
}

PlanResult CInvParP1::PrepareSwitch(int control) {
    // The box has already changed when this runs, so ticked is the state being asked for.
    const bool ticked = view().Checked(control);
    if (const char* why = NotReady()) {
        // Nothing goes out: the box shows the state the inverter keeps.
        view().SetChecked(control, !ticked);
        return Refusal(why);
    }
    const int kind = control == p1::kGfciCheck  ? kWriteGfci
                     : control == p1::kIsoCheck ? kWriteIso
                                                : kWriteIsland;
    // Protocol type 2 carries the write-enable key until a switch plan with it is committed; later
    // switch plans leave it out.
    const bool withWriteEnable = protocolType_ == 2 && !writeEnableSent_;
    std::string action;
    for (const ParameterRow& row : p1::Rows()) {
        // The action names the switch by its bare row label, e.g. label X with the box ticked
        // gives "X on".
        if (row.display == control) action = BareLabel(row.label) + (ticked ? " on" : " off");
    }
    PlanResult kept =
        KeepPlan(kWriteSet, kind, p1::SwitchPlan(protocolType_, withWriteEnable, kind, ticked),
                 std::move(action));
    // Set after KeepPlan, which clears preparedSwitch_, so that Discarded knows which box to flip
    // back.
    preparedSwitch_ = control;
    preparedWriteEnable_ = withWriteEnable;
    return kept;
}

PlanResult CInvParP1::PrepareCommand(int operation) {
    // The clear-energy note quotes the current texts of two display controls.
    PlanResult kept = operation == kSelfTest
                          ? KeepCommand(operation, "Equipment auto test", kSelfTestNote)
                          : KeepCommand(operation, "Clear kWh",
                                        "Clears Today(kWh) " + view().Text(1074) +
                                            " and Total(kWh) " + view().Text(1075) + ".");
    // A command sends no request of a plan: the last write's are not its requests.
    if (kept.plan) {
        std::lock_guard lock(planLock_);
        plan_.clear();
    }
    return kept;
}

// Only this thread starts operations and NotReady has found the page reading: no request
// of a plan is being sent, so the plan may be replaced.
PlanResult CInvParP1::KeepPlan(int operation, int subOperation, p1::WritePlan plan,
                               std::string action) {
    // The descriptions are built first; only the move of the plan itself happens under planLock_.
    WritePlan described;
    described.action = std::move(action);
    for (const p1::WriteRequest& request : plan)
        described.requests.push_back(registers_.Describe(request));
    {
        std::lock_guard lock(planLock_);
        plan_ = std::move(plan);
    }
    // Cleared for every plan; PrepareSwitch sets it again after this returns.
    preparedSwitch_ = -1;
    return Keep(operation, subOperation, std::move(described));
}

// Once the prepared plan is accepted, a write-enable key it carried counts as sent.
void CInvParP1::Committed() {
    if (preparedWriteEnable_) writeEnableSent_ = true;
    preparedSwitch_ = -1;
    preparedWriteEnable_ = false;
}

void CInvParP1::Discarded() {
    // A dropped switch plan flips its box back to the state the inverter keeps.
    if (preparedSwitch_ >= 0) view().SetChecked(preparedSwitch_, !view().Checked(preparedSwitch_));
    preparedSwitch_ = -1;
    preparedWriteEnable_ = false;
}

SettingSpan CInvParP1::SettingAt(int readAddress) const {
    return registers_.SettingAt(readAddress);
}

// Serial words are BCD and the name is packed as ASCII pairs. The island switch is inverted on
// types other than 2, where a word of 0 means on.
std::string CInvParP1::TextOfWords(int first, std::span<const uint16_t> words) {
    const ParameterRow* row = registers_.RowAtRead(first);
    if (!row || words.empty()) return CParameterPage::TextOfWords(first, words);
    switch (row->show) {
        case Show::Serial: {
            std::string text;
            for (uint16_t word : words) text += link::BcdWordText(word);
            return text;
        }
        case Show::StandardName: {
            StandardNameWords name{};
            for (size_t i = 0; i < name.size() && i < words.size(); ++i) name[i] = words[i];
            return link::AsciiPairText(name);
        }
        case Show::Check:
            return words[0] != 0 ? "on" : "off";
        case Show::IslandCheck:
            return (protocolType_ == 2 ? words[0] != 0 : words[0] == 0) ? "on" : "off";
        case Show::StandardCode:
            return std::to_string(words[0]);
        default:
            break;
    }
    if (const auto scale = row->field ? registers_.FieldScale(*row) : std::nullopt) {
        // A negative scale marks a signed word, so 0xFFFF reads as -1.
        const int value = *scale < 0 ? static_cast<int16_t>(words[0]) : words[0];
        return link::FormatScaled(value, *scale);
    }
    return CParameterPage::TextOfWords(first, words);
}

ParsedWords CInvParP1::WordsOfText(int first, const std::string& text) {
    const ParameterRow* row = registers_.RowAtRead(first);
    if (!row) return CParameterPage::WordsOfText(first, text);
    switch (row->show) {
        case Show::Check:
            return SwitchWords(text);
        case Show::IslandCheck: {
            ParsedWords words = SwitchWords(text);
            // This is the inverse of TextOfWords: on types other than 2 the island word is
            // inverted, so "on" writes 0.
            if (!words.words.empty() && protocolType_ != 2)
                words.words[0] = words.words[0] == 0 ? 1 : 0;
            return words;
        }
        case Show::StandardName: {
            const StandardNameWords name = NameToWords(text);
            return {{name.begin(), name.end()}, {}};
        }
        case Show::StandardCode:
            return NumberWords(FieldType::Unsigned, {}, 1, text, registers_.LabelOf(*row));
        default:
            break;
    }
    const auto scale = row->field ? registers_.FieldScale(*row) : std::nullopt;
    // Serial rows and rows without a scale fall back to the base parsing.
    if (!scale || row->show == Show::Serial) return CParameterPage::WordsOfText(first, text);
    return NumberWords(row->type, row->range, *scale, text, registers_.LabelOf(*row));
}

int CInvParP1::FieldRegister(std::string_view field) {
    return registers_.FieldRegister(field);
}

// Rebuilds the write-all input from words keyed by read address. Every name and serial word must
// be present or nothing is returned, while other settings are simply left out when missing.
std::optional<p1::WriteAllInput> CInvParP1::InputOfWords(const std::map<int, uint16_t>& words) {
    auto wordAt = [&words](int address) -> std::optional<uint16_t> {
        const auto found = words.find(address);
        if (found == words.end()) return std::nullopt;
        return found->second;
    };
    p1::WriteAllInput input;
    input.protocolType = protocolType_;
    input.shortCalibration = !SendsAddress();
    input.largeModel = largeModel_;
    for (const ParameterRow& row : p1::Rows()) {
        if (!row.field || row.show == Show::Serial || row.show == Show::StandardName) continue;
        // The address the row is written at: its register for type 2, otherwise its write index
        // when it has one, otherwise its read index.
        const int written = protocolType_ == 2    ? row.reg.first
                            : row.writeIndex >= 0 ? row.writeIndex
                                                  : row.index.first;
        if (written < 0) continue;
        if (const auto word = wordAt(registers_.ReadAddressOf(written)))
            input.words[row.field] = *word;
    }
    const ParameterRow* name = p1::RowOfField("standardName");
    const ParameterRow* serial = p1::RowOfField("serialValue");
    const int nameFirst = protocolType_ == 2 ? name->reg.first : name->index.first;
    for (size_t i = 0; i < input.name.size(); ++i) {
        const auto word = wordAt(nameFirst + static_cast<int>(i));
        if (!word) return std::nullopt;
        input.name[i] = *word;
    }
    const auto islandWord = wordAt(protocolType_ == 2 ? 41109 : 138);
    // The island switch is on when the word is nonzero for type 2 and zero for other types; a
    // missing word counts as off.
    input.islandTicked = islandWord && (protocolType_ == 2 ? *islandWord != 0 : *islandWord == 0);
    const int serialFirst = protocolType_ == 2 ? serial->reg.first : serial->index.first;
    std::string digits;
    // Three BCD words give the 12 serial digits, e.g. 0x1234, 0x5678 and 0x9012 give 123456789012.
    for (int i = 0; i < 3; ++i) {
        const auto word = wordAt(serialFirst + i);
        if (!word) return std::nullopt;
        digits += link::BcdWordText(*word);
    }
    input.serial = std::strtoull(digits.c_str(), nullptr, 10);
    input.lastRead = words;
    return input;
}

bool CInvParP1::SetFieldText(std::string_view field, const std::string& text) {
    const ParameterRow* row = p1::RowOfField(field);
    if (!row || row->editor < 0) return false;
    // The standard goes through the combo so that its values load too; a row without an editor is
    // refused.
    if (row->editor == p1::kStandardCombo) return ChooseStandard(text);
    view().SetText(row->editor, text);
    return true;
}

bool CInvParP1::ChooseStandard(std::string_view name) {
    const int index = IndexOfStandard(name, standardNames_);
    // A name not in the list changes nothing.
    if (index < 0) return false;
    view().SelectComboItem(p1::kStandardCombo, index);
    LoadStandardValues();
    return true;
}

std::vector<DisplayEntry> CInvParP1::Displays() const {
    // Controls hidden for this protocol type are left out. Fault rows show as a list, switch rows
    // as checks, and the state row under the fixed label "State".
    const auto hidden = p1::HiddenControls(protocolType_);
    std::vector<DisplayEntry> entries;
    for (const ParameterRow& row : p1::Rows()) {
        if (std::find(hidden.begin(), hidden.end(), row.display) != hidden.end()) continue;
        DisplayEntry::Kind kind = DisplayEntry::Kind::Text;
        if (row.show == Show::Faults) kind = DisplayEntry::Kind::List;
        if (row.show == Show::Check || row.show == Show::IslandCheck)
            kind = DisplayEntry::Kind::Check;
        entries.push_back(
            {row.show == Show::State ? "State" : BareLabel(row.label), row.display, kind});
    }
    return entries;
}

std::vector<FieldEntry> CInvParP1::Fields() const {
    std::vector<FieldEntry> entries;
    for (const ParameterRow& row : p1::Rows()) {
        // Only rows that have both a field and an editor are listed.
        if (row.field && row.editor >= 0)
            entries.push_back({row.field, BareLabel(row.label), row.display, row.editor});
    }
    return entries;
}

std::vector<SwitchEntry> CInvParP1::Switches() const {
    const auto hidden = p1::HiddenControls(protocolType_);
    std::vector<SwitchEntry> switches;
    for (const ParameterRow& row : p1::Rows()) {
        // Both kinds of check rows are listed, except those hidden for this protocol type.
        if (row.show != Show::Check && row.show != Show::IslandCheck) continue;
        if (std::find(hidden.begin(), hidden.end(), row.display) == hidden.end())
            switches.push_back({registers_.LabelOf(row), row.display});
    }
    return switches;
}

}  // namespace pelorane::params
