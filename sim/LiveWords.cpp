/*
 * Turns a LiveValues snapshot into the 16-bit words that replies carry for measurement registers.
 * It serves two numberings: small indices, and 3xxxx registers with one table per family. Each
 * table entry pairs a getter with a Part that marks the word as a whole value or as one half of a
 * 32-bit value. LiveIndexWord and LiveRegisterWord first answer the state and fault words from the
 * context. They then look up the table, take the scale from the link register map, and let Encode
 * scale, round and slice the value. Each table is built once, in a function-local static, on first
 * use.
 */
#include "sim/LiveWords.h"

#include <cmath>
#include <map>

#include "link/RegisterMap.h"

namespace pelorane::sim {
namespace {

using Getter = double (*)(const LiveValues&);

// Two-register values travel high word first; both halves use the low register's scale.
enum class Part { Whole, High, Low };

// One table row: which slice of the scaled value the register carries, and the getter that reads
// the physical value from the snapshot.
struct LiveEntry {
    Part part;
    Getter value;
};

using LiveTable = std::map<int, LiveEntry>;

// Index numbering: pac, etotal and both run-time counters span two consecutive indices, high half
// first; run times are floored to whole minutes or hours before scaling.
LiveTable IndexTable() {
    return {
        {11, {Part::Whole, [](const LiveValues& v) { return v.vpv[0]; }}},
        {12, {Part::Whole, [](const LiveValues& v) { return v.vpv[1]; }}},
        {13, {Part::Whole, [](const LiveValues& v) { return v.ipv[0]; }}},
        {14, {Part::Whole, [](const LiveValues& v) { return v.ipv[1]; }}},
        {15, {Part::Whole, [](const LiveValues& v) { return v.vac[0]; }}},
        {16, {Part::Whole, [](const LiveValues& v) { return v.iac[0]; }}},
        {21, {Part::Whole, [](const LiveValues& v) { return v.fac[0]; }}},
        {22, {Part::High, [](const LiveValues& v) { return v.pac; }}},
        {23, {Part::Low, [](const LiveValues& v) { return v.pac; }}},
        {24, {Part::Whole, [](const LiveValues& v) { return v.etoday; }}},
        {25, {Part::High, [](const LiveValues& v) { return v.etotal; }}},
        {26, {Part::Low, [](const LiveValues& v) { return v.etotal; }}},
        {27, {Part::High, [](const LiveValues& v) { return std::floor(v.runTodayMin); }}},
        {28, {Part::Low, [](const LiveValues& v) { return std::floor(v.runTodayMin); }}},
        {29, {Part::High, [](const LiveValues& v) { return std::floor(v.runTotalH); }}},
        {30, {Part::Low, [](const LiveValues& v) { return std::floor(v.runTotalH); }}},
        {31, {Part::Whole, [](const LiveValues& v) { return v.heatsink; }}},
        {32, {Part::Whole, [](const LiveValues&) { return 2.0; }}},
        {35, {Part::Whole, [](const LiveValues& v) { return v.dci[0]; }}},
        {42, {Part::Whole, [](const LiveValues& v) { return v.vac[0]; }}},
        {43, {Part::Whole, [](const LiveValues& v) { return v.vbus; }}},
        {76, {Part::Whole, [](const LiveValues& v) { return v.acLeak; }}},
        {77, {Part::Whole, [](const LiveValues& v) { return v.acLeak > 0 ? v.acLeak + 5 : 0.0; }}},
        {78, {Part::Whole, [](const LiveValues& v) { return v.riso[0]; }}},
    };
}

// Registers both families fill alike.
LiveTable CommonRegisterTable() {
    // Every High entry here and in the family tables is followed by its Low entry at the next
    // number, which ScaleRegister relies on.
    return {
        {30001, {Part::Whole, [](const LiveValues& v) { return v.vpv[0]; }}},
        {30002, {Part::Whole, [](const LiveValues& v) { return v.ipv[0]; }}},
        {30003, {Part::Whole, [](const LiveValues& v) { return v.vpv[1]; }}},
        {30004, {Part::Whole, [](const LiveValues& v) { return v.ipv[1]; }}},
        {30005, {Part::High, [](const LiveValues& v) { return v.pdc; }}},
        {30006, {Part::Low, [](const LiveValues& v) { return v.pdc; }}},
        {30007, {Part::Whole, [](const LiveValues& v) { return v.vac[0]; }}},
        {30008, {Part::Whole, [](const LiveValues& v) { return v.vac[1]; }}},
        {30009, {Part::Whole, [](const LiveValues& v) { return v.vac[2]; }}},
        {30010, {Part::Whole, [](const LiveValues& v) { return v.iac[0]; }}},
        {30011, {Part::Whole, [](const LiveValues& v) { return v.iac[1]; }}},
        {30012, {Part::Whole, [](const LiveValues& v) { return v.iac[2]; }}},
        {30013, {Part::Whole, [](const LiveValues& v) { return v.fac[0]; }}},
        {30014, {Part::Whole, [](const LiveValues& v) { return v.fac[1]; }}},
        {30015, {Part::Whole, [](const LiveValues& v) { return v.fac[2]; }}},
        {30016, {Part::Whole, [](const LiveValues& v) { return v.powerFactor; }}},
        {30017, {Part::High, [](const LiveValues& v) { return v.pac; }}},
        {30018, {Part::Low, [](const LiveValues& v) { return v.pac; }}},
        {30019, {Part::High, [](const LiveValues& v) { return v.etoday; }}},
        {30020, {Part::Low, [](const LiveValues& v) { return v.etoday; }}},
        {30021, {Part::High, [](const LiveValues& v) { return v.etotal; }}},
        {30022, {Part::Low, [](const LiveValues& v) { return v.etotal; }}},
        {30023, {Part::Whole, [](const LiveValues& v) { return std::floor(v.runTodayMin); }}},
        {30024, {Part::High, [](const LiveValues& v) { return std::floor(v.runTotalH); }}},
        {30025, {Part::Low, [](const LiveValues& v) { return std::floor(v.runTotalH); }}},
        {30033, {Part::Whole, [](const LiveValues& v) { return v.vbus; }}},
        {30034, {Part::Whole, [](const LiveValues& v) { return v.dcLeak; }}},
        {30035, {Part::Whole, [](const LiveValues& v) { return v.acLeak; }}},
        {30036, {Part::Whole, [](const LiveValues& v) { return v.riso[0]; }}},
        {30037, {Part::Whole, [](const LiveValues& v) { return v.riso[1]; }}},
    };
}

// std::map::insert never replaces an existing key, so a row here whose register is already in the
// common table would be silently ignored; none of the rows shown overlap.
LiveTable SinglePhaseRegisterTable() {
    LiveTable table = CommonRegisterTable();
    table.insert({
        {30032, {Part::Whole, [](const LiveValues& v) { return v.heatsink; }}},
        {31002, {Part::Whole, [](const LiveValues& v) { return v.heatsink; }}},
        {31007, {Part::Whole, [](const LiveValues& v) { return v.vac[0]; }}},
        {31010, {Part::Whole, [](const LiveValues& v) { return v.iac[0]; }}},
        {31015, {Part::Whole, [](const LiveValues& v) { return v.acLeak; }}},
        {31016, {Part::Whole, [](const LiveValues& v) { return v.fac[0]; }}},
        {31019, {Part::Whole, [](const LiveValues& v) { return v.dci[0]; }}},
    });
    return table;
}

// Shares 31007, 31010, 31015, 31016 and 31019 with the single-phase table, while 30032 and 31002
// read different values (ambient and module temperature instead of heatsink).
LiveTable ThreePhaseRegisterTable() {
    LiveTable table = CommonRegisterTable();
    table.insert({
        {30032, {Part::Whole, [](const LiveValues& v) { return v.ambient; }}},
        {31001, {Part::Whole, [](const LiveValues& v) { return v.boostTemp; }}},
        {31002, {Part::Whole, [](const LiveValues& v) { return v.moduleTemp[0]; }}},
        {31003, {Part::Whole, [](const LiveValues& v) { return v.moduleTemp[1]; }}},
        {31004, {Part::Whole, [](const LiveValues& v) { return v.moduleTemp[2]; }}},
        {31005, {Part::Whole, [](const LiveValues& v) { return v.busDiff; }}},
        {31006, {Part::Whole, [](const LiveValues& v) { return v.vmid; }}},
        {31007, {Part::Whole, [](const LiveValues& v) { return v.vac[0]; }}},
        {31008, {Part::Whole, [](const LiveValues& v) { return v.vac[1]; }}},
        {31009, {Part::Whole, [](const LiveValues& v) { return v.vac[2]; }}},
        {31010, {Part::Whole, [](const LiveValues& v) { return v.iac[0]; }}},
        {31011, {Part::Whole, [](const LiveValues& v) { return v.iac[1]; }}},
        {31012, {Part::Whole, [](const LiveValues& v) { return v.iac[2]; }}},
        {31013, {Part::Whole, [](const LiveValues& v) { return v.vbus; }}},
        {31014, {Part::Whole, [](const LiveValues& v) { return v.vmid; }}},
        {31015, {Part::Whole, [](const LiveValues& v) { return v.acLeak; }}},
        {31016, {Part::Whole, [](const LiveValues& v) { return v.fac[0]; }}},
        {31017, {Part::Whole, [](const LiveValues& v) { return v.fac[1]; }}},
        {31018, {Part::Whole, [](const LiveValues& v) { return v.fac[2]; }}},
        {31019, {Part::Whole, [](const LiveValues& v) { return v.dci[0]; }}},
        {31020, {Part::Whole, [](const LiveValues& v) { return v.dci[1]; }}},
        {31021, {Part::Whole, [](const LiveValues& v) { return v.dci[2]; }}},
    });
    return table;
}

// Multiplies by the magnitude of the scale, so a negative scale changes nothing, and rounds half
// away from zero. Example: etotal 12345.6 kWh at scale 10 gives 123456 = 0x1E240; High yields
// 0x0001 and Low yields 0xE240. A negative value such as -5 passes through two's complement and
// comes out as 0xFFFB.
uint16_t Encode(const LiveEntry& entry, const LiveValues& live, float scale) {
    const long long raw = std::llround(entry.value(live) * std::fabs(static_cast<double>(scale)));
    const auto bits = static_cast<unsigned long long>(raw);
    // Whole and Low keep bits 0-15, High keeps bits 16-31; bits above 31 are dropped.
    return static_cast<uint16_t>(entry.part == Part::High ? bits >> 16 : bits);
}

// Both halves of a two-register value scale like the low word.
int ScaleRegister(int reg, const LiveEntry& entry) {
    // For a High half, returns the scale register of the Low half at reg + 1; for example, 30017
    // takes the scale of 30018.
    return entry.part == Part::High ? reg + 1 : reg;
}

}  // namespace

std::optional<uint16_t> LiveIndexWord(int index, const LiveValues& live,
                                      const LiveContext& context) {
    // Fault and state words bypass the table and scaling: 39 and 40 are the high and low halves of
    // fault1, and 41 is the legacy state code.
    if (index == 39) return static_cast<uint16_t>(context.fault1 >> 16);
    if (index == 40) return static_cast<uint16_t>(context.fault1);
    if (index == 41) return LegacyStateCode(live.state);
    static const LiveTable table = IndexTable();
    const auto found = table.find(index);
    if (found == table.end()) return std::nullopt;
    const int scaleReg = ScaleRegister(index, found->second);
    // The index path passes the firmware text so the register map can vary the scale by firmware
    // release.
    const float scale = link::ScaleWithFirmware(context.family, 0, scaleReg, context.firmwareText);
    return Encode(found->second, live, scale);
}

std::optional<uint16_t> LiveRegisterWord(int reg, const LiveValues& live,
                                         const LiveContext& context) {
    // 30026 is the state code, 30027 and 30028 are the halves of fault1, and 30029 is fault2
    // unchanged.
    if (reg == 30026) return ModbusStateCode(live.state);
    if (reg == 30027) return static_cast<uint16_t>(context.fault1 >> 16);
    if (reg == 30028) return static_cast<uint16_t>(context.fault1);
    if (reg == 30029) return context.fault2;
    static const LiveTable single = SinglePhaseRegisterTable();
    static const LiveTable three = ThreePhaseRegisterTable();
    // Every family other than SinglePhase reads the three-phase table.
    const LiveTable& table = context.family == base::ModelFamily::SinglePhase ? single : three;
    const auto found = table.find(reg);
    if (found == table.end()) return std::nullopt;
    // Unlike the index path, the scale here does not depend on firmware.
    const float scale = link::ScaleOf(context.family, 2, ScaleRegister(reg, found->second));
    return Encode(found->second, live, scale);
}

// Waiting and Connecting both report 0 here, so the legacy code cannot tell them apart.
uint16_t LegacyStateCode(OperatingState state) {
    switch (state) {
        case OperatingState::Inverting:
            return 1;
        case OperatingState::SelfTest:
            return 2;
        case OperatingState::Fault:
            return 3;
        default:
            return 0;
    }
}

// Connecting and SelfTest share code 2; Waiting falls to the default, 8.
uint16_t ModbusStateCode(OperatingState state) {
    switch (state) {
        case OperatingState::Inverting:
            return 1;
        case OperatingState::Connecting:
        case OperatingState::SelfTest:
            return 2;
        case OperatingState::Fault:
            return 128;
        default:
            return 8;
    }
}

}  // namespace pelorane::sim
