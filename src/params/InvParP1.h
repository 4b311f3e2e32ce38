#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "params/InvComSet.h"
#include "params/PageView.h"
#include "params/ParameterRow.h"

namespace pelorane::params {

// The single-phase parameter page: reads the inverter's live values, versions, state,
// faults, grid protection, calibration and settings in a fixed cycle of register blocks
// (5 with index numbering, 14 with register numbering), shows each value in its display
// box and, once, in its editor at the end of the first full cycle.
//
// Words are placed by the register the engine gives them; values that span several
// registers are put together only from words of one reply, in order.
class CInvParP1 final : public CInvComSet {
public:
    CInvParP1(ExchangeLink& link, PageView& view, std::vector<std::string> standardNames,
              bool commandsAllowed);

    // User interface thread, when the page's controls exist and the link is idle: defaults
    // into the editors, controls of the protocol type hidden, the first block requested.
    void Initialise();

    bool editorsLoaded() const { return editorsLoaded_; }
    bool firstCycleDone() const { return firstCycleDone_; }
    const std::string& modelText() const { return modelText_; }
    int standardCode() const { return standardCode_; }
    uint64_t serialValue() const { return serialValue_; }

protected:
    void DecodeWord(int reg, uint16_t value) override;
    bool ExecuteStep(const Step& step) override;
    void OperationDone(bool done) override;

private:
    struct Placement {
        const ParameterRow* row;
        int position;  // of the word in the row's registers
        int words;
    };

    void Place(int reg, const ParameterRow& row, int words);
    bool Collect(const Placement& placement, uint16_t value);
    uint32_t Value32() const;
    std::string Display(const ParameterRow& row, int reg, uint32_t value);
    std::string Number(const ParameterRow& row, int reg, uint32_t value);
    void ShowState(uint32_t value);
    void ShowFaults(uint32_t value);
    void LoadEditor(const ParameterRow& row, const std::string& text, uint32_t value);
    void NoteCycleEnd(int reg);

    PageView& view_;
    const std::vector<std::string> standardNames_;
    const bool commandsAllowed_;
    const int protocolType_;
    std::unordered_map<int, Placement> placements_;

    // User interface thread.
    std::array<uint16_t, 6> scratch_{};
    int collected_ = 0;  // words of the value in scratch_ taken in order
    bool editorsLoaded_ = false;
    bool firstCycleDone_ = false;
    std::string modelText_;
    int standardCode_ = 0;
    int lastStandardCode_ = 0;
    uint64_t serialValue_ = 0;
    // Read by ExecuteStep on the poll thread.
    std::atomic<bool> largeModel_{false};
};

}  // namespace pelorane::params
