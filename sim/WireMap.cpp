/*
 * Maps a request's function code and address field to the register number the inverter keeps, by
 * protocol type and model family; only function codes 3 and 4 can be read. Writes share the read
 * numbering, so a value written through an address is found by the read that names the same
 * register.
 */
#include "sim/WireMap.h"

namespace pelorane::sim {
namespace {

constexpr int kReadInput = 4;
constexpr int kReadHolding = 3;

// Type 0 sends register + offset in 16 bits, so large numbers arrive wrapped.
int Unwrap(int address, int offset) {
    // Example: register 30000 goes out as 40109 + 30000 = 70109, which wraps to 4573, and comes
    // back as 4573 - 40109 + 65536 = 30000.
    return (address - offset + 0x10000) % 0x10000;
}

std::optional<int> TypeZeroRead(int function, int address) {
    if (function == kReadInput) {
        // Addresses 39991 to 40071 give indexes 1 to 81; for example, 39995 gives 5.
        const int index = address - 39990;
        if (index >= 1 && index <= 81) return index;
        return std::nullopt;
    }
    const int reg = Unwrap(address, 40109);
    return reg >= 82 ? std::optional<int>(reg) : std::nullopt;
}

std::optional<int> TypeOneRead(base::ModelFamily family, int function, int address) {
    const bool single = family == base::ModelFamily::SinglePhase;
    if (function == kReadInput) {
        if (address <= (single ? 80 : 58)) return address + 1;
        if (address >= (single ? 143 : 260)) return address;
        return std::nullopt;
    }
    if (single) return address <= 60 ? std::optional<int>(address + 82) : std::nullopt;
    if (address <= 50) return address + 60;
    // 3000 to 3101 land on 111 to 212, and 5000 to 5046 land on 213 to 259, right after them.
    if (address >= 3000 && address <= 3101) return address - 2889;
    if (address >= 5000 && address <= 5046) return address - 4787;
    return std::nullopt;
}

std::optional<int> TypeTwoRead(int function, int address) {
    return function == kReadInput ? 30001 + address : 40001 + address;
}

}  // namespace

std::optional<int> ReadRegisterAt(int protocolType, base::ModelFamily family, int function,
                                  int address) {
    if (function != kReadInput && function != kReadHolding) return std::nullopt;
    switch (protocolType) {
        case 0:
            return TypeZeroRead(function, address);
        case 1:
            return TypeOneRead(family, function, address);
        default:
            return TypeTwoRead(function, address);
    }
}

// Three-phase write indexes are the read index plus 142; the inverter keeps one cell per
// register, so a write lands where the read finds it.
std::optional<int> WriteRegisterAt(int protocolType, base::ModelFamily family, int address) {
    if (protocolType == 0) {
        const int reg = Unwrap(address, 40109);
        const bool threePhaseIndex =
            family == base::ModelFamily::ThreePhase && reg >= 202 && reg <= 401;
        // For example, a three-phase write that unwraps to 250 lands on 108, the cell that a read
        // of 108 finds.
        return threePhaseIndex ? reg - 142 : reg;
    }
    if (protocolType == 2) return 40001 + address;
    // From 401 up an address maps to itself plus one, so 401 gives 402; lower addresses follow
    // type 1's holding map.
    if (address >= 401) return address + 1;
    return TypeOneRead(family, kReadHolding, address);
}

}  // namespace pelorane::sim
