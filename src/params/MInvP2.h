#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "params/FieldParsing.h"
#include "params/GridSettingsTable.h"
#include "params/PageView.h"
#include "params/ParameterPage.h"
#include "params/StandardNameCodec.h"
#include "params/WordAssembly.h"

namespace pelorane::base {
class Clock;
}

namespace pelorane::workbook {
class ModelWorkbook;
}

namespace pelorane::params {

// The three-phase grid and power-control page: start conditions, grid protection per grid
// standard, DCI limits, connection ramps, active and reactive power control, voltage
// control, fan rule, the inverter's clock and the boards' firmware versions. It reads
// eight register blocks in a cycle, shows every register in its display box and, once, at
// the end of the first cycle, in its editor.
//
// Writing: every value sent is taken from the editors and checked when a button is
// pressed; when any editor is refused its prompt is shown and nothing is sent. The
// switch check boxes write their one register at once, and the page remembers their
// state for the next "Set All Pars".
class CMInvP2 final : public CParameterPage {
public:
    // `workbook` may be null: the built-in standard list, and choosing a standard changes
    // only its name.
    CMInvP2(ExchangeLink& link, PageView& view, const workbook::ModelWorkbook* workbook,
            bool commandsAllowed);

    // The clock whose local time the date and time pickers start at; the machine's when
    // none is set. Before Initialise.
    void SetLocalClock(const base::Clock& clock) { localClock_ = &clock; }

    WriteResult OnClicked(int control) override;
    WriteResult OnSelectionChanged(int control) override;

    WriteResult SetAllParameters() override;  // "Set All Pars"
    WriteResult SetClock();                   // the clock's "Set": the pickers' date and time
    WriteResult SetStartAndLanguage();        // the hidden "Set"
    WriteResult WriteSwitch(int check);       // the box already shows the state to write
    void LoadStandardValues();                // standard combo selection changed

    // Accepts a workbook name, a field name or a label (labels repeat: the first wins).
    bool SetFieldText(std::string_view field, const std::string& text) override;
    bool ChooseStandard(std::string_view name) override;

    PlanResult Prepare(int control) override;
    PlanResult PrepareWords(const std::map<int, uint16_t>& words) override;
    SettingSpan SettingAt(int readAddress) const override;
    std::string TextOfWords(int first, std::span<const uint16_t> words) override;
    std::vector<SwitchEntry> Switches() const override;
    ParsedWords WordsOfText(int first, const std::string& text) override;
    int FieldRegister(std::string_view field) override;
    // The date and time pickers show the local time now, until the user edits them.
    void FollowClock() override;
    void DiscardEdits() override;
    std::vector<DisplayEntry> Displays() const override;
    // Fields by their workbook names where the workbook holds them.
    std::vector<FieldEntry> Fields() const override;

    bool firstCycleDone() const override { return firstCycleDone_ && editorsLoaded(); }
    int standardCode() const { return standardCode_; }
    const std::string& standardName() const { return standardName_; }
    const std::vector<std::string>& standardNames() const { return standardNames_; }
    std::optional<StandardChoice> standard() const override {
        return StandardChoice{standardName_, standardCode_};
    }
    std::vector<std::string> RequestTexts() const override;
    // The state of a switch check box that the next "Set All Pars" writes.
    bool switchState(int check) const;

protected:
    // Initial values into the editors, pickers at the local time, the standard list into
    // the combo box, controls the page never shows hidden. The first block goes out at the
    // engine's first idle point.
    void InitialiseControls() override;
    void DecodeWord(int reg, uint16_t value) override;
    bool ExecuteStep(const Step& step) override;
    std::span<const int> CommandControls() const override;
    void Committed() override;
    void Discarded() override;

private:
    struct Request {
        enum class Kind { Registers, Gfci, Iso, Island };
        Kind kind = Kind::Registers;
        int first = 0;
        std::vector<uint16_t> words;
    };
    using Plan = std::vector<Request>;

    std::string Display(const ParameterRow& row, int reg, uint16_t value);
    void LoadEditor(const ParameterRow& row, const std::string& text, uint16_t value);

    bool Transfer();
    bool TakeField(const ParameterRow& row);
    bool CheckScheduleTimes();
    std::string ComboText() const;
    float ScaleOfRow(const ParameterRow& row) const;
    // The row as its prompts name it, with the precision its editor shows.
    PromptField PromptFieldOf(const ParameterRow& row) const;
    std::optional<uint16_t> WordOf(const ParameterRow& row, double value) const;
    void FieldsToControls();
    void FieldToControl(const ParameterRow& row);
    bool ApplyStandardValue(const ParameterRow& row, double value);

    std::optional<uint16_t> WordAt(int reg) const;
    std::optional<Plan> PlanOfAll() const;
    std::optional<uint16_t> FieldWord(const char* field) const;
    StandardNameWords NameWords() const;
    PlanResult PrepareAll();
    PlanResult PrepareClock();
    PlanResult PrepareStartAndLanguage();
    PlanResult PrepareSwitch(int check);
    PlanResult KeepPlan(int operation, int subOperation, Plan plan, std::string action);
    PlannedRequest Describe(const Request& request) const;
    std::string RequestText(const Request& request) const;
    std::tm Now() const;
    void ShowTime(const std::tm& time);
    bool Send(const Request& request);

    const workbook::ModelWorkbook* const workbook_;
    const std::vector<std::string> standardNames_;
    const base::Clock* localClock_ = nullptr;

    // User interface thread.
    WordAssembly assembly_;
    bool firstCycleDone_ = false;
    int standardCode_ = 0;
    std::string standardName_ = "AS4777";
    // The name read when no list entry matches it; written back while none is chosen.
    std::optional<StandardNameWords> unlistedName_;
    // Editor fields by name, as last taken from the editors, the initial values or the workbook.
    std::map<std::string, double, std::less<>> fields_;
    std::map<std::string, std::string, std::less<>> scheduleTexts_;
    std::map<int, bool> switchStates_;  // by check box
    std::string dateText_;
    std::string timeText_;
    // What the pickers were last set to by the page: other texts were typed by the user.
    std::string shownDate_;
    std::string shownTime_;
    int preparedSwitch_ = -1;  // the switch box whose write Prepare kept

    // Read by ExecuteStep on the poll thread.
    mutable std::mutex planLock_;
    Plan plan_;  // the requests of the write running; set only while none runs
};

}  // namespace pelorane::params
