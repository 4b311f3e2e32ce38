#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "params/FieldParsing.h"
#include "params/PageView.h"
#include "params/ParameterPage.h"
#include "params/ParameterRow.h"
#include "params/SinglePhaseDisplay.h"
#include "params/SinglePhaseRegisters.h"
#include "params/SinglePhaseWrites.h"
#include "params/WordAssembly.h"

namespace pelorane::workbook {
class ModelWorkbook;
}

namespace pelorane::params {

// The single-phase parameter page: reads the inverter's live values, versions, state,
// faults, grid protection, calibration and settings in a fixed cycle of register blocks
// (5 with index numbering, 14 with register numbering), shows each value in its display
// box and, once, in its editor at the end of the first full cycle.
//
// Words are placed by the register the engine gives them; values that span several
// registers are put together only from words of one reply, in order.
//
// Writing: the handlers below are what the page's buttons, check boxes and combo boxes
// do; a front end calls them as the user acts (the console after setting editor texts).
// Every value sent is taken from the editors and checked when the button is pressed, and
// the editors then show each value as it goes out (at the register's resolution); when
// any editor is refused, the prompt names it and nothing is sent.
class CInvParP1 final : public CParameterPage {
public:
    // `workbook` may be null: the built-in standard list, and choosing a standard changes
    // only its name.
    CInvParP1(ExchangeLink& link, PageView& view, const workbook::ModelWorkbook* workbook,
              bool commandsAllowed);

    WriteResult OnClicked(int control) override;
    WriteResult OnSelectionChanged(int control) override;

    WriteResult SetAllParameters() override;  // "Set all pars"
    WriteResult StartSelfTest();              // "Equipment auto test"
    WriteResult StartClearEnergy();           // "Clear kWh"
    WriteResult WriteSwitch(int control);     // the box already shows the state to write
    void LoadDefaults();                      // "Default par."
    void LoadStandardValues();                // standard combo selection changed
    bool CompleteSerial();                    // Enter in an editor: product code to serial number
    void SelectSite();                        // "Made" combo selection changed

    bool SetFieldText(std::string_view field, const std::string& text) override;
    bool ChooseStandard(std::string_view name) override;

    PlanResult Prepare(int control) override;
    PlanResult PrepareWords(const std::map<int, uint16_t>& words) override;
    SettingSpan SettingAt(int readAddress) const override;
    std::string TextOfWords(int first, std::span<const uint16_t> words) override;
    std::vector<SwitchEntry> Switches() const override;
    void DiscardEdits() override;
    ParsedWords WordsOfText(int first, const std::string& text) override;
    int FieldRegister(std::string_view field) override;

    bool firstCycleDone() const override { return firstCycleDone_; }
    std::vector<DisplayEntry> Displays() const override;
    std::vector<FieldEntry> Fields() const override;
    const std::string& modelText() const { return modelText_; }
    int standardCode() const { return standardCode_; }
    uint64_t serialValue() const { return serialValue_; }
    const std::string& standardName() const { return standardName_; }
    const std::vector<std::string>& standardNames() const { return standardNames_; }
    std::optional<StandardChoice> standard() const override {
        return StandardChoice{standardName_, standardCode_};
    }
    std::vector<std::string> RequestTexts() const override;

protected:
    // Defaults into the editors, controls of the protocol type hidden, the first block
    // requested.
    void InitialiseControls() override;
    void DecodeWord(int reg, uint16_t value) override;
    bool ExecuteStep(const Step& step) override;
    std::span<const int> CommandControls() const override;
    void Committed() override;
    void Discarded() override;

private:
    struct Placement {
        const ParameterRow* row;
        int position;  // of the word in the row's registers
        int words;
    };

    void Place(int reg, const ParameterRow& row, int words);
    void LoadEditor(const ParameterRow& row, const std::string& text, uint32_t value);
    void NoteCycleEnd(int reg);

    bool Transfer();
    bool TakeField(const ParameterRow& row);
    bool TakeSerial();
    bool SendsAddress();
    void FieldsToControls();
    void FieldToControl(const ParameterRow& row);
    void ShowSerial();
    std::string ComboText() const;
    std::optional<uint16_t> WordOf(const ParameterRow& row, double value) const;
    std::optional<p1::WritePlan> PlanOfAll();
    std::optional<p1::WriteAllInput> InputOfWords(const std::map<int, uint16_t>& words);
    PlanResult PrepareAll();
    PlanResult PrepareSwitch(int control);
    PlanResult PrepareCommand(int operation);
    PlanResult KeepPlan(int operation, int subOperation, p1::WritePlan plan, std::string action);
    bool Send(const p1::WriteRequest& request);

    const workbook::ModelWorkbook* const workbook_;
    const std::vector<std::string> standardNames_;
    const int protocolType_;
    SinglePhaseDisplay display_;
    std::unordered_map<int, Placement> placements_;

    // User interface thread.
    WordAssembly assembly_;
    bool firstCycleDone_ = false;
    std::string modelText_;
    int standardCode_ = 0;
    int lastStandardCode_ = 0;
    uint64_t serialValue_ = 0;
    // Editor fields by name, as last taken from the editors, defaults or the workbook.
    std::map<std::string, double, std::less<>> fields_;
    std::string standardName_ = "AS4777";
    // The name read when no list entry matches it; written back while none is chosen.
    std::optional<StandardNameWords> unlistedName_;
    int siteIndex_ = 0;
    bool writeEnableSent_ = false;
    int preparedSwitch_ = -1;  // the switch box whose write Prepare kept
    bool preparedWriteEnable_ = false;
    std::map<int, uint16_t> lastRead_;  // registers a write covers but the page does not edit

    // Read by ExecuteStep on the poll thread.
    std::atomic<bool> largeModel_{false};
    const SinglePhaseRegisters registers_{link(), largeModel_};
    mutable std::mutex planLock_;
    p1::WritePlan plan_;  // the requests of the write running; set only while none runs
};

}  // namespace pelorane::params
