#pragma once

#include <cstdint>
#include <string>

#include "params/ExchangeLink.h"
#include "params/PageView.h"
#include "params/ParameterRow.h"
#include "params/WordAssembly.h"

namespace pelorane::params {

// How the single-phase page shows a value it has read in the boxes of its row, in the
// numbering of the inverter's protocol type.
class SinglePhaseDisplay {
public:
    SinglePhaseDisplay(PageView& view, ExchangeLink& link, bool commandsAllowed)
        : view_(view),
          link_(link),
          protocolType_(link.protocolType()),
          commandsAllowed_(commandsAllowed) {}

    // Shows the value of the row's words in `assembly`; `reg` is the register of its last
    // word. Returns the text for the row's editor, empty for a row shown otherwise.
    std::string Present(const ParameterRow& row, int reg, const WordAssembly& assembly, int words);

private:
    std::string Number(const ParameterRow& row, int reg, uint32_t value) const;
    void ShowCheck(const ParameterRow& row, uint32_t value);
    void ShowState(uint32_t value);
    void ShowFaults(uint32_t value);

    PageView& view_;
    ExchangeLink& link_;
    const int protocolType_;
    const bool commandsAllowed_;
};

}  // namespace pelorane::params
