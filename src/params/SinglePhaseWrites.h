#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "params/InvComSet.h"
#include "params/StandardNameCodec.h"

namespace pelorane::params::p1 {

// One request of a write sequence of the single-phase page.
struct WriteRequest {
    enum class Kind { Registers, Serial, Gfci, Iso, Island };
    Kind kind = Kind::Registers;
    int first = 0;  // index with protocol types 0 and 1, register with type 2
    std::vector<uint16_t> words;
    uint64_t serial = 0;
    bool flag = false;  // Gfci and Iso: on; Island: the box is NOT ticked
    // Once this request has left, the inverter answers at this slave address.
    std::optional<uint8_t> slaveAddressAfter;

    bool operator==(const WriteRequest&) const = default;
};
using WritePlan = std::vector<WriteRequest>;

// Everything a "Set all pars" sends, taken when the button is pressed.
struct WriteAllInput {
    int protocolType = 0;
    bool shortCalibration = false;  // firmware whose registers end at index 140
    bool largeModel = false;        // model text greater than "3K"
    std::map<std::string, uint16_t, std::less<>> words;  // register word of each field
    StandardNameWords name{};
    bool islandTicked = false;
    uint64_t serial = 0;
    // Register numbering: the words last read of registers the page does not edit but
    // that a request covers. A register never read goes out as gain 1000 or offset 0.
    std::map<int, uint16_t> lastRead;
};

// The requests of "Set all pars": 4 with index numbering, 11 with register numbering.
// Empty when a field the requests carry has no word.
std::optional<WritePlan> WriteAllPlan(const WriteAllInput& input);

// A switch write: with register numbering the first switch of a dialog is preceded by the
// write-enable word.
WritePlan SwitchPlan(int protocolType, bool withWriteEnable, int writeKind, bool ticked);

// Registers a type-2 "Set all pars" covers without an editor of their own.
bool IsUneditedCoveredRegister(int reg);

}  // namespace pelorane::params::p1
