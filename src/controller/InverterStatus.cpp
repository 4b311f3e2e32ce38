#include "controller/InverterStatus.h"

#include <array>
#include <utility>

#include "link/StatusTexts.h"
#include "store/NotAvailable.h"

namespace pelorane::controller {
namespace {

using base::ModelFamily;

constexpr std::array<std::pair<const char*, StateTone>, 3> kTones = {{
    {"Inverting", StateTone::Producing},
    {"Warning", StateTone::Warning},
    {"Fault", StateTone::Fault},
}};

StateTone ToneOf(const std::string& stateText) {
    for (const auto& [text, tone] : kTones) {
        if (stateText == text) return tone;
    }
    return StateTone::Idle;
}

// The store adds the low register to the high one as a signed number; the two registers
// as the inverter sent them come back from the low 16 bits and the difference.
std::pair<uint16_t, uint16_t> RegisterPair(uint32_t faultState1) {
    const auto low = static_cast<uint16_t>(faultState1 & 0xFFFF);
    const auto signedLow = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(low)));
    return {static_cast<uint16_t>((faultState1 - signedLow) >> 16), low};
}

void AddBits(std::vector<std::string>& texts, uint32_t word, int bits, int textBase,
             int protocolType) {
    for (int bit = 0; bit < bits; ++bit) {
        if (!(word >> bit & 1)) continue;
        std::string text = link::StatusText(textBase + bit, protocolType);
        if (!text.empty()) texts.push_back(std::move(text));
    }
}

std::vector<std::string> FaultTexts(ModelFamily family, int protocolType, uint32_t faultState1,
                                    uint32_t faultState2) {
    std::vector<std::string> texts;
    const bool first = !store::IsNotAvailable(faultState1);
    const auto [high, low] = RegisterPair(faultState1);
    if (family == ModelFamily::SinglePhase) {
        if (first) AddBits(texts, uint32_t{high} << 16 | low, 32, 0, protocolType);
        return texts;
    }
    // The three-phase registers from the first to the third, each with its own part of
    // the register-numbering table.
    if (first) {
        AddBits(texts, high, 16, 70, 2);
        AddBits(texts, low, 16, 54, 2);
    }
    if (!store::IsNotAvailable(faultState2)) AddBits(texts, faultState2, 16, 38, 2);
    return texts;
}

}  // namespace

InverterStatus InverterStatusOf(ModelFamily family, int protocolType, uint32_t stateCode,
                                uint32_t faultState1, uint32_t faultState2) {
    InverterStatus status;
    if (!store::IsNotAvailable(stateCode)) {
        status.stateText = link::StateText(family, protocolType, static_cast<int>(stateCode));
    }
    status.tone = ToneOf(status.stateText);
    status.faultTexts = FaultTexts(family, protocolType, faultState1, faultState2);
    return status;
}

}  // namespace pelorane::controller
