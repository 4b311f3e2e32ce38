/*
 * Runs the three-phase live page. Its read cycle requests the mp1::ReadBlocks blocks in turn.
 * DecodeWord sends each word to its row, where WordAssembly gathers multi-word values for display;
 * fault words fill a list and the state word sets a text and an icon. When the row ending the
 * cycle first arrives, the editors are loaded and Transfer takes the serial number, date and
 * address from them. "Set" is planned on the interface thread: a write-enable word, then six words
 * from 40007, kept under writeLock_ so that SendWrite on the poll thread sends them and
 * re-addresses the link.
 */
#include "params/MInvP1.h"

#include <cstdio>
#include <cstdlib>

#include "link/RegisterMap.h"
#include "link/StatusTexts.h"
#include "params/FieldParsing.h"
#include "params/WriteEnable.h"

namespace pelorane::params {
namespace {

using base::ModelFamily;

// The protocol type this page hands to the status-text and scale lookups, whatever the link's own
// protocolType() reports.
constexpr int kProtocolType = 2;
// LoadEditor treats a row whose last register is this one as the end of the first full cycle.
constexpr int kLastRegisterOfCycle = 40012;
// Fault words are indexed from here: 30027 is word 0 and 30029 is word 2, matching kFaultTextBase.
constexpr int kFirstFaultRegister = 30027;
constexpr int kSerialRegister = 40007;
constexpr uint64_t kLargestSerial = 999999999999ULL;  // twelve BCD digits
// TakeAddress accepts only addresses in this range, and any of them fits in the byte that
// SetSlaveAddress takes.
constexpr int kLowestAddress = 1;
constexpr int kHighestAddress = 247;

// The editor as its prompts name it: by its label, in whole numbers.
PromptField PromptFieldOf(int editor) {
    // Returns the first row with this editor, or an empty PromptField when no row has one.
    for (const ParameterRow& row : mp1::Rows()) {
        if (row.editor == editor) return {BareLabel(row.label), 0};
    }
    return {};
}

// The first fault text of each fault word: 30027, 30028, 30029.
constexpr int kFaultTextBase[] = {70, 54, 38};
constexpr int kStateTextBase = 86;

std::string Format2(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%3.2f", value);
    return text;
}

// Hundredths: 0.80 to below 1 lags, above 1 to 1.20 leads and is shown as its distance
// below 2, so that both sides read as a factor under 1.
std::string PowerFactorText(uint32_t hundredths) {
    // For example, 95 gives "0.95 lagging" and 110 gives (200 - 110) = 90, "0.90 leading"; 100 and
    // anything outside 80..120, such as 130, show as plain "1.00" and "1.30".
    if (hundredths >= 80 && hundredths < 100) return Format2(hundredths / 100.0) + " lagging";
    if (hundredths > 100 && hundredths <= 120)
        return Format2((200 - hundredths) / 100.0) + " leading";
    return Format2(hundredths / 100.0);
}

// Four BCD digits, most significant nibble first, in hundredths: 0x0105 is "1.05".
std::string VersionText(uint16_t word) {
    int number = 0;
    // The shifts 12, 8, 4 and 0 take the nibbles from high to low, and each one is appended as a
    // decimal digit.
    for (int shift = 12; shift >= 0; shift -= 4) number = number * 10 + ((word >> shift) & 0xF);
    return Format2(number / 100.0);
}

// Takes the state as an offset from kStateTextBase: 0 to 3 choose an icon, and any other offset
// gives 0.
int StateIcon(int state) {
    switch (state) {
        case 0:
            return mp1::kWaitingIcon;
        case 1:
            return mp1::kInvertingIcon;
        case 2:
            return mp1::kFaultIcon;
        case 3:
            return mp1::kOtherIcon;
        default:
            return 0;  // the icon stays as it was
    }
}

bool IsLeapYear(int year) {
    // Gregorian rule: a year divisible by 100 is a leap year only if it is also divisible by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "yyyy-MM-dd" of the eight digits read, empty when they are no date.
std::string DatePickerText(const std::string& digits) {
    // Expects yyyymmdd; a month outside 1..12, a day 0, or a day past the month's length (for
    // example 31 in a 30-day month) gives an empty string.
    if (digits.size() != 8 || digits.find_first_not_of("0123456789") != std::string::npos)
        return {};
    const int year = std::atoi(digits.substr(0, 4).c_str());
    const int month = std::atoi(digits.substr(4, 2).c_str());
    const int day = std::atoi(digits.substr(6, 2).c_str());
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) return {};
    // February gets 29 days in leap years.
    const int days = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    if (day > days) return {};
    return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
}

}  // namespace

CMInvP1::CMInvP1(ExchangeLink& link, PageView& view, bool commandsAllowed)
    : CParameterPage(link, view, commandsAllowed) {
    // The cycle length follows the block table, so adding a block needs no other change here.
    SetBlockCount(static_cast<int>(mp1::ReadBlocks().size()));
    SetRecovering(true);
}

void CMInvP1::InitialiseControls() {
    for (int control : mp1::HiddenControls()) view().SetVisible(control, false);
    // Paired with OperationDone(true) in LoadEditor, which is called once the last row of the
    // first cycle has been read.
    OperationDone(false);
    SendNow();
}

bool CMInvP1::ExecuteStep(const Step& step) {
    switch (step.operation) {
        case kReadCycle: {
            const auto blocks = mp1::ReadBlocks();
            // An index outside the table sends nothing and reports failure.
            if (step.blockIndex < 0 || step.blockIndex >= static_cast<int>(blocks.size()))
                return false;
            const mp1::ReadBlock block = blocks[static_cast<size_t>(step.blockIndex)];
            return link().RequestRead(block.first, block.count);
        }
        // Write index 0 sends the enable word and index 1 sends the six identity words, matching
        // the two requests that PrepareSet plans.
        case kWriteSet:
            return SendWrite(step.writeIndex);
        case kClearEnergy:
            return link().RequestClearEnergy();
        case kSelfTest:
            return link().RequestSelfTest();
        default:
            return false;
    }
}

// The write-enable word first: the inverter takes identity writes only after it.
bool CMInvP1::SendWrite(int writeIndex) {
    if (writeIndex == 0) {
        const uint16_t enable = kWriteEnableWord;
        return link().RequestWrite(kWriteEnableRegister, std::span(&enable, 1));
    }
    if (writeIndex != 1) return false;
    std::array<uint16_t, 6> words;
    uint64_t serial = 0;
    {
        // Copied under the lock so that the poll thread sends one consistent set even if
        // PrepareSet refills the words afterwards.
        std::lock_guard lock(writeLock_);
        words = setWords_;
        serial = setSerial_;
    }
    // If the request fails, the link keeps its current addressing.
    if (!link().RequestWrite(kSerialRegister, words)) return false;
    // The inverter answers this request, and every one after it, at its new address, or
    // under its new serial number where that is its address.
    if (link().protocolType() == 0) {
        link().FollowSerialNumber(serial);
    } else {
        link().SetSlaveAddress(static_cast<uint8_t>(words[5] & 0xFF));
    }
    return true;
}

std::span<const int> CMInvP1::CommandControls() const {
    return mp1::CommandControls();
}

void CMInvP1::DecodeWord(int reg, uint16_t value) {
    // Registers with no row are read but ignored.
    const ParameterRow* row = mp1::RowOfRegister(reg);
    if (!row) return;  // read, not shown
    if (row->show == Show::Faults) {
        ShowFaults(reg, value);
        return;
    }
    // The position is the word's offset within the row; Take returns true only once all of the
    // row's words are in, so nothing is shown from a partial value.
    if (!assembly_.Take(reg - row->reg.first, row->reg.words, value)) return;
    const std::string text = Display(*row);
    // Editors are filled only until the first cycle completes, so later reads never overwrite what
    // the user types.
    if (!editorsLoaded()) LoadEditor(*row, text);
}

// Shows the value collected for the row; returns the display text for its editor.
std::string CMInvP1::Display(const ParameterRow& row) {
    const uint32_t value = assembly_.Value(row.reg.words);
    std::string text;
    switch (row.show) {
        case Show::PowerFactor:
            text = PowerFactorText(value);
            break;
        // The model code is the top nibble of the 32-bit value: a high word is no model.
        case Show::Model:
            // Only a value that fits in 16 bits turns word 1 into a model text; otherwise an empty
            // text is shown.
            if (value <= 0xFFFF) text = link::ModelText(ModelFamily::ThreePhase, assembly_.word(1));
            break;
        case Show::Version:
            text = VersionText(assembly_.word(0));
            break;
        case Show::State:
            // The state has its own text box and icon, so there is no display text and no editor
            // text.
            ShowState(assembly_.word(0));
            return {};
        case Show::Serial:
        case Show::Date:
            // Each word's BCD text is appended in read order, so a serial spread over three words
            // reads as one digit string.
            for (int i = 0; i < row.reg.words; ++i)
                text += link::BcdWordText(assembly_.word(static_cast<size_t>(i)));
            break;
        default:
            // Any other row shows its raw value scaled by the factor looked up for the row's first
            // register.
            text = link::FormatScaled(
                static_cast<int>(value),
                link::ScaleOf(ModelFamily::ThreePhase, kProtocolType, row.reg.first));
            break;
    }
    view().SetText(row.display, text);
    return text;
}

// Fault words add to the list in turn; the first clears it.
void CMInvP1::ShowFaults(int reg, uint16_t value) {
    const int word = reg - kFirstFaultRegister;
    // Clearing on word 0 means each cycle's faults replace the previous cycle's. For example, bit
    // 3 set in 30028 adds status text 54 + 3 = 57.
    if (word == 0) view().ClearList(mp1::kFaultList);
    for (int bit = 0; bit < 16; ++bit) {
        if (value >> bit & 1) {
            view().AddListItem(mp1::kFaultList,
                               link::StatusText(kFaultTextBase[word] + bit, kProtocolType));
        }
    }
}

void CMInvP1::ShowState(uint16_t value) {
    const int index = link::ThreePhaseStateTextIndex(value);
    if (index < 0) return;  // an unknown state leaves the last one shown
    view().SetText(mp1::kStateBox, link::StatusText(index, kProtocolType));
    // A zero icon leaves the current icon in place.
    if (const int icon = StateIcon(index - kStateTextBase)) view().SetIcon(mp1::kStateIcon, icon);
}

void CMInvP1::LoadEditor(const ParameterRow& row, const std::string& text) {
    if (row.editor == mp1::kDateEditor) {
        // A date picker shows dates only: digits that are no date leave it as it was.
        const std::string date = DatePickerText(text);
        if (!date.empty()) view().SetText(row.editor, date);
    } else if (row.editor >= 0) {
        view().SetText(row.editor, text);
    }
    // strtoull stops at the first non-digit and yields 0 when the text has no leading digits.
    if (row.editor == mp1::kSerialEditor) serialValue_ = std::strtoull(text.c_str(), nullptr, 10);
    // Only on the row ending at 40012 does this mark the editors loaded, finish the initial
    // operation and copy the editors into the fields; Transfer's result is not used here.
    if (row.reg.first + row.reg.words - 1 == kLastRegisterOfCycle) {
        MarkEditorsLoaded();
        OperationDone(true);
        Transfer();
    }
}

WriteResult CMInvP1::OnClicked(int control) {
    switch (control) {
        case mp1::kSetButton:
            return SetAllParameters();
        case mp1::kClearEnergyButton:
            return StartClearEnergy();
        case mp1::kSelfTestButton:
            return StartSelfTest();
        default:
            return WriteResult::None;
    }
}

// Editors into fields; stops at the first editor refused, whose prompt is shown.
bool CMInvP1::Transfer() {
    // The serial number is checked first, so a refused serial stops the address from being read.
    // The date is taken as text and not checked.
    if (!TakeSerial()) return false;
    productionDate_ = view().Text(mp1::kDateEditor);
    return TakeAddress();
}

bool CMInvP1::TakeSerial() {
    const auto value = ParseSerialText(view().Text(mp1::kSerialEditor));
    // The prompt for a text that is no unsigned number.
    if (!value) {
        // Parses an empty text as Unsigned only to obtain that parser's "not a number" prompt for
        // this editor.
        return Refuse(
            mp1::kSerialEditor,
            ParseEditorText(FieldType::Unsigned, {}, PromptFieldOf(mp1::kSerialEditor)).prompt);
    }
    // More than twelve digits cannot fit the three BCD words that PrepareSet builds.
    if (*value > kLargestSerial)
        return Refuse(mp1::kSerialEditor, base::Message{base::MessageId::SerialTooLong, {}});
    serialValue_ = *value;
    return true;
}

bool CMInvP1::TakeAddress() {
    const PromptField field = PromptFieldOf(mp1::kAddressEditor);
    const ParsedField parsed =
        ParseEditorText(FieldType::Int, view().Text(mp1::kAddressEditor), field);
    if (!parsed.value) return Refuse(mp1::kAddressEditor, parsed.prompt);
    if (*parsed.value < kLowestAddress || *parsed.value > kHighestAddress) {
        return Refuse(mp1::kAddressEditor,
                      RangePrompt(RangeKind::Whole, kLowestAddress, kHighestAddress, field));
    }
    modbusAddress_ = static_cast<int>(*parsed.value);
    return true;
}

WriteResult CMInvP1::SetAllParameters() {
    // All three buttons go through SendAtOnce with the same control ids that Prepare dispatches
    // on.
    return SendAtOnce(mp1::kSetButton);
}
WriteResult CMInvP1::StartClearEnergy() {
    return SendAtOnce(mp1::kClearEnergyButton);
}
WriteResult CMInvP1::StartSelfTest() {
    return SendAtOnce(mp1::kSelfTestButton);
}

PlanResult CMInvP1::Prepare(int control) {
    switch (control) {
        case mp1::kSetButton:
            return PrepareSet();
        case mp1::kClearEnergyButton:
            return PrepareCommand(kClearEnergy);
        case mp1::kSelfTestButton:
            return PrepareCommand(kSelfTest);
        default:
            return {};
    }
}

PlanResult CMInvP1::PrepareSet() {
    // A non-null NotReady reason refuses before any editor is read.
    if (const char* why = NotReady()) return Refusal(why);
    // A refused editor leaves its prompt in refusal(), so nothing is planned.
    if (!Transfer()) return Refusal(refusal());
    WritePlan plan;
    plan.action = "Set";
    // The enable word is given read register -1 because it is a control word and is not shown
    // back.
    plan.requests.push_back(
        {RegisterWriteText(true, kWriteEnableRegister, 1),
         {{kWriteEnableRegister, -1, kWriteEnableWord, std::nullopt, WordRole::Control}}});
    {
        // Only this thread starts writes and none runs: ExecuteStep is not reading these.
        std::lock_guard lock(writeLock_);
        // For example, serial 123456789012 gives 9012 at i = 2, 5678 at i = 1 and 1234 at i = 0,
        // so word 0 holds the most significant digits. Each group of at most 9999 fits the
        // int16_t.
        uint64_t rest = serialValue_;
        for (int i = 2; i >= 0; --i) {
            setWords_[static_cast<size_t>(i)] = link::ToBcdWord(static_cast<int16_t>(rest % 10000));
            rest /= 10000;
        }
        // Words 3 to 5 land at 40010 to 40012: a zero, the enable word again, and the address.
        setWords_[3] = 0;
        setWords_[4] = kWriteEnableWord;
        setWords_[5] = static_cast<uint16_t>(modbusAddress_);
        setSerial_ = serialValue_;
        PlannedRequest identity{RegisterWriteText(true, kSerialRegister, setWords_.size()), {}};
        for (size_t i = 0; i < setWords_.size(); ++i) {
            const int reg = kSerialRegister + static_cast<int>(i);
            // Words 3 and 4 are control words with no read register; the others are identity words
            // checked at their own register.
            const bool key = i == 3 || i == 4;
            identity.words.push_back({reg, key ? -1 : reg, setWords_[i], std::nullopt,
                                      key ? WordRole::Control : WordRole::Identity});
        }
        plan.requests.push_back(std::move(identity));
    }
    // kWriteSet steps reach SendWrite, whose indexes 0 and 1 send the plan's two requests in this
    // order.
    return Keep(kWriteSet, 0, std::move(plan));
}

PlanResult CMInvP1::PrepareCommand(int operation) {
    if (operation == kSelfTest) return KeepCommand(operation, "Self test", kSelfTestNote);
    // The note quotes the current texts of two display controls, so the user sees the values about
    // to be cleared.
    return KeepCommand(operation, "Clear energy",
                       "Clears today production(kWh) " + view().Text(1074) +
                           " and total production(kWh) " + view().Text(1075) + ".");
}

SettingSpan CMInvP1::SettingAt(int readAddress) const {
    const ParameterRow* row = mp1::RowOfRegister(readAddress);
    // Only rows with an editor are settings; every other register gives an empty span.
    if (!row || row->editor < 0) return {};
    return {BareLabel(row->label), row->reg.first, row->reg.words, WordRole::Identity};
}

std::string CMInvP1::TextOfWords(int first, std::span<const uint16_t> words) {
    const ParameterRow* row = mp1::RowOfRegister(first);
    // Serial words are shown as BCD digits; every other register uses the base page's formatting.
    if (row && row->show == Show::Serial) {
        std::string text;
        for (uint16_t word : words) text += link::BcdWordText(word);
        return text;
    }
    return CParameterPage::TextOfWords(first, words);
}

bool CMInvP1::SetFieldText(std::string_view field, const std::string& text) {
    // An unknown name changes nothing; a matched editor's text is only taken when Transfer next
    // runs.
    const auto entry = FieldNamed(field);
    if (!entry) return false;
    view().SetText(entry->editor, text);
    return true;
}

std::vector<DisplayEntry> CMInvP1::Displays() const {
    std::vector<DisplayEntry> entries;
    for (const ParameterRow& row : mp1::Rows()) {
        // Fault rows fill a list, and every other row fills a text box.
        const auto kind =
            row.show == Show::Faults ? DisplayEntry::Kind::List : DisplayEntry::Kind::Text;
        entries.push_back({BareLabel(row.label), row.display, kind});
    }
    return entries;
}

std::vector<FieldEntry> CMInvP1::Fields() const {
    std::vector<FieldEntry> entries;
    for (const ParameterRow& row : mp1::Rows()) {
        // Only the serial number and address are offered; the production date is left out.
        if (row.editor == mp1::kSerialEditor || row.editor == mp1::kAddressEditor) {
            entries.push_back({row.field, BareLabel(row.label), row.display, row.editor});
        }
    }
    return entries;
}

}  // namespace pelorane::params
