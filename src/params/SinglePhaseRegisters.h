#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "params/ExchangeLink.h"
#include "params/FieldParsing.h"
#include "params/ParameterRow.h"
#include "params/SinglePhaseWrites.h"
#include "params/WritePlan.h"

namespace pelorane::params {

// Where the single-phase page's settings live in the numbering of the inverter's protocol
// type: the register a row is read and written at, its scale, the setting a register read
// belongs to, and the words of a write request as the plan lists them. With index numbering
// most settings are written at other indexes than they are read at.
class SinglePhaseRegisters {
public:
    // `largeModel`: the model read is above "3K", whose read cycle is shorter.
    SinglePhaseRegisters(ExchangeLink& link, const std::atomic<bool>& largeModel)
        : link_(link), protocolType_(link.protocolType()), largeModel_(largeModel) {}

    // The scale of the register a field is written to, negative for a signed word; empty
    // when the field has no register in this numbering.
    std::optional<float> FieldScale(const ParameterRow& row) const;
    // Where the read cycle reports a register that is written; -1 for nowhere.
    int ReadAddressOf(int address) const;
    const ParameterRow* RowAtRead(int readAddress) const;
    SettingSpan SettingAt(int readAddress) const;
    // The first register (the read cycle's numbering) of the setting a field edits; -1 for none.
    int FieldRegister(std::string_view field) const;
    // A row's label as a user reads it, told apart from rows of the same label by its field.
    std::string LabelOf(const ParameterRow& row) const;
    // The row as its prompts name it, with the precision its editor shows.
    PromptField PromptFieldOf(const ParameterRow& row) const;

    std::string RequestText(const p1::WriteRequest& request) const;
    PlannedRequest Describe(const p1::WriteRequest& request) const;

private:
    bool IsRead(int address) const;

    ExchangeLink& link_;
    const int protocolType_;
    const std::atomic<bool>& largeModel_;
};

}  // namespace pelorane::params
