#include "params/InvParP1.h"

#include <cstdio>
#include <cstdlib>

#include "link/RegisterMap.h"
#include "link/StatusTexts.h"
#include "params/SinglePhaseTable.h"
#include "params/StandardSelection.h"

namespace pelorane::params {
namespace {

using link::ModelFamily;

constexpr int kLastIndexOfCycle = 3;
constexpr int kLastRegisterOfCycle = 40507;
constexpr int kLastRegisterOfLargeModel = 41109;

// The state icon of a state text index (from 32 on), 0 for none.
int StateIcon(int stateText, int protocolType) {
    const int state = stateText - 32;
    if (protocolType != 2) {
        constexpr int kIcons[] = {p1::kWaitingIcon, p1::kInvertingIcon, p1::kOtherIcon, p1::kFaultIcon};
        return state >= 0 && state < 4 ? kIcons[state] : 0;
    }
    switch (state) {
        case 0: return p1::kWaitingIcon;
        case 1: return p1::kInvertingIcon;
        case 2: return p1::kFaultIcon;
        default: return p1::kOtherIcon;
    }
}

// Four BCD digits, most significant nibble first, in hundredths: 0x0500 is "5.00".
std::string VersionText(uint16_t word) {
    int number = 0;
    for (int shift = 12; shift >= 0; shift -= 4) number = number * 10 + ((word >> shift) & 0xF);
    char text[32];
    std::snprintf(text, sizeof text, "%3.2f", number / 100.0);
    return text;
}

std::string DecimalText(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

}  // namespace

CInvParP1::CInvParP1(ExchangeLink& link, PageView& view, std::vector<std::string> standardNames,
                     bool commandsAllowed)
    : CInvComSet(link),
      view_(view),
      standardNames_(std::move(standardNames)),
      commandsAllowed_(commandsAllowed),
      protocolType_(link.protocolType()) {
    SetBlockCount(p1::BlockCount(protocolType_));
    for (const ParameterRow& row : p1::Rows()) {
        if (protocolType_ != 2) {
            Place(row.index.first, row, row.index.words);
        } else {
            Place(row.reg.first, row, row.reg.words);
            Place(row.alsoRead, row, 1);
        }
    }
}

void CInvParP1::Place(int reg, const ParameterRow& row, int words) {
    if (reg < 0) return;
    for (int i = 0; i < words; ++i) placements_[reg + i] = {&row, i, words};
}

void CInvParP1::Initialise() {
    for (const ParameterRow& row : p1::Rows()) {
        if (row.editor >= 0 && row.defaultText && row.type != FieldType::Text) {
            view_.SetText(row.editor, row.defaultText);
        }
    }
    view_.SetComboItems(p1::kStandardCombo, standardNames_);
    view_.SelectComboItem(p1::kStandardCombo, IndexOfStandard("AS4777", standardNames_));
    for (int control : p1::CommandControls()) view_.SetEnabled(control, false);
    view_.SetEnabled(p1::kSiteCombo, false);
    OperationDone(false);
    for (int control : p1::HiddenControls(protocolType_)) view_.SetVisible(control, false);
    for (int control : p1::DisabledEditors(protocolType_)) view_.SetEnabled(control, false);
    view_.SetDefaultButton(p1::kCompletionButton);
    const bool modbus = protocolType_ == 1 || protocolType_ == 2;
    view_.SetChecked(p1::kModbusCheck, modbus);
    view_.SetEnabled(p1::kAddressEditor, modbus);
    SendNow();
}

bool CInvParP1::ExecuteStep(const Step& step) {
    switch (step.operation) {
        case kReadCycle: {
            const p1::ReadBlock block = p1::ReadBlockOf(protocolType_, step.blockIndex,
                                                        link().firmwareText(), largeModel_);
            return link().RequestRead(block.first, block.count);
        }
        case kClearEnergy: return link().RequestClearEnergy();
        case kSelfTest: return link().RequestSelfTest();
        default: return false;  // writes come with the editing side of the page
    }
}

void CInvParP1::OperationDone(bool done) {
    if (!commandsAllowed_) return;
    for (int control : p1::CommandControls()) view_.SetEnabled(control, done);
}

void CInvParP1::DecodeWord(int reg, uint16_t value) {
    const auto found = placements_.find(reg);
    if (found == placements_.end()) return;  // counted, not shown
    const Placement& placement = found->second;
    const bool complete = Collect(placement, value);
    NoteCycleEnd(reg);
    if (!complete) return;

    const ParameterRow& row = *placement.row;
    const uint32_t whole = placement.words == 2 ? Value32() : value;
    const std::string text = Display(row, reg, whole);
    if (row.show == Show::Model) {
        modelText_ = text;
        largeModel_ = p1::IsLargeModel(text);
    }
    if (!editorsLoaded_) LoadEditor(row, text, whole);
}

// Keeps the words of a value that spans several registers; true at its last word when
// every earlier word came in order just before it.
bool CInvParP1::Collect(const Placement& placement, uint16_t value) {
    if (placement.position == 0) collected_ = 0;
    if (placement.position != collected_) {
        collected_ = -1;
        return false;
    }
    scratch_[static_cast<size_t>(placement.position)] = value;
    ++collected_;
    return collected_ == placement.words;
}

uint32_t CInvParP1::Value32() const { return uint32_t{scratch_[0]} << 16 | scratch_[1]; }

void CInvParP1::NoteCycleEnd(int reg) {
    if (protocolType_ != 2) {
        if (reg == kLastIndexOfCycle) firstCycleDone_ = true;
    } else if (reg == kLastRegisterOfCycle || (reg == kLastRegisterOfLargeModel && largeModel_)) {
        firstCycleDone_ = true;
    }
}

// Shows the value in the row's boxes; returns the display text for the editor.
std::string CInvParP1::Display(const ParameterRow& row, int reg, uint32_t value) {
    std::string text;
    switch (row.show) {
        case Show::Version:
            text = protocolType_ == 2 ? VersionText(static_cast<uint16_t>(value)) : Number(row, reg, value);
            break;
        case Show::Model:
            text = protocolType_ == 2 ? link::ModelText(ModelFamily::SinglePhase, static_cast<uint16_t>(value))
                                      : Number(row, reg, value);
            break;
        case Show::Faults: ShowFaults(value); return {};
        case Show::State: ShowState(value); return {};
        case Show::Check:
        case Show::IslandCheck: {
            const bool inverted = row.show == Show::IslandCheck && protocolType_ != 2;
            view_.SetChecked(row.display, inverted ? value == 0 : value != 0);
            if (commandsAllowed_) view_.SetEnabled(row.display, true);
            return {};
        }
        case Show::CurrentPair:
            view_.SetText(row.display, DecimalText(static_cast<long>(value) + 40));
            view_.SetText(p1::kIsMinBox, DecimalText(static_cast<long>(value) - 35));
            return {};
        case Show::StandardName: text = link::AsciiPairText(scratch_); break;
        case Show::Serial:
            text = link::BcdWordText(scratch_[0]) + link::BcdWordText(scratch_[1]) +
                   link::BcdWordText(scratch_[2]);
            break;
        case Show::Manufacturer:
            text = link::BcdWordText(scratch_[0]) + link::BcdWordText(scratch_[1]);
            break;
        default: text = Number(row, reg, value);
    }
    view_.SetText(row.display, text);
    return text;
}

std::string CInvParP1::Number(const ParameterRow& row, int reg, uint32_t value) {
    float scale = link::ScaleOf(ModelFamily::SinglePhase, protocolType_, reg);
    if (row.show == Show::Power && link::HasUnscaledRegister23(link().firmwareText())) scale = 1;
    // Index numbering has no signed scales: the page knows which words are signed.
    if (row.show == Show::Signed && protocolType_ != 2 && scale > 0) scale = -scale;
    return link::FormatScaled(static_cast<int>(value), scale);
}

void CInvParP1::ShowState(uint32_t value) {
    const int index = link::StateTextIndex(static_cast<int>(value), protocolType_);
    if (index < 0) return;  // an unknown state leaves the last one shown
    view_.SetText(p1::kStateBox, link::StatusText(index, protocolType_));
    view_.SetIcon(p1::kStateIcon, StateIcon(index, protocolType_));
}

void CInvParP1::ShowFaults(uint32_t value) {
    view_.ClearList(p1::kFaultList);
    for (int bit = 0; bit < 32; ++bit) {
        if (value >> bit & 1) view_.AddListItem(p1::kFaultList, link::StatusText(bit, protocolType_));
    }
}

void CInvParP1::LoadEditor(const ParameterRow& row, const std::string& text, uint32_t value) {
    if (row.show == Show::StandardCode) {
        lastStandardCode_ = static_cast<int>(value);
        standardCode_ = static_cast<int>(value);
    } else if (row.show == Show::StandardName) {
        if (auto entry = SelectSinglePhaseStandard(text, lastStandardCode_)) {
            view_.SelectComboItem(p1::kStandardCombo, *entry);
        }
    } else if (row.editor >= 0) {
        view_.SetText(row.editor, text);
    }
    if (row.editor == p1::kSerialEditor) serialValue_ = std::strtoull(text.c_str(), nullptr, 10);
    if (row.show == Show::Model && largeModel_) {
        for (int editor : p1::SmallModelEditors()) view_.SetEnabled(editor, false);
    }
    if (firstCycleDone_) {
        editorsLoaded_ = true;
        OperationDone(true);
    }
}

}  // namespace pelorane::params
