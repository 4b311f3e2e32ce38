/*
 * Turns fault bit numbers and state codes into display texts, using two tables. The legacy table
 * is fixed; the protocol-2 table is built once on first use. StatusText picks a table by protocol
 * type and checks the index bounds. StateTextIndex and ThreePhaseStateTextIndex turn a state word
 * into an index into the state part of a table. StateText combines the two and always sends
 * three-phase models to the protocol-2 table.
 */
#include "link/StatusTexts.h"

#include <array>
#include <vector>

namespace pelorane::link {
namespace {

// clang-format off
const std::vector<std::string> kLegacyStatusTexts = {
    "2.5V Ref Fault", "SCI1 Damaged", "Not Consistent", "", "", "", "", "", "", "", "", "", "",
    "Auto test failed", "Auto test failed", "Please Initial", "Relay Damaged", "EEPROM Damaged",
    "GFCI Damaged", "Sensor Damaged", "SCI2 Damaged", "Disconnect Grid", "Low  Isolation",
    "High Ground I", "High DC INJ", "High PV Voltage", "High Bus Voltage", "Grid V Fault",
    "Grid F Fault", "High Temperature", "", "",
    // States from 32 on.
    "Waiting", "Inverting", "Warning", "Fault", "Programming",
};
// clang-format on

std::vector<std::string> PhaseFaultTexts(char phase) {
    // A one-character string, so phase 'A' gives texts such as "A phase over load".
    const std::string p(1, phase);
    // Eight texts per phase, always in this order.
    return {p + " module high temperature", p + " phase DCI high",    p + " phase low frequency",
            p + " phase high frequency",    p + " phase over load",   p + " phase over current",
            p + " phase under voltage",     p + " phase over voltage"};
}

std::vector<std::string> MakeModbusStatusTexts() {
    // clang-format off
    std::vector<std::string> texts = {
        "", "Inner com fault 2", "Autotest failure", "Grid voltage fault",
        "Grid frequency fault", "Disconnect grid", "Radiator too hot", "VBus abnormal",
        "PV2 voltage high", "PV1 voltage high", "DC too hot", "AC too hot", "Inner com fault 1",
        "DCI high", "AC short circuit", "High leak current", "", "", "", "", "Boost fault",
        "PV2 insulation low", "PV1 insulation low", "Not consistent", "Relay fault",
        "AD ref fault", "EEPROM damaged", "DC2 current sensor fault", "DC2 current sensor fault",
        "Hall sensor fault", "Leak current detect fault", "Initial par fault",
        // States from 32 on.
        "Standby", "Inverting", "Fault", "Connecting", "Power off", "Waiting",
        // Three-phase fault texts from 38 on.
        "Fan fault", "Vbus diff high", "Relay fault", "Low Isolation", "Hardware fault",
        "High leak current", "Isolation", "Disconnect Grid"};
    // clang-format on
    for (char phase : {'C', 'B', 'A'}) {
        // Phases are appended C, B, then A: C fills 46 to 53, B 54 to 61 and A 62 to 69. The tail
        // then starts at 70, which puts its six state texts at 86 to 91.
        for (std::string& text : PhaseFaultTexts(phase)) texts.push_back(std::move(text));
    }
    // clang-format off
    const std::vector<std::string> tail = {
        "autotest failure", "Inner high temperature", "PV2 high input", "PV2 high current",
        "PV2 high voltage", "PV1 high input", "PV1 high current", "PV1 High voltage",
        "DSP fault with ENS", "DSP fault with Disp", "Initial par. fault", "Not consistent",
        "Low voltage", "High voltage", "High Temperature", "AD error",
        // Three-phase states from 86 on.
        "Standby", "Inverting", "Fault", "Connecting", "Power off", "Waiting"};
    // clang-format on
    texts.insert(texts.end(), tail.begin(), tail.end());
    return texts;
}

}  // namespace

std::string StatusText(int index, int protocolType) {
    // A function-local static: built on the first call, and C++ makes that first initialisation
    // thread-safe.
    static const std::vector<std::string> modbusTexts = MakeModbusStatusTexts();
    // Any protocol type other than 2, including unknown values, reads the legacy table.
    const std::vector<std::string>& table = protocolType == 2 ? modbusTexts : kLegacyStatusTexts;
    // The -1 from the index functions lands here as well and gives an empty text.
    if (index < 0 || index >= static_cast<int>(table.size())) return {};
    return table[index];
}

int StateTextIndex(int stateCode, int protocolType) {
    // Legacy codes 0 to 3 map straight to 32 to 35; for example, 3 gives 35, "Fault".
    if (protocolType != 2) return stateCode >= 0 && stateCode <= 3 ? 32 + stateCode : -1;
    // Protocol 2 uses single-bit codes; for example, 128 gives 34 ("Fault") and 8 gives 37
    // ("Waiting").
    switch (stateCode) {
        case 0:
            return 32;
        case 1:
            return 33;
        case 2:
            return 35;
        case 4:
            return 36;
        case 8:
            return 37;
        case 128:
            return 34;
        default:
            return -1;
    }
}

// Codes 0, 1, 3, 4 and 5 pass through unchanged. So 2 and 3 both give 89 ("Connecting"), 5 and 8
// both give 91 ("Waiting"), and 128 gives 88 ("Fault").
int ThreePhaseStateTextIndex(int stateCode) {
    switch (stateCode) {
        case 2:
            stateCode = 3;
            break;
        case 8:
            stateCode = 5;
            break;
        case 128:
            stateCode = 2;
            break;
        default:
            break;
    }
    return stateCode >= 0 && stateCode <= 5 ? 86 + stateCode : -1;
}

std::string StateText(base::ModelFamily family, int protocolType, int stateCode) {
    const int index = family == base::ModelFamily::ThreePhase
                          ? ThreePhaseStateTextIndex(stateCode)
                          : StateTextIndex(stateCode, protocolType);
    // The three-phase texts live in the register-numbering table whatever the protocol type.
    return StatusText(index, family == base::ModelFamily::ThreePhase ? 2 : protocolType);
}

}  // namespace pelorane::link
