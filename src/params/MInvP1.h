#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "params/PageView.h"
#include "params/ParameterPage.h"
#include "params/ThreePhaseLiveTable.h"
#include "params/WordAssembly.h"

namespace pelorane::params {

// The three-phase live page: reads the inverter's measurements, counters, state, faults and
// identity in a cycle of three register blocks and shows each value in its display box;
// the serial number, production date and address also go once into their editors.
//
// "Set" writes the serial number and the Modbus address (the date is shown, not written);
// "Clear energy" and "Self test" are single commands. Unlike the other pages it does not
// stop after a time-out: it makes the link ready again and reads on.
class CMInvP1 final : public CParameterPage {
public:
    CMInvP1(ExchangeLink& link, PageView& view, bool commandsAllowed);

    WriteResult OnClicked(int control) override;
    WriteResult OnSelectionChanged(int) override { return WriteResult::None; }

    WriteResult SetAllParameters() override;  // "Set"
    WriteResult StartClearEnergy();           // "Clear energy"
    WriteResult StartSelfTest();              // "Self test"

    // "serial" or "S.N.", "address" or "Adr.".
    bool SetFieldText(std::string_view field, const std::string& text) override;
    bool ChooseStandard(std::string_view) override { return false; }

    PlanResult Prepare(int control) override;
    SettingSpan SettingAt(int readAddress) const override;
    std::string TextOfWords(int first, std::span<const uint16_t> words) override;

    bool firstCycleDone() const override { return editorsLoaded(); }
    std::vector<DisplayEntry> Displays() const override;
    // The serial number and address: the production date is shown, not written.
    std::vector<FieldEntry> Fields() const override;
    uint64_t serialValue() const { return serialValue_; }
    int modbusAddress() const { return modbusAddress_; }
    const std::string& productionDate() const { return productionDate_; }

protected:
    // Template buttons hidden, commands disabled until the editors are loaded, the first
    // block requested.
    void InitialiseControls() override;
    void DecodeWord(int reg, uint16_t value) override;
    bool ExecuteStep(const Step& step) override;
    std::span<const int> CommandControls() const override;

private:
    std::string Display(const ParameterRow& row);
    void ShowFaults(int reg, uint16_t value);
    void ShowState(uint16_t value);
    void LoadEditor(const ParameterRow& row, const std::string& text);

    bool Transfer();
    bool TakeSerial();
    bool TakeAddress();
    bool SendWrite(int writeIndex);
    PlanResult PrepareSet();
    PlanResult PrepareCommand(int operation);

    // User interface thread.
    WordAssembly assembly_;
    uint64_t serialValue_ = 0;
    int modbusAddress_ = 1;
    std::string productionDate_;

    // The words of "Set", read by ExecuteStep on the poll thread.
    mutable std::mutex writeLock_;
    std::array<uint16_t, 6> setWords_{};
    uint64_t setSerial_ = 0;
};

}  // namespace pelorane::params
