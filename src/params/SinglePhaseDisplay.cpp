/*
 * Shows a value read from the single-phase inverter in its page's boxes. Present takes the
 * assembled value of the row's words and branches on the row's Show kind. Most kinds become a text
 * that is both shown and returned for the row's editor. Faults, state, check boxes and the current
 * pair write straight into the view and return an empty text. The protocol type is fixed at
 * construction and chooses between index numbering (types 0 and 1) and register numbering (type 2)
 * wherever the two differ.
 */
#include "params/SinglePhaseDisplay.h"

#include <cstdio>

#include "link/RegisterMap.h"
#include "link/StatusTexts.h"
#include "params/SinglePhaseTable.h"

namespace pelorane::params {
namespace {

using base::ModelFamily;

// The state icon of a state text index (from 32 on), 0 for none.
int StateIcon(int stateText, int protocolType) {
    // State text indexes start at 32, so index 33 is state 1. Index numbering maps states 0 to 3
    // through the table in order and gives 0 for any other state. Register numbering puts the
    // fault icon at state 2 and sends every state past 2 to the other icon.
    const int state = stateText - 32;
    if (protocolType != 2) {
        constexpr int kIcons[] = {p1::kWaitingIcon, p1::kInvertingIcon, p1::kOtherIcon,
                                  p1::kFaultIcon};
        return state >= 0 && state < 4 ? kIcons[state] : 0;
    }
    switch (state) {
        case 0:
            return p1::kWaitingIcon;
        case 1:
            return p1::kInvertingIcon;
        case 2:
            return p1::kFaultIcon;
        default:
            return p1::kOtherIcon;
    }
}

// Four BCD digits, most significant nibble first, in hundredths: 0x0500 is "5.00".
std::string VersionText(uint16_t word) {
    int number = 0;
    // 0x0512 has the nibbles 0, 5, 1 and 2, which give 512 and the text "5.12".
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

std::string BcdText(const WordAssembly& assembly, int words) {
    std::string text;
    for (int i = 0; i < words; ++i)
        text += link::BcdWordText(assembly.word(static_cast<size_t>(i)));
    return text;
}

}  // namespace

std::string SinglePhaseDisplay::Present(const ParameterRow& row, int reg,
                                        const WordAssembly& assembly, int words) {
    const uint32_t value = assembly.Value(words);
    const bool registers = protocolType_ == 2;
    std::string text;
    switch (row.show) {
        case Show::Version:
            // With index numbering, version and model words are shown as plain scaled numbers.
            text = registers ? VersionText(static_cast<uint16_t>(value)) : Number(row, reg, value);
            break;
        case Show::Model:
            text = registers
                       ? link::ModelText(ModelFamily::SinglePhase, static_cast<uint16_t>(value))
                       : Number(row, reg, value);
            break;
        case Show::Faults:
            ShowFaults(value);
            // Faults, state, checks and the current pair fill their own boxes, so nothing is
            // returned for an editor.
            return {};
        case Show::State:
            ShowState(value);
            return {};
        case Show::Check:
        case Show::IslandCheck:
            ShowCheck(row, value);
            return {};
        case Show::CurrentPair:
            // A read value of 10 shows 50 in the row's box and -25 in the minimum box.
            view_.SetText(row.display, DecimalText(static_cast<long>(value) + 40));
            view_.SetText(p1::kIsMinBox, DecimalText(static_cast<long>(value) - 35));
            return {};
        case Show::StandardName:
            text = link::AsciiPairText(assembly.words());
            break;
        case Show::Serial:
            // Each word adds its four BCD digits, so three words give twelve digits.
            text = BcdText(assembly, 3);
            break;
        case Show::Manufacturer:
            text = BcdText(assembly, 2);
            break;
        default:
            text = Number(row, reg, value);
    }
    view_.SetText(row.display, text);
    return text;
}

std::string SinglePhaseDisplay::Number(const ParameterRow& row, int reg, uint32_t value) const {
    float scale = link::ScaleOf(ModelFamily::SinglePhase, protocolType_, reg);
    // When link::HasUnscaledRegister23 holds for the firmware text, a scale of 1 shows the raw
    // value.
    if (row.show == Show::Power && link::HasUnscaledRegister23(link_.firmwareText())) scale = 1;
    // Index numbering has no signed scales: the page knows which words are signed.
    if (row.show == Show::Signed && protocolType_ != 2 && scale > 0) scale = -scale;
    return link::FormatScaled(static_cast<int>(value), scale);
}

void SinglePhaseDisplay::ShowCheck(const ParameterRow& row, uint32_t value) {
    const bool inverted = row.show == Show::IslandCheck && protocolType_ != 2;
    view_.SetChecked(row.display, inverted ? value == 0 : value != 0);
    // The box is only ever enabled here when commands are allowed. Otherwise its enabled state is
    // left as it was.
    if (commandsAllowed_) view_.SetEnabled(row.display, true);
}

void SinglePhaseDisplay::ShowState(uint32_t value) {
    const int index = link::StateTextIndex(static_cast<int>(value), protocolType_);
    if (index < 0) return;  // an unknown state leaves the last one shown
    view_.SetText(p1::kStateBox, link::StatusText(index, protocolType_));
    view_.SetIcon(p1::kStateIcon, StateIcon(index, protocolType_));
}

void SinglePhaseDisplay::ShowFaults(uint32_t value) {
    // The list is cleared first so that faults no longer set disappear. A value of 0x5 adds the
    // texts of bits 0 and 2.
    view_.ClearList(p1::kFaultList);
    for (int bit = 0; bit < 32; ++bit) {
        if (value >> bit & 1)
            view_.AddListItem(p1::kFaultList, link::StatusText(bit, protocolType_));
    }
}

}  // namespace pelorane::params
