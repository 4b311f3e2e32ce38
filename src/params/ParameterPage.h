#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "params/InvComSet.h"
#include "params/PageView.h"
#include "params/ParameterRow.h"
#include "params/WritePlan.h"

namespace pelorane::params {

// How the last write or command a user asked for of a page ended.
enum class WriteResult {
    None,      // nothing asked yet
    Running,   // accepted; its requests go out at the page's idle points
    Done,      // the inverter answered its last request
    Refused,   // nothing was sent: a value was refused, or the page cannot send now
    TimedOut,  // a request went unanswered; the rest was not sent
    Rejected,  // the inverter answered a request with an exception; the rest was not sent
};

// "illegal data value (exception 3)": a Modbus exception code as a user reads it.
std::string ExceptionText(uint16_t code);

// A display of a page as a reader without windows sees it.
struct DisplayEntry {
    enum class Kind { Text, Check, List };
    std::string label;  // without a closing colon
    int control;
    Kind kind;
};

// An editor of a page: the field it edits, and the display beside it (-1: none).
struct FieldEntry {
    std::string field;
    std::string label;
    int display;
    int editor;
};

// A switch check box of a page: its name, unique on the page, and its control.
struct SwitchEntry {
    std::string name;
    int control;
};

// A label as a user names it: without its closing colon.
std::string BareLabel(std::string_view label);

// A request that writes registers as a user reads it: "registers 40201-40215",
// "index 30" (index numbering).
std::string RegisterWriteText(bool registerNumbering, int first, size_t words);

// The grid standard a page writes: its name and code.
struct StandardChoice {
    std::string name;
    int code = 0;
};

// A setting's value typed as text, in its register words; or why the page refuses it.
struct ParsedWords {
    std::vector<uint16_t> words;
    std::string refusal;
};

// "on", "off", "true", "false", "1" or "0" of a switch.
ParsedWords SwitchWords(const std::string& text);

// What every parameter page offers its front ends (the Qt dialog, the console): the
// handlers of its controls, the editing of a field by name, and how the last write or
// command ended.
class CParameterPage : public CInvComSet {
public:
    // `commandsAllowed`: the page may send writes and commands, not only read.
    CParameterPage(ExchangeLink& link, PageView& view, bool commandsAllowed)
        : CInvComSet(link), view_(view), commandsAllowed_(commandsAllowed) {}

    // User interface thread, when the page's controls exist and the link is idle: the view
    // learns that the first read begins, defaults go into the editors, hidden controls are
    // hidden, the first block is requested.
    void Initialise();

    // User interface thread: a button or check box clicked, a combo box selection changed
    // (by control id). Returns what became of a write or command it asks for; None for a
    // control that asks for none.
    virtual WriteResult OnClicked(int control) = 0;
    virtual WriteResult OnSelectionChanged(int control) = 0;

    // The page's button that writes every editor.
    virtual WriteResult SetAllParameters() = 0;
    // For a front end without windows: the editor of a field (as the page's table names
    // it) gets the text; false when the field has no editor.
    virtual bool SetFieldText(std::string_view field, const std::string& text) = 0;
    // Selects the standard in the combo box and runs its handler; false when the page has
    // no such standard.
    virtual bool ChooseStandard(std::string_view name) = 0;

    // Every block has been read once and the editors are loaded.
    virtual bool firstCycleDone() const = 0;
    // The editors have been filled from the inverter, once.
    bool editorsLoaded() const { return editorsLoaded_; }

    // The displays in the page's order; those the page hides are left out.
    virtual std::vector<DisplayEntry> Displays() const = 0;
    // The editors a user may change, in the page's order.
    virtual std::vector<FieldEntry> Fields() const = 0;
    // The editors show the inverter's values as last read again, the user's edits dropped.
    virtual void DiscardEdits() {}
    // Called every second: a page with a clock to set keeps its pickers at the time now.
    virtual void FollowClock() {}
    // After a time-out the page does not stop: it makes the link ready and reads on, so
    // that it comes back by itself once the inverter answers again.
    void KeepReadingAfterTimeOut() { SetRecovering(true); }

    // The switch check boxes a user may change, each written on its own.
    virtual std::vector<SwitchEntry> Switches() const { return {}; }
    // The editor a user names by its field or its label.
    std::optional<FieldEntry> FieldNamed(std::string_view name) const;
    // The standard the page would write; none on a page without one.
    virtual std::optional<StandardChoice> standard() const { return std::nullopt; }
    // The requests of the write or command running or last started, in the order they go
    // out, each as a user reads it; with writeIndex() and operation() they tell which were
    // answered when a write stops.
    virtual std::vector<std::string> RequestTexts() const { return {}; }

    int OnTick() override;

    // What clicking `control` would send, kept for Commit(); nothing is sent, though the
    // editors show each value as it would go out. A control that sends nothing gives
    // neither a plan nor a refusal; a refused value also shows its prompt.
    virtual PlanResult Prepare(int control);
    // What the page's write button would send with these words (by the read cycle's
    // register) in place of the inverter's, its editors left alone: a settings file's words.
    virtual PlanResult PrepareWords(const std::map<int, uint16_t>& words);
    // Sends what Prepare kept: Running, or Refused when nothing is kept or the page cannot
    // send now.
    WriteResult Commit();
    // Forgets what Prepare kept (the user cancelled); a switch box shows the inverter's state
    // again.
    void Discard();
    // Prepare and Commit at once, without asking anyone: what a click did before plans.
    WriteResult SendAtOnce(int control);
    bool prepared() const { return prepared_.has_value(); }

    // The setting a register of the read cycle belongs to; first < 0 for none.
    virtual SettingSpan SettingAt(int readAddress) const;
    // A setting's value as the page shows it, of its words from its first register.
    virtual std::string TextOfWords(int first, std::span<const uint16_t> words);
    // The words of a setting's value typed as text, from the setting's first register.
    virtual ParsedWords WordsOfText(int first, const std::string& text);
    // The first register (the read cycle's numbering) of the setting a field edits; -1 for none.
    virtual int FieldRegister(std::string_view field);
    // The word the read cycle reported last at a register, if it has.
    std::optional<uint16_t> Reported(int readAddress) const;

    // How the last write or command ended, and why it was refused.
    WriteResult result() const { return result_; }
    std::string refusal() const { return refusal_; }
    // The exception code of the inverter's refusal, once the result is Rejected.
    uint16_t rejection() const { return rejection_; }
    // Told each result but Running: on the user interface thread, except TimedOut, which
    // the poll thread tells and which must only be handed on. Set before Initialise.
    void SetResultSink(std::function<void(WriteResult)> sink) { resultSink_ = std::move(sink); }

    // The first read has not ended and the inverter left a request unanswered.
    void OnTimeOut() override;

protected:
    // What Initialise does after telling the view that the first read begins.
    virtual void InitialiseControls() = 0;
    // Counts the first read's requests for the view, and tells it when that read has ended.
    void BlockRead() override;
    // A command starts (false) or an exchange other than a block read has ended (true): the
    // page's command controls follow while the page may send commands.
    void OperationDone(bool done) final;
    // The buttons, check boxes and combo boxes that OperationDone enables and disables.
    virtual std::span<const int> CommandControls() const = 0;
    // A write or command given up on: its result is TimedOut.
    void OperationAbandoned() override { TimedOut(); }
    // Refused by the inverter: its result is Rejected, the code kept.
    void OperationRefused(uint16_t code) override;

    PageView& view() const { return view_; }
    bool commandsAllowed() const { return commandsAllowed_; }
    void MarkEditorsLoaded() { editorsLoaded_ = true; }

    // Why the page cannot start a write or command now; nullptr when it can.
    const char* NotReady() const;
    // The editor's value is refused: the prompt is shown and kept as the refusal; false.
    bool Refuse(int editor, const std::string& prompt);
    bool Refuse(int editor, const base::Message& prompt) {
        return Refuse(editor, catalogue().Text(prompt));
    }
    // The language of the page's user.
    const base::MessageCatalogue& catalogue() const { return view_.catalogue(); }
    // A number typed for a register of the scale (negative: signed) of the field named
    // `name`, checked as its editor would check it (the bound from another field left out).
    ParsedWords NumberWords(FieldType type, const Range& range, float scale,
                            const std::string& text, const std::string& name) const;
    // A write or command of `count` requests starts at the next idle point: Running, or
    // Refused when another one runs or waits.
    WriteResult Begin(int operation, int subOperation, int count);

    // Keeps a write or command for Commit and completes its plan with the inverter's words
    // and the settings it changes.
    PlanResult Keep(int operation, int subOperation, WritePlan plan);
    // Keeps a command that changes no setting and cannot be undone (clear energy, self-test):
    // `action` as the button names it, `note` what it does.
    PlanResult KeepCommand(int operation, std::string action, std::string note);
    // A refusal as Prepare returns it; the result is Refused.
    PlanResult Refusal(const std::string& why);
    // After Commit started what Prepare kept, or after Discard dropped it.
    virtual void Committed() {}
    virtual void Discarded() {}

    // Tells the result and keeps it.
    void Tell(WriteResult result);
    // A write or command is refused for the reason given; returns Refused.
    WriteResult Refused(const std::string& why);
    // A write or command was accepted: its result is Running until it ends.
    void Accepted();
    // Its last request has been answered.
    void Finished();
    // The engine gave up while a write or command ran. Poll thread.
    void TimedOut();
    void SetRefusal(std::string why) { refusal_ = std::move(why); }

private:
    void ShowRead(ReadProgress::State state);

    PageView& view_;
    const bool commandsAllowed_;
    // User interface thread.
    bool editorsLoaded_ = false;
    int requestsRead_ = 0;  // of the first read
    bool readEnded_ = false;
    std::string refusal_;
    uint16_t rejection_ = 0;
    std::function<void(WriteResult)> resultSink_;
    std::atomic<WriteResult> result_{WriteResult::None};
    struct Kept {
        int operation;
        int subOperation;
        int count;
    };
    std::optional<Kept> prepared_;  // user interface thread
};

}  // namespace pelorane::params
