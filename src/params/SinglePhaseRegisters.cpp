/*
 * Maps the single-phase page's rows to the addresses the inverter uses, for reading, for writing
 * and for describing write plans. Each lookup walks p1::Rows() and the p1 read blocks on every
 * call. Register numbering (protocol type 2) reads and writes a setting at the same register.
 * Index numbering reads at `index` and writes at `writeIndex`, so ReadAddressOf translates a
 * written index back to where the read cycle reports it. SettingAt and Describe build on these
 * lookups to give each planned word its label, span and role.
 */
#include "params/SinglePhaseRegisters.h"

#include <array>

#include "link/RegisterMap.h"
#include "params/ParameterPage.h"
#include "params/SinglePhaseTable.h"
#include "params/WriteEnable.h"

namespace pelorane::params {

using base::ModelFamily;

// With index numbering that is not always the index a field is read from: the power limit
// is read in tenths at 81, written in percent at 141.
std::optional<float> SinglePhaseRegisters::FieldScale(const ParameterRow& row) const {
    const int written = row.writeIndex >= 0 ? row.writeIndex : row.index.first;
    const int reg = protocolType_ == 2 ? row.reg.first : written;
    if (reg < 0) return std::nullopt;
    float scale = link::ScaleOf(ModelFamily::SinglePhase, protocolType_, reg);
    // A scale of 0 from the map is taken as 1, so a register without a scale is treated as
    // unscaled.
    if (scale == 0) scale = 1;
    // Index numbering has no signed scales: the page knows which words are signed.
    if (row.type == FieldType::SignedReal && scale > 0) scale = -scale;
    return scale;
}

bool SinglePhaseRegisters::IsRead(int address) const {
    // The blocks are fetched on every call because their bounds depend on the firmware text and on
    // largeModel_ as they stand at call time.
    const int blocks = p1::BlockCount(protocolType_);
    for (int b = 0; b < blocks; ++b) {
        const p1::ReadBlock block =
            p1::ReadBlockOf(protocolType_, b, link_.firmwareText(), largeModel_);
        if (address >= block.first && address < block.first + block.count) return true;
    }
    return false;
}

int SinglePhaseRegisters::ReadAddressOf(int address) const {
    // With index numbering, tStart is written at 93. No read block covers 93, so the rows map it
    // to 47. The power limit's 141 lies in the block 120 to 142 and is returned as it is, unless
    // the firmware shortens that block to 120 to 140; then it maps to 81.
    if (IsRead(address)) return address;
    if (protocolType_ == 2) return -1;
    for (const ParameterRow& row : p1::Rows()) {
        if (row.writeIndex < 0 || !row.index.present()) continue;
        // A multi-word setting maps word by word: the standard name written at 114 to 119 is read
        // at 68 to 73.
        if (address >= row.writeIndex && address < row.writeIndex + row.index.words) {
            return row.index.first + address - row.writeIndex;
        }
    }
    return -1;
}

const ParameterRow* SinglePhaseRegisters::RowAtRead(int readAddress) const {
    for (const ParameterRow& row : p1::Rows()) {
        const Span span = protocolType_ == 2 ? row.reg : row.index;
        if (span.present() && readAddress >= span.first && readAddress < span.first + span.words)
            return &row;
    }
    // The power limit is also read where it is written, in other units than at its own index.
    if (protocolType_ != 2) {
        for (const ParameterRow& row : p1::Rows()) {
            // Rows without a field, such as the switches written at 120 and 121, are skipped here.
            if (row.writeIndex == readAddress && row.field) return &row;
        }
    }
    return nullptr;
}

std::string SinglePhaseRegisters::LabelOf(const ParameterRow& row) const {
    const std::string label = BareLabel(row.label);
    int same = 0;
    // The count includes the row itself, so a count above one means another row shares the bare
    // label, as the several "Time(ms)" rows do.
    for (const ParameterRow& other : p1::Rows()) same += BareLabel(other.label) == label ? 1 : 0;
    if (same > 1 && row.field) return label + " (" + row.field + ")";
    return label;
}

PromptField SinglePhaseRegisters::PromptFieldOf(const ParameterRow& row) const {
    const auto scale = FieldScale(row);
    const bool whole = row.type == FieldType::Int || row.type == FieldType::Unsigned ||
                       row.type == FieldType::Serial;
    // The number of decimals follows the field's scale when it has one. Otherwise whole-number
    // types get 0 and the rest get -1.
    return {LabelOf(row), scale ? link::DecimalsOfScale(*scale) : whole ? 0 : -1};
}

SettingSpan SinglePhaseRegisters::SettingAt(int readAddress) const {
    const ParameterRow* row = RowAtRead(readAddress);
    // Rows with neither an editor field nor a check box are not settings and give an empty span.
    if (!row || (!row->field && row->show != Show::Check && row->show != Show::IslandCheck))
        return {};
    const Span span = protocolType_ == 2 ? row->reg : row->index;
    const bool atOwnIndex =
        span.present() && readAddress >= span.first && readAddress < span.first + span.words;
    const bool identity = row->show == Show::Serial ||
                          std::string_view(row->field ? row->field : "") == "modbusAddress";
    // When read away from its own span, as the power limit is at 141, the setting is the single
    // word at the read address.
    return {LabelOf(*row), atOwnIndex ? span.first : readAddress, atOwnIndex ? span.words : 1,
            identity ? WordRole::Identity : WordRole::Setting};
}

int SinglePhaseRegisters::FieldRegister(std::string_view field) const {
    const ParameterRow* row = p1::RowOfField(field);
    if (!row) return -1;
    if (protocolType_ == 2) return row->reg.first;
    // With index numbering, vpvStart is written at 92, which is not read, so it is reported at its
    // index 46.
    return ReadAddressOf(row->writeIndex >= 0 ? row->writeIndex : row->index.first);
}

std::string SinglePhaseRegisters::RequestText(const p1::WriteRequest& request) const {
    using Kind = p1::WriteRequest::Kind;
    switch (request.kind) {
        case Kind::Registers:
            return RegisterWriteText(protocolType_ == 2, request.first, request.words.size());
        case Kind::Serial:
            return "serial number";
        case Kind::Gfci:
            return "GFCI switch";
        case Kind::Iso:
            return "ISO switch";
        case Kind::Island:
            return "island test switch";
    }
    return {};
}

PlannedRequest SinglePhaseRegisters::Describe(const p1::WriteRequest& request) const {
    using Kind = p1::WriteRequest::Kind;
    const bool registers = protocolType_ == 2;
    PlannedRequest described{RequestText(request), {}};
    auto add = [&](int address, int readAddress, uint16_t word, WordRole role) {
        described.words.push_back({address, readAddress, word, std::nullopt, role});
    };
    switch (request.kind) {
        case Kind::Registers:
            for (size_t i = 0; i < request.words.size(); ++i) {
                const int address = request.first + static_cast<int>(i);
                // The write-enable word, the word before it and the protocol type are keys,
                // not settings.
                const bool control = registers ? address == kWriteEnableRegister ||
                                                     address == kWriteEnableRegister - 1
                                               : address == 140;
                const int readAddress = ReadAddressOf(address);
                add(address, readAddress, request.words[i],
                    control ? WordRole::Control : SettingAt(readAddress).role);
            }
            break;
        case Kind::Serial: {
            // The serial is split from the right into four-digit groups: 123456789012 becomes the
            // words of 1234, 5678 and 9012. These are written at 82 to 84 and reported at 1 to 3.
            uint64_t rest = request.serial;
            std::array<uint16_t, 3> words{};
            for (int i = 2; i >= 0; --i) {
                words[static_cast<size_t>(i)] = link::ToBcdWord(static_cast<int16_t>(rest % 10000));
                rest /= 10000;
            }
            for (int i = 0; i < 3; ++i)
                add(82 + i, 1 + i, words[static_cast<size_t>(i)], WordRole::Identity);
            break;
        }
        case Kind::Gfci:
            // With index numbering the switch is written at 120 and reported at 74 (for ISO, 121
            // and 75). Register numbering uses one register for both.
            add(registers ? 41107 : 120, registers ? 41107 : 74, request.flag ? 1 : 0,
                WordRole::Setting);
            break;
        case Kind::Iso:
            add(registers ? 41108 : 121, registers ? 41108 : 75, request.flag ? 1 : 0,
                WordRole::Setting);
            break;
        // The two numberings store the switch with opposite senses.
        case Kind::Island:
            // Turning the switch on writes 0 in register numbering and 1 in index numbering.
            add(registers ? 41109 : 138, registers ? 41109 : 138,
                registers ? (request.flag ? 0 : 1) : (request.flag ? 1 : 0), WordRole::Setting);
            break;
    }
    return described;
}

}  // namespace pelorane::params
